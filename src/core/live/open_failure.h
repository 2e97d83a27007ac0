#pragma once
// Why a serial device could not be opened, in words a user can act on. Only
// true advice: joining a group is suggested only for a group that the device
// itself names as its serial group (group read and write, not root), and only
// to a user who is not in it yet.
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

// The device opened, but its lock (a lock file naming another process, or
// one left behind) keeps it from being used.
std::string LockedText();

}  // namespace airv::live
