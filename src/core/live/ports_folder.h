#pragma once
// Where COM n is looked up on Linux, shared by the application and meter-sim:
// a folder of entries named COM<n>, each a symlink to a device or a one-line
// file holding a device path.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace airv::live {

// The folder: `airvPortsDir` (env AIRV_PORTS_DIR) when set and not empty, else
// `xdgRuntimeDir`/airvantis/ports, else /tmp/airvantis-<uid>/ports.
std::string PortsFolder(const char* airvPortsDir, const char* xdgRuntimeDir, unsigned uid);

// The entry name of a port: "COM3".
std::string ComEntryName(int comNumber);

// The device path held by the text of a one-line entry file: first line,
// blanks around it removed; nullopt when empty.
std::optional<std::string> DevicePathFromEntryText(const std::string& text);

// The longest device name accepted from the ports folder, in bytes.
inline constexpr std::size_t kMaxDevicePathBytes = 255;

// Why a device name from the ports folder cannot be used (nullopt when it
// can): it must be an absolute path of at most kMaxDevicePathBytes bytes
// without NUL or other control characters.
std::optional<std::string> DevicePathProblem(std::string_view path);

// Default rule when the folder has no entry: the USB serial devices present,
// /dev/ttyUSB<k> by rising k, then /dev/ttyACM<k> by rising k; COM n is the
// n-th of that list. `names` are the file names found in /dev.
std::optional<std::string> DefaultUsbDevice(int comNumber, const std::vector<std::string>& names);

}  // namespace airv::live
