#pragma once
// The switches for tests, demos and diagnosis in the field, read from the
// environment once, in main, and handed to whoever acts on them. Nothing else
// in the program reads these variables.
#include <QString>
#include <optional>

namespace airv::ui {

struct Diagnostics {
    // AIRV_TRACE=1: what the main window shows, messages and logger
    // transfers, one line each on standard error.
    bool trace = false;
    // AIRV_AUTO_PORT=n (1 to 16): COM n is chosen and confirmed without a click.
    std::optional<int> autoPort;
    // AIRV_AUTO_LIST=n (n >= 1): logger set n is listed when a transfer ends.
    std::optional<int> autoListSet;
    // AIRV_OPEN_GRAPH set: the real-time graph opens once the main window shows.
    bool openGraph = false;
    // AIRV_SETTINGS_DIR: the settings file's folder; empty for the usual place.
    QString settingsFolder;
    // AIRV_PORTS_DIR (else the user's runtime folder): where COM n is looked up.
    QString portsFolder;

    static Diagnostics FromEnvironment();
};

}  // namespace airv::ui
