#pragma once
// A window's caption loader as data: which control takes which text of the
// string table. Load() gives every control its text in the chosen language;
// a window runs it when it is built and again when the language changes
// (QEvent::LanguageChange), so a switch reaches windows already open.
#include <QPointer>
#include <functional>
#include <vector>

#include "texts/string_table.h"

class QAbstractButton;
class QAction;
class QGroupBox;
class QLabel;
class QWidget;

namespace airv::ui {

class Captions {
  public:
    void Text(QLabel* label, texts::Str key);
    void Text(QAbstractButton* button, texts::Str key);
    void Title(QGroupBox* box, texts::Str key);
    void WindowTitle(QWidget* window, texts::Str key);
    void Action(QAction* action, texts::Str text, texts::Str tooltip);
    // Anything else a window builds from the table, run in the order added.
    void Also(std::function<void()> load);

    void Load() const;

  private:
    std::vector<std::function<void()>> loads_;
};

}  // namespace airv::ui
