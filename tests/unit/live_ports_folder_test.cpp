// Where COM n is looked up on Linux.
#include <gtest/gtest.h>

#include "live/ports_folder.h"

namespace {

using airv::live::DefaultUsbDevice;
using airv::live::DevicePathFromEntryText;
using airv::live::PortsFolder;

// A non-empty environment value wins. An empty or null one falls back to the runtime directory
// plus airvantis/ports. When that is also null or empty, the folder goes under /tmp, named with
// the user id.
TEST(PortsFolder, EnvironmentBeforeRuntimeDirBeforeTmp) {
    EXPECT_EQ(PortsFolder("/x/ports", "/run/user/1000", 1000), "/x/ports");
    EXPECT_EQ(PortsFolder("", "/run/user/1000", 1000), "/run/user/1000/airvantis/ports");
    EXPECT_EQ(PortsFolder(nullptr, "/run/user/7", 7), "/run/user/7/airvantis/ports");
    EXPECT_EQ(PortsFolder(nullptr, nullptr, 1000), "/tmp/airvantis-1000/ports");
    EXPECT_EQ(PortsFolder(nullptr, "", 0), "/tmp/airvantis-0/ports");
    EXPECT_EQ(airv::live::ComEntryName(12), "COM12");
}

// Only the first line counts. Spaces and the CR of a CR LF are trimmed, and a blank first line
// gives nothing rather than reading on.
TEST(PortsFolder, EntryFileGivesItsFirstLineTrimmed) {
    EXPECT_EQ(DevicePathFromEntryText("/dev/ttyUSB0\n"), "/dev/ttyUSB0");
    EXPECT_EQ(DevicePathFromEntryText("  /dev/pts/4 \r\nsecond line\n"), "/dev/pts/4");
    EXPECT_EQ(DevicePathFromEntryText("/dev/ttyACM1"), "/dev/ttyACM1");
    EXPECT_EQ(DevicePathFromEntryText(""), std::nullopt);
    EXPECT_EQ(DevicePathFromEntryText(" \t\n/dev/ttyUSB0\n"), std::nullopt);
}

// ttyUSB names come first, ordered by their number (2 before 10, not as text), then ttyACM. Names
// with no number, another suffix or another prefix are skipped. COM 0 and numbers past the devices
// found give nothing.
TEST(PortsFolder, DefaultRuleNumbersUsbThenAcmByDeviceNumber) {
    const std::vector<std::string> names = {"ttyACM0", "ttyUSB10", "tty0",    "ttyUSB2",
                                            "ttyS0",   "ttyUSB",   "ttyUSBx", "ttyUSB0"};
    const struct {
        int com;
        std::optional<std::string> device;
    } cases[] = {
        {1, "/dev/ttyUSB0"}, {2, "/dev/ttyUSB2"}, {3, "/dev/ttyUSB10"},
        {4, "/dev/ttyACM0"}, {5, std::nullopt},   {0, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultUsbDevice(c.com, names), c.device) << c.com;
    EXPECT_EQ(DefaultUsbDevice(1, {}), std::nullopt);
}

}  // namespace
