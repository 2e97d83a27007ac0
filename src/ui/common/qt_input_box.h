#pragma once
#include "ui/common/seams.h"

namespace airv::ui {

// The input box on QInputDialog: one line of text, OK and Cancel.
class QtInputBox final : public InputBox {
  public:
    std::optional<QString> Ask(QWidget* parent, const QString& prompt, const QString& title,
                               const QString& defaultText) override;
};

}  // namespace airv::ui
