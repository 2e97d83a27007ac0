#include "ui/common/qt_message_box.h"

#include <QMessageBox>

namespace airv::ui {

void QtMessageBox::Show(QWidget* parent, const QString& text, const QString& title, Icon icon) {
    QMessageBox box(parent);
    switch (icon) {
        case Icon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    box.setText(text);
    // A blank title rather than the application name: the caller asked for none.
    box.setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

}  // namespace airv::ui
