#pragma once
// The lock file of a serial device ("LCK..ttyUSB0" in /var/lock), which
// keeps a second program from opening a device in use. The first line holds
// the PID of the program that holds it, as text (UUCP style, often padded
// with blanks); Qt's lock files add the program's and the host's names on the
// next lines. What this says decides whether a lock left behind by a program
// that has ended may be taken over, and what the user is told otherwise.
#include <optional>
#include <string>
#include <string_view>

namespace airv::live {

struct LockFileContent {
    long pid = 0;         // > 0
    std::string program;  // may be empty
    std::string host;     // may be empty: this computer
};

// Nullopt when the first line is not a PID (nothing can be said about it).
std::optional<LockFileContent> ParseLockFile(std::string_view bytes);

struct LockFacts {
    enum class Holder {
        Running,  // the named process is alive: the device is in use
        Ended,    // the named process has ended, but the file could not be removed
        Unknown,  // no PID, or a process of another computer
    };
    Holder holder = Holder::Unknown;
    std::string path;   // the lock file
    long pid = 0;       // Running, Ended
    std::string name;   // Running: the program's name, may be empty
    std::string owner;  // Ended: the user who owns the file
};

// The reason shown for a device that its lock file keeps from opening.
std::string LockedText(const LockFacts& facts);

}  // namespace airv::live
