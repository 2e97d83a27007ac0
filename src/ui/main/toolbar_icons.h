#pragma once
// Small drawn images for the main window's toolbar buttons, by command.
#include <QIcon>

#include "ui/common/commands.h"

namespace airv::ui {

QIcon ToolbarIcon(Command command);

}  // namespace airv::ui
