#pragma once
// Small drawn images for the main window's toolbar buttons, by button key.
#include <QIcon>
#include <QString>

namespace airv::ui {

QIcon ToolbarIcon(const QString& key);

}  // namespace airv::ui
