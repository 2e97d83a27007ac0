#pragma once
// COM n to a device path on Linux, and the checks made before a device is
// opened.
#include <QString>

#include "live/device_return.h"

namespace airv::link {

// The ports folder: $AIRV_PORTS_DIR, else $XDG_RUNTIME_DIR/airvantis/ports,
// else /tmp/airvantis-<uid>/ports.
QString DefaultPortsFolder();

struct ComResolution {
    QString device;  // empty when COM n is not present or its entry is refused
    QString how;     // where it came from, or why nothing, for messages
    QString entry;   // the ports-folder entry that named the device; empty for the USB rule
};

// Entry COM<n> of `portsFolder` (empty = DefaultPortsFolder()): a symlink is
// followed to its target, a regular file gives the device path on its first
// line. Without an entry: the n-th of /dev/ttyUSB<k> (k rising) followed by
// /dev/ttyACM<k> (k rising). A device name that is not a clean absolute path,
// and an entry that is neither a link nor a regular file, give no device.
ComResolution ResolveComPort(int comNumber, const QString& portsFolder = {});

// What lstat shows of a ports-folder entry now.
live::EntryStamp StampEntry(const QString& entry);
// The USB identity of a serial device (unknown for anything else).
live::UsbIdentity UsbIdentityOf(const QString& device);
// Where the USB device with this identity is now; empty when it is not.
QString FindUsbDevice(const live::UsbIdentity& identity);

// Why `device` must not be opened, or empty when it may: it must be a
// character device that no session uses as its terminal (a login, a terminal
// window), and it must open for reading and writing.
QString DeviceRefusal(const QString& device);

// Why opening `device` failed with errno `error`, in words.
QString DescribeOpenFailure(const QString& device, int error);

}  // namespace airv::link
