#pragma once
// The message box seam on top of QMessageBox.
#include "ui/common/seams.h"

namespace airv::ui {

class QtMessageBox : public MessageBox {
  public:
    void Show(QWidget* parent, const QString& text, const QString& title, Icon icon) override;
};

}  // namespace airv::ui
