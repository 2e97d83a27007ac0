#pragma once
// Why a serial device could not be opened, in words a user can act on. Only
// true advice: joining a group is suggested only for a group that the device
// itself names as its serial group (group read and write, not root), and only
// to a user who is not in it yet.
#include <optional>
#include <string>

namespace airv::live {

struct DeviceAccess {
    int error = 0;        // errno of the failed open
    bool statOk = false;  // the facts below are known
    std::string owner;    // user name (or number) owning the device
    std::string group;    // group name (or number)
    unsigned gid = 0;
    unsigned mode = 0;         // permission bits
    bool userInGroup = false;  // the user already belongs to `group`
};

std::string OpenFailureText(const DeviceAccess& access);

// What a Linux terminal alias or console is, from its device numbers:
// /dev/tty (whoever opens it gets their own terminal), /dev/console,
// /dev/ptmx, /dev/tty0 (the console in front) and the virtual consoles
// /dev/tty1 to /dev/tty63. None is a meter, and opening one would read a
// user's keystrokes or switch a console to raw mode. Their names alone
// would not do: any node or link may carry these numbers. nullopt for every
// other device (the serial ports /dev/ttyS*, 4:64 and up, among them).
std::optional<std::string> TerminalAliasKind(unsigned major, unsigned minor);

// The device opened, but its lock (a lock file naming another process, or
// one left behind) keeps it from being used.
std::string LockedText();

}  // namespace airv::live
