/*
 * A line edit that drops typed characters its key filter refuses. When rewriting is on, it passes
 * every text change through the display rewrite for its number format and leaves the cursor at the
 * end.
 */
#include "ui/graphs/range_field.h"

#include <QKeyEvent>

#include "texts/number_text.h"

namespace airv::ui {

RangeField::RangeField(const QString& objectName, KeyFilter filter, bool rewrites,
                       unsigned numberFormat, QWidget* parent)
    : QLineEdit(parent), filter_(std::move(filter)), numberFormat_(numberFormat) {
    setObjectName(objectName);
    // Programmatic changes pass through the same rewrite as typing does.
    if (rewrites) connect(this, &QLineEdit::textChanged, this, [this] { Rewrite(); });
}

void RangeField::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    // Keys that type no text, such as the arrows, always pass.
    if (filter_ && !typed.isEmpty()) {
        const char32_t key = typed.toUcs4().value(0);
        // Delete (0x7f) edits without typing, like the arrows: not filtered.
        if (key != 0x7f && !filter_(key)) {
            event->ignore();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void RangeField::Rewrite() {
    // setText below emits textChanged again; this flag stops that nested call from rewriting a
    // second time.
    if (rewriting_) return;
    rewriting_ = true;
    const QString shown = QString::fromStdString(
        texts::DecimalToDisplay(text().toStdString(), static_cast<int>(numberFormat_)));
    if (shown != text()) setText(shown);
    // The cursor goes to the end after every change, typed or set.
    setCursorPosition(static_cast<int>(text().size()));
    rewriting_ = false;
}

}  // namespace airv::ui
