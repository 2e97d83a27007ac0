#pragma once
// The data file dialog on QFileDialog: one state (last name, folder, filter)
// shared by the open and save dialogs.
#include "ui/common/seams.h"

namespace airv::ui {

class QtFileDialog final : public FileDialog {
  public:
    std::optional<FileChoice> ChooseSave(QWidget* parent, SaveKinds kinds) override;
    std::optional<FileChoice> ChooseOpen(QWidget* parent) override;
    QString LastFolder() const override { return lastFolder_; }

  private:
    std::optional<FileChoice> Run(QWidget* parent, bool save, SaveKinds kinds);

    QString lastPath_;
    QString lastFolder_;
    // Which filter, not its text: the texts change with the language.
    bool lastFilterWasAll_ = false;
};

}  // namespace airv::ui
