/*
 * Reads each diagnostic variable once into a Diagnostics value. A variable that is absent, not a
 * number or out of range leaves its field at the default. Example: AIRV_AUTO_PORT=17 or =abc gives
 * no port, and AIRV_TRACE=yes reads as 0, so tracing stays off.
 */
#include "ui/common/diagnostics.h"

#include <QtGlobal>

#include "link/com_resolver.h"

namespace airv::ui {

Diagnostics Diagnostics::FromEnvironment() {
    Diagnostics d;
    d.trace = qEnvironmentVariableIntValue("AIRV_TRACE") == 1;
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("AIRV_AUTO_PORT", &ok);
    // Accepts only 1 to 16; e.g. 0 or 17 leaves autoPort empty.
    if (ok && port >= 1 && port <= 16) d.autoPort = port;
    const int set = qEnvironmentVariableIntValue("AIRV_AUTO_LIST", &ok);
    if (ok && set >= 1) d.autoListSet = set;
    d.openGraph = qEnvironmentVariableIsSet("AIRV_OPEN_GRAPH");
    d.settingsFolder = qEnvironmentVariable("AIRV_SETTINGS_DIR");
    d.portsFolder = link::DefaultPortsFolder();
    return d;
}

}  // namespace airv::ui
