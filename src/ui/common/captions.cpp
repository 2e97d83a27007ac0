/*
 * Stores, for each registered control, a closure that sets its text from the string table, and
 * runs all closures in Load in the order they were added. Each closure holds a QPointer, so a
 * control destroyed before a later Load is skipped. Registering only appends, so registering a
 * control twice sets it twice on each Load.
 */
#include "ui/common/captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>

#include "session/qt_text.h"

namespace airv::ui {

namespace {

// A setter that does nothing once its control is gone.
template <typename Control, typename Set>
std::function<void()> Setter(Control* control, Set set) {
    // The QPointer becomes null when the control is destroyed, so the setter is skipped instead of
    // touching freed memory.
    return [control = QPointer<Control>(control), set] {
        if (control) set(*control);
    };
}

}  // namespace

void Captions::Text(QLabel* label, texts::Str key) {
    loads_.push_back(Setter(label, [key](QLabel& l) { l.setText(session::QText(key)); }));
}

void Captions::Text(QAbstractButton* button, texts::Str key) {
    loads_.push_back(Setter(button, [key](QAbstractButton& b) { b.setText(session::QText(key)); }));
}

void Captions::Title(QGroupBox* box, texts::Str key) {
    loads_.push_back(Setter(box, [key](QGroupBox& b) { b.setTitle(session::QText(key)); }));
}

void Captions::WindowTitle(QWidget* window, texts::Str key) {
    loads_.push_back(Setter(window, [key](QWidget& w) { w.setWindowTitle(session::QText(key)); }));
}

void Captions::Action(QAction* action, texts::Str text, texts::Str tooltip) {
    loads_.push_back(Setter(action, [text, tooltip](QAction& a) {
        a.setText(session::QText(text));
        a.setToolTip(session::QText(tooltip));
    }));
}

// Closures added here have no guard of their own; they must check any object they use.
void Captions::Also(std::function<void()> load) {
    loads_.push_back(std::move(load));
}

void Captions::Load() const {
    for (const auto& load : loads_) load();
}

}  // namespace airv::ui
