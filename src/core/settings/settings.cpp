#include "settings/settings.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace airv::settings {

namespace {

// The last line as a line-by-line reader sees it: a terminator at the very
// end closes the last line rather than opening an empty one.
std::string_view LastLine(std::string_view content) {
    std::string_view last;
    std::size_t start = 0;
    while (start < content.size()) {
        const auto end = content.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            last = content.substr(start);
            break;
        }
        last = content.substr(start, end - start);
        start = end + 1;
        if (content[end] == '\r' && start < content.size() && content[start] == '\n') ++start;
    }
    return last;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

ParsedSettings ParseSettings(std::string_view content) {
    ParsedSettings parsed;
    const std::string_view line = LastLine(content);
    if (line.size() < 2 || !IsDigit(line[0]) || !IsDigit(line[1])) {
        parsed.rewrite = true;
        return parsed;
    }
    // A digit above 1 counts as 0; the language is read but always 0.
    parsed.settings.NumberFormat = line[1] == '1' ? 1 : 0;
    parsed.settings.Language = 0;
    return parsed;
}

std::string SettingsContent(unsigned numberFormat) {
    return numberFormat == 1 ? std::string("01\r\n") : std::string("00\r\n");
}

namespace {

// The whole file, or false when it cannot be opened or read (missing, or
// not a regular file).
bool ReadWhole(const std::filesystem::path& file, std::string& content) {
    try {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return false;
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    } catch (...) {
        return false;
    }
}

}  // namespace

Settings ReadSettingsFile(const std::filesystem::path& folder) {
    std::string content;
    if (!ReadWhole(folder / kSettingsFileName, content)) {
        WriteSettings(folder, 0);
        return {};
    }
    const ParsedSettings parsed = ParseSettings(content);
    // A failed repair leaves the defaults in force; start-up goes on.
    if (parsed.rewrite) WriteSettings(folder, 0);
    return parsed.settings;
}

bool WriteSettings(const std::filesystem::path& folder, unsigned numberFormat) {
    try {
        const std::string content = SettingsContent(numberFormat);
        std::ofstream out(folder / kSettingsFileName,
                          std::ios::binary | std::ios::out | std::ios::trunc);
        if (!out) return false;
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.close();
        return !out.fail();
    } catch (...) {
        return false;
    }
}

}  // namespace airv::settings
