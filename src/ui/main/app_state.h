#pragma once
// Program-wide state of one run, owned by the application object and handed to
// the windows by reference.
#include <filesystem>

#include "alarms/alarms.h"
#include "settings/settings.h"

namespace airv::ui {

struct AppState {
    settings::Settings settings;
    std::filesystem::path settingsFolder;  // where airvantis.tmp lives
    int CommPortNumber = 1;                // 1 to 16
    alarms::AlarmLimits alarmLimits;
    // A failed settings write is told once per run, not at every change.
    bool settingsWriteFailureTold = false;
};

}  // namespace airv::ui
