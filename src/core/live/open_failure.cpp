/*
 * Turns the facts of a failed device open into a message, and names Linux terminal aliases by
 * their device numbers. OpenFailureText picks the text by errno and, for permission errors, adds
 * ownership advice only when stat facts are known.
 */
#include "live/open_failure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace airv::live {

namespace {

// Formats only the permission bits as four octal digits, so mode 020660 gives "0660"; the buffer
// holds those digits plus the terminating NUL.
std::string Octal(unsigned mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode & 07777);
    return text;
}

}  // namespace

std::string OpenFailureText(const DeviceAccess& a) {
    switch (a.error) {
        case EACCES:
        case EPERM: {
            std::string text = "permission denied";
            if (!a.statOk) return text;
            // Group access counts only for a non-root group that has both group read and write
            // bits (060): mode 0660 qualifies, mode 0640 does not.
            const bool groupMayUse = a.gid != 0 && (a.mode & 060) == 060;
            // Only a user not yet in that group is told to join it.
            if (groupMayUse && !a.userInGroup) {
                return text + " (the user must be a member of the group \"" + a.group +
                       "\" that owns the device, e.g. sudo usermod -aG " + a.group +
                       " $USER, then log in again)";
            }
            if (groupMayUse) {
                return text + ", although the user is in the device's group \"" + a.group +
                       "\" (a new membership counts only after logging in again)";
            }
            // Without a usable group, owner, group and mode are shown to explain the refusal.
            return text + " (the device belongs to user \"" + a.owner + "\" and group \"" +
                   a.group + "\" with mode " + Octal(a.mode) + "; it is not open to other users)";
        }
        case EBUSY:
            return "the device is busy: another program has it open";
        case ENOENT:
            return "no such device";
        case ENXIO:
        case ENODEV:
            return "no device answers under this name (unplugged?)";
        // Any other errno falls back to the system's own text for it.
        default:
            return std::strerror(a.error);
    }
}

std::optional<std::string> TerminalAliasKind(unsigned major, unsigned minor) {
    // Device numbers as Linux assigns them (Documentation/admin-guide/devices.txt).
    constexpr unsigned kVirtualConsoleMajor = 4;  // minors 0-63; 64 and up are ttyS
    constexpr unsigned kAlternateTtyMajor = 5;
    // For major 5 only minors 0 to 2 are named; every other minor gives nullopt.
    if (major == kAlternateTtyMajor) {
        switch (minor) {
            case 0:
                return "the terminal of whichever program opens it";
            case 1:
                return "the system console";
            case 2:
                return "the pseudo-terminal multiplexer";
            default:
                return std::nullopt;
        }
    }
    // Minor 0 is the console in front and 1 to 63 are numbered consoles; minors from 64 up fall
    // through to nullopt.
    if (major == kVirtualConsoleMajor && minor < 64) {
        if (minor == 0) return "the virtual console in front";
        return "virtual console " + std::to_string(minor);
    }
    return std::nullopt;
}

std::string LockedText() {
    return "the device is locked: a lock file (LCK..name in /var/lock) says another program "
           "uses it; if none does, the lock file was left behind and can be removed";
}

}  // namespace airv::live
