#pragma once
// Program-wide state of one run, owned by the application object and handed to
// the windows by reference. The separator and the display unit are the meter
// session's; the language is the string table's (texts::ChooseLanguage).
#include <filesystem>
#include <optional>

#include "alarms/alarms.h"

namespace airv::ui {

struct AppState {
    std::filesystem::path settingsFolder;  // where airvantis.tmp lives
    int CommPortNumber = 1;                // 1 to 16
    alarms::AlarmLimits alarmLimits;
    // The language chosen in the program and kept in the settings file
    // (a string table element); nothing: the desktop's, which start-up read
    // from the locale variables.
    std::optional<unsigned> languageChoice;
    unsigned desktopLanguage = 0;
    // A failed settings write is told once per run, not at every change.
    bool settingsWriteFailureTold = false;
};

}  // namespace airv::ui
