#include "ui/common/qt_input_box.h"

#include <QInputDialog>

namespace airv::ui {

std::optional<QString> QtInputBox::Ask(QWidget* parent, const QString& prompt, const QString& title,
                                       const QString& defaultText) {
    bool ok = false;
    // The prompt carries a CR LF; the dialog's label wants a plain line feed.
    QString shown = prompt;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString text =
        QInputDialog::getText(parent, title, shown, QLineEdit::Normal, defaultText, &ok);
    if (!ok) return std::nullopt;
    return text;
}

}  // namespace airv::ui
