#include "ui/widgets/number_field.h"

#include <QKeyEvent>

#include "texts/number_text.h"

namespace airv::ui {

NumberField::NumberField(unsigned numberFormat, QWidget* parent)
    : NumberField(
          numberFormat, [](char32_t key) { return texts::AcceptNumberKey(key); }, true, parent) {}

NumberField::NumberField(unsigned numberFormat, KeyFilter filter, bool rewrites, QWidget* parent)
    : QLineEdit(parent),
      numberFormat_(numberFormat),
      filter_(std::move(filter)),
      rewrites_(rewrites) {
    // Programmatic changes pass through the same rewrite as typing does.
    if (rewrites_) connect(this, &QLineEdit::textChanged, this, [this] { Rewrite(); });
}

void NumberField::SetNumberFormat(unsigned numberFormat) {
    numberFormat_ = numberFormat;
    if (rewrites_) Rewrite();
}

double NumberField::Value() const {
    return texts::LeadingNumber(texts::DecimalToPoint(text().toStdString()));
}

void NumberField::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    if (filter_ && !typed.isEmpty()) {
        const char32_t key = typed.toUcs4().value(0);
        // X11 gives Delete the text DEL (0x7f); it edits the field and types
        // nothing, like the arrows, so it is not filtered.
        if (key != 0x7f && !filter_(key)) {
            // Dropped before it reaches the field; the dialog may still use it
            // (Enter for the default button, Escape).
            event->ignore();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void NumberField::Rewrite() {
    if (rewriting_) return;
    rewriting_ = true;
    const QString shown = QString::fromStdString(
        texts::DecimalToDisplay(text().toStdString(), static_cast<int>(numberFormat_)));
    if (shown != text()) setText(shown);
    setCursorPosition(static_cast<int>(text().size()));
    rewriting_ = false;
}

}  // namespace airv::ui
