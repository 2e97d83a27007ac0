#pragma once
// The serial layer's lock file of a device, and taking over one that a
// program left behind when it ended (a crash, a kill, a power cut): QSerialPort
// takes over such a file only when this user may open it for writing, which
// fails for one that another user left.
#include <QString>
#include <string>

namespace airv::link {

// The lock file QSerialPort uses for `device`, by its own rule: LCK.. and the
// name under /dev with '/' as '_', in the first lock folder that is readable
// and holds the file or may take it. Empty when there is none.
QString SerialLockFile(const QString& device);

struct LockTakeover {
    bool removed = false;  // the lock is gone: opening may be tried again
    std::string text;      // otherwise why the device stays locked
};

// For a device that its lock file kept from opening: a lock file whose
// process has ended (checked by its PID, on this computer) is removed where
// the lock folder's permissions allow it.
LockTakeover TakeOverStaleLock(const QString& device);

}  // namespace airv::link
