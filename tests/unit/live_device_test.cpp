// Device names from the ports folder, the rule for a device that comes back,
// and the reasons given when a device does not open.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "live/device_return.h"
#include "live/open_failure.h"
#include "live/ports_folder.h"

namespace airv::live {
namespace {

// A path is accepted only if it starts with a slash, has at most 255 bytes and holds no control
// byte. Spaces pass, while NUL, ESC, DEL and tab are refused. At the length boundary, a slash plus
// 254 letters is exactly 255 bytes and passes, and a slash plus 255 letters is refused.
TEST(DeviceName, OnlyCleanAbsolutePathsOfBoundedLength) {
    const struct {
        std::string path;
        const char* problem;  // nullptr: accepted
    } cases[] = {
        {"/dev/ttyUSB0", nullptr},
        {"/dev/pts/12", nullptr},
        {"/dev/serial/by-id/usb-Meter_ZQ61-if00 port0", nullptr},
        {"/" + std::string(254, 'a'), nullptr},
        {"/" + std::string(255, 'a'), "longer than 255 bytes"},
        {std::string("/dev/null\0x", 11), "control characters"},
        {"/dev/tty\x1b[2J", "control characters"},
        {"/dev/tty\x7f", "control characters"},
        {"/dev/tty\tS0", "control characters"},
        {"ttyUSB0", "not an absolute path"},
        {"../dev/ttyUSB0", "not an absolute path"},
        {"", "empty"},
    };
    for (const auto& c : cases) {
        const auto problem = DevicePathProblem(c.path);
        if (c.problem == nullptr) {
            // value_or("") lets the failure message show the unexpected problem text.
            EXPECT_FALSE(problem.has_value()) << c.path << ": " << problem.value_or("");
        } else {
            ASSERT_TRUE(problem.has_value()) << c.path;
            // Only a key phrase is matched, so the rest of each problem text may be worded freely.
            EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
        }
    }
    // The entry file text that crashed the lock file code: its first line
    // keeps the NUL, so the name is refused.
    const auto line = DevicePathFromEntryText(std::string("/dev/null\0x\n", 12));
    // The embedded NUL survives only because the string is built with an explicit length of 12.
    // The reader still returns a line, and it is the path check that refuses it.
    ASSERT_TRUE(line.has_value());
    EXPECT_TRUE(DevicePathProblem(*line).has_value());
}

// Stamps in these tests differ only in inode and change time; the first two fields are always true
// and 64.
EntryStamp Stamp(std::uint64_t inode, std::int64_t changeNs) {
    return {true, 64, inode, changeNs};
}

// The watch starts from the stamp (7, 100). A default EntryStamp stands for a missing entry. Any
// stamp whose inode or change time differs from the opened one counts as a replacement, so reuse
// of inode 7 with a new change time still renews.
TEST(DeviceReturn, AnEntryMustBeRemovedOrReplacedBeforeItCountsAgain) {
    const struct {
        const char* name;
        std::vector<EntryStamp> seen;
        bool renewed;
    } cases[] = {
        {"unchanged link to a dead device", {Stamp(7, 100), Stamp(7, 100)}, false},
        {"removed, then back under the same inode", {EntryStamp{}, Stamp(7, 100)}, true},
        {"removed for good", {EntryStamp{}}, true},
        {"replaced in one step (rename)", {Stamp(8, 200)}, true},
        {"same inode number reused later", {Stamp(7, 300)}, true},
        {"nothing seen yet", {}, false},
    };
    for (const auto& c : cases) {
        DeviceReturn rule;
        rule.Opened(Stamp(7, 100), {});
        EXPECT_TRUE(rule.FromEntry());
        // The stamps are fed in order; once a removal has been seen, a later stamp matching the
        // opened one does not undo it.
        for (const EntryStamp& s : c.seen) rule.Seen(s);
        EXPECT_EQ(rule.EntryRenewed(), c.renewed) << c.name;
        // Opening the device again starts a new watch.
        rule.Opened(Stamp(9, 400), {});
        EXPECT_FALSE(rule.EntryRenewed()) << c.name;
    }
    // A device that came from the USB rule has no entry to watch.
    DeviceReturn usbRule;
    // An empty stamp together with a USB identity marks a device found by the USB rule; seeing an
    // empty entry afterwards is not taken as a removal.
    usbRule.Opened(EntryStamp{}, {"403", "6001", "A1", "/sys/x/1-2:1.0"});
    usbRule.Seen(EntryStamp{});
    EXPECT_FALSE(usbRule.FromEntry());
    EXPECT_FALSE(usbRule.EntryRenewed());
}

// Vendor and product must match. When both sides carry a serial, the serial decides and the socket
// is ignored. With no serial on either side, the location decides. A serial on one side only never
// matches, and two empty identities, as for a pty, are not the same device.
TEST(DeviceReturn, TheSameUsbDeviceBySerialOrElseByPlace) {
    const UsbIdentity meter{"403", "6001", "A1B2", "/sys/devices/usb1/1-2/1-2:1.0"};
    const UsbIdentity noSerial{"403", "6001", "", "/sys/devices/usb1/1-2/1-2:1.0"};
    const struct {
        const char* name;
        UsbIdentity was;
        UsbIdentity now;
        bool same;
    } cases[] = {
        {"same serial, other socket",
         meter,
         {"403", "6001", "A1B2", "/sys/devices/usb1/1-3/1-3:1.0"},
         true},
        {"other serial, same socket", meter, {"403", "6001", "ZZ99", meter.location}, false},
        {"other product", meter, {"403", "6015", "A1B2", meter.location}, false},
        {"other vendor", meter, {"67b", "6001", "A1B2", meter.location}, false},
        {"no serial, same socket", noSerial, noSerial, true},
        {"no serial, other socket",
         noSerial,
         {"403", "6001", "", "/sys/devices/usb1/1-3/1-3:1.0"},
         false},
        {"no serial then a serial", noSerial, {"403", "6001", "A1B2", noSerial.location}, false},
        {"unknown device (a pty)", UsbIdentity{}, UsbIdentity{}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(SameUsbDevice(c.was, c.now), c.same) << c.name;
}

// The last field tells whether the user is in the device's group, and the second is false in the
// cases whose owner, group and mode are absent. Joining advice comes only in the first case:
// EACCES, a group other than root with read and write, and a user outside it.
TEST(OpenFailure, AdviceOnlyWhereItHelps) {
    const struct {
        const char* name;
        DeviceAccess access;
        const char* contains;
        bool advisesJoining;
    } cases[] = {
        {"serial group, not a member",
         {EACCES, true, "root", "dialout", 20, 0660, false},
         "sudo usermod -aG dialout $USER",
         true},
        {"serial group, already a member",
         {EACCES, true, "root", "dialout", 20, 0660, true},
         "although the user is in the device's group \"dialout\"",
         false},
        {"group root (stale root lock, root device)",
         {EACCES, true, "root", "root", 0, 0660, false},
         "user \"root\" and group \"root\" with mode 0660",
         false},
        {"group without read and write",
         {EACCES, true, "alice", "tty", 5, 0620, false},
         "not open to other users",
         false},
        {"busy",
         {EBUSY, true, "root", "dialout", 20, 0660, true},
         "another program has it open",
         false},
        {"gone", {ENOENT, false, "", "", 0, 0, false}, "no such device", false},
        {"nothing behind it",
         {ENXIO, true, "root", "dialout", 20, 0660, false},
         "unplugged",
         false},
        {"facts unknown", {EPERM, false, "", "", 0, 0, false}, "permission denied", false},
    };
    for (const auto& c : cases) {
        const std::string text = OpenFailureText(c.access);
        EXPECT_NE(text.find(c.contains), std::string::npos) << c.name << ": " << text;
        // Advice is checked both ways: usermod must appear in exactly the cases that expect it.
        EXPECT_EQ(text.find("usermod") != std::string::npos, c.advisesJoining)
            << c.name << ": " << text;
    }
    // The lock message never suggests usermod either.
    EXPECT_EQ(LockedText().find("usermod"), std::string::npos);
}

// Terminal aliases and consoles are known by their numbers; the serial ports
// beside them in the same majors must stay usable.
TEST(TerminalAlias, AliasesAndConsolesButNoSerialPort) {
    // Major 5 minors 0 to 2 and major 4 minors 0 to 63 are refused. From minor 64 on, major 4 and
    // 5 numbers are serial ports (ttyS, cua) and stay usable, as are the pty, USB and ACM majors.
    const struct {
        const char* name;
        unsigned major, minor;
        const char* kind;  // null: may be opened
    } cases[] = {
        {"/dev/tty", 5, 0, "the terminal of whichever program opens it"},
        {"/dev/console", 5, 1, "the system console"},
        {"/dev/ptmx", 5, 2, "the pseudo-terminal multiplexer"},
        {"/dev/tty0", 4, 0, "the virtual console in front"},
        {"/dev/tty1", 4, 1, "virtual console 1"},
        {"/dev/tty63", 4, 63, "virtual console 63"},
        {"/dev/ttyS0", 4, 64, nullptr},
        {"/dev/ttyS191", 4, 255, nullptr},
        {"/dev/cua0", 5, 64, nullptr},
        {"/dev/pts/0", 136, 0, nullptr},
        {"/dev/ttyUSB0", 188, 0, nullptr},
        {"/dev/ttyACM0", 166, 0, nullptr},
    };
    for (const auto& c : cases) {
        const auto kind = TerminalAliasKind(c.major, c.minor);
        if (c.kind == nullptr) {
            EXPECT_FALSE(kind.has_value()) << c.name << ": " << kind.value_or("");
        } else {
            EXPECT_EQ(kind.value_or("<none>"), c.kind) << c.name;
        }
    }
}

}  // namespace
}  // namespace airv::live
