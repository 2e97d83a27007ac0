/*
 * Finds where COM n lives on Linux. PortsFolder chooses the folder and ComEntryName names the
 * entry. DevicePathFromEntryText and DevicePathProblem read and check a one-line entry, and
 * DefaultUsbDevice gives the device when the folder holds no entry.
 */
#include "live/ports_folder.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace airv::live {

std::string PortsFolder(const char* airvPortsDir, const char* xdgRuntimeDir, unsigned uid) {
    // An empty variable counts as unset, so the next source is tried.
    if (airvPortsDir != nullptr && *airvPortsDir != '\0') return airvPortsDir;
    if (xdgRuntimeDir != nullptr && *xdgRuntimeDir != '\0')
        return std::string(xdgRuntimeDir) + "/airvantis/ports";
    // Last fallback: uid 1000 gives /tmp/airvantis-1000/ports.
    return "/tmp/airvantis-" + std::to_string(uid) + "/ports";
}

std::string ComEntryName(int comNumber) {
    return "COM" + std::to_string(comNumber);
}

std::optional<std::string> DevicePathFromEntryText(const std::string& text) {
    std::string_view line(text);
    // Only the first line counts, whether it ends in LF or CR.
    const auto end = line.find_first_of("\r\n");
    if (end != std::string_view::npos) line = line.substr(0, end);
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    // Once first is found, last is found too and is not before it, so " /dev/ttyUSB0 \r\n" gives
    // "/dev/ttyUSB0".
    const auto last = line.find_last_not_of(" \t");
    return std::string(line.substr(first, last - first + 1));
}

std::optional<std::string> DevicePathProblem(std::string_view path) {
    if (path.empty()) return "the device name is empty";
    // Control bytes are tested before the length, so an overlong name that also holds a control
    // byte is reported for the control byte.
    for (char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) return "the device name holds control characters";
    }
    if (path.size() > kMaxDevicePathBytes)
        return "the device name is longer than " + std::to_string(kMaxDevicePathBytes) + " bytes";
    if (path.front() != '/') return "the device name is not an absolute path";
    return std::nullopt;
}

namespace {

// The number after `prefix` when the whole rest is digits.
std::optional<std::uint32_t> NumberAfter(std::string_view name, std::string_view prefix) {
    // At least one character must follow the prefix, and from_chars must use every remaining
    // character, so "ttyUSB" and "ttyUSB1a" give nullopt.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    std::uint32_t value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::string> DefaultUsbDevice(int comNumber, const std::vector<std::string>& names) {
    if (comNumber < 1) return std::nullopt;
    std::vector<std::string> ordered;
    // ttyUSB devices come first, and each group is sorted by number rather than by text. For
    // example, ttyUSB10, ttyUSB2 and ttyACM0 give ttyUSB2, ttyUSB10, ttyACM0, so COM3 is
    // /dev/ttyACM0.
    for (std::string_view prefix : {std::string_view("ttyUSB"), std::string_view("ttyACM")}) {
        std::vector<std::pair<std::uint32_t, std::string>> found;
        for (const auto& name : names)
            if (auto k = NumberAfter(name, prefix)) found.emplace_back(*k, name);
        std::sort(found.begin(), found.end());
        for (auto& [k, name] : found) ordered.push_back("/dev/" + name);
    }
    // COM numbers count from 1; a number past the end of the list gives nullopt.
    if (static_cast<std::size_t>(comNumber) > ordered.size()) return std::nullopt;
    return ordered[static_cast<std::size_t>(comNumber) - 1];
}

}  // namespace airv::live
