#pragma once
// COM n to a device path on Linux.
#include <QString>

namespace airv::link {

// The ports folder: $AIRV_PORTS_DIR, else $XDG_RUNTIME_DIR/airvantis/ports,
// else /tmp/airvantis-<uid>/ports.
QString DefaultPortsFolder();

struct ComResolution {
    QString device;  // empty when COM n is not present
    QString how;     // where it came from, for messages
};

// Entry COM<n> of `portsFolder` (empty = DefaultPortsFolder()): a symlink is
// followed to its target, a regular file gives the device path on its first
// line. Without an entry: the n-th of /dev/ttyUSB<k> (k rising) followed by
// /dev/ttyACM<k> (k rising).
ComResolution ResolveComPort(int comNumber, const QString& portsFolder = {});

// Why opening `device` failed, in words; for "permission denied" it names the
// group that owns the device, which the user must belong to.
QString DescribeOpenFailure(const QString& device, const QString& systemReason,
                            bool permissionDenied);

}  // namespace airv::link
