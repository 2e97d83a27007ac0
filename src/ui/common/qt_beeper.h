#pragma once
// The system beep.
#include "ui/common/seams.h"

namespace airv::ui {

class QtBeeper : public Beeper {
  public:
    void Beep() override;
};

}  // namespace airv::ui
