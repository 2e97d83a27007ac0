// Serial lock files as programs write them, and what the user is told about a
// lock that keeps the device from opening.
#include <gtest/gtest.h>

#include "live/serial_lock.h"

namespace airv::live {
namespace {

// The first line must be a positive decimal pid, with blanks around it allowed. The second line is
// the program and the third the host, with control characters shown as ?. Any other text on the
// pid line, zero, a negative value, an overflowing number or binary bytes yield no content.
TEST(SerialLockFile, ThePidAndWhatQtAddsBelowIt) {
    struct Case {
        const char* name;
        std::string bytes;
        long pid;  // 0: nothing can be said
        const char* program;
        const char* host;
    };
    // CR LF line ends are accepted and the CR is not kept in the program name; lines past the host
    // are not read into the result.
    const Case cases[] = {
        {"Qt's form", "1234\nairvantis\nvm\n3d12\n8480\n", 1234, "airvantis", "vm"},
        {"UUCP text, padded", "      4321\n", 4321, "", ""},
        {"CR LF", "77\r\nminicom\r\n", 77, "minicom", ""},
        {"no line end", "88", 88, "", ""},
        {"blanks around", "\t 99 \n", 99, "", ""},
        {"empty", "", 0, "", ""},
        {"zero", "0\n", 0, "", ""},
        {"negative", "-5\n", 0, "", ""},
        {"not a number", "abc\n", 0, "", ""},
        {"number and text", "12x\n", 0, "", ""},
        {"binary PID (old Kermit form)", std::string("\xd2\x04\0\0", 4), 0, "", ""},
        {"too big", "99999999999999999999999\n", 0, "", ""},
        {"control characters in the name", "5\nbad\x07name\x1b\n", 5, "bad?name?", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto content = ParseLockFile(c.bytes);
        // A pid of 0 in a case stands for no content, so presence and pid are checked together.
        ASSERT_EQ(content.has_value(), c.pid != 0);
        if (!content) continue;
        EXPECT_EQ(content->pid, c.pid);
        EXPECT_EQ(content->program, c.program);
        EXPECT_EQ(content->host, c.host);
    }
}

// Running names the process and puts its program in parentheses, dropping them when the name is
// empty. Ended adds the file's owner and a sudo rm of the path. Unknown, with pid 0, only advises
// removing the file if no program uses the device.
TEST(SerialLockFile, TheMessageSaysWhoHoldsTheDeviceAndWhatToDo) {
    LockFacts running{LockFacts::Holder::Running, "/var/lock/LCK..ttyUSB0", 1234, "minicom", ""};
    EXPECT_EQ(LockedText(running),
              "the device is in use by process 1234 (minicom), which holds its lock file "
              "/var/lock/LCK..ttyUSB0");
    running.name.clear();
    EXPECT_EQ(LockedText(running),
              "the device is in use by process 1234, which holds its lock file "
              "/var/lock/LCK..ttyUSB0");
    const LockFacts ended{LockFacts::Holder::Ended, "/var/lock/LCK..ttyUSB0", 4321, "", "bob"};
    EXPECT_EQ(LockedText(ended),
              "the device's lock file /var/lock/LCK..ttyUSB0 was left by process 4321, which has "
              "ended; it belongs to user \"bob\" and the lock folder does not let this user "
              "remove it: sudo rm /var/lock/LCK..ttyUSB0");
    const LockFacts unknown{LockFacts::Holder::Unknown, "/var/lock/LCK..ttyS0", 0, "", ""};
    EXPECT_EQ(LockedText(unknown),
              "the device is locked: its lock file /var/lock/LCK..ttyS0 names no process of this "
              "computer; if no program uses the device, remove the file");
}

}  // namespace
}  // namespace airv::live
