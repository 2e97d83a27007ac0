/*
 * Reads a serial lock file and words why a lock keeps a device from opening. ParseLockFile takes
 * the PID from the first line and the program and host from the next two, each trimmed and made
 * printable. LockedText builds the message from LockFacts, whose holder chooses the wording.
 */
#include "live/serial_lock.h"

#include <charconv>

namespace airv::live {

namespace {

// The next line of `bytes` from `pos`, without its end (LF or CR LF).
std::string_view NextLine(std::string_view bytes, std::size_t& pos) {
    // A last line without LF takes the rest of the text and moves pos to the end, so later calls
    // return empty lines.
    const std::size_t end = bytes.find('\n', pos);
    std::string_view line =
        bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? bytes.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Printable and short: it goes into a message.
std::string Shown(std::string_view text) {
    std::string shown;
    for (char c : text.substr(0, 64))
        shown += static_cast<unsigned char>(c) >= 0x20 && c != 0x7f ? c : '?';
    return shown;
}

}  // namespace

std::optional<LockFileContent> ParseLockFile(std::string_view bytes) {
    std::size_t pos = 0;
    const std::string_view first = Trimmed(NextLine(bytes, pos));
    LockFileContent content;
    // The whole trimmed first line must be the number: "  4711" parses, while "4711x", an empty
    // line, 0 or a negative PID give nullopt.
    const auto [end, error] =
        std::from_chars(first.data(), first.data() + first.size(), content.pid);
    if (error != std::errc() || end != first.data() + first.size() || content.pid <= 0)
        return std::nullopt;
    // Missing lines read as empty, so a file that holds only a PID gives an empty program and
    // host.
    content.program = Shown(Trimmed(NextLine(bytes, pos)));
    content.host = Shown(Trimmed(NextLine(bytes, pos)));
    return content;
}

std::string LockedText(const LockFacts& facts) {
    const std::string pid = std::to_string(facts.pid);
    switch (facts.holder) {
        case LockFacts::Holder::Running:
            // The program name is shown in brackets only when it is known.
            return "the device is in use by process " + pid +
                   (facts.name.empty() ? std::string() : " (" + facts.name + ")") +
                   ", which holds its lock file " + facts.path;
        case LockFacts::Holder::Ended:
            return "the device's lock file " + facts.path + " was left by process " + pid +
                   ", which has ended; it belongs to user \"" + facts.owner +
                   "\" and the lock folder does not let this user remove it: sudo rm " + facts.path;
        // Unknown falls through to the general text after the switch, which shows no PID.
        case LockFacts::Holder::Unknown:
            break;
    }
    return "the device is locked: its lock file " + facts.path +
           " names no process of this computer; if no program uses the device, remove the file";
}

}  // namespace airv::live
