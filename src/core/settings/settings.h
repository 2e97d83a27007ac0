#pragma once
// The two-digit settings file: language digit, number-format digit, CR LF.
#include <filesystem>
#include <string>
#include <string_view>

namespace airv::settings {

inline constexpr const char* kSettingsFileName = "airvantis.tmp";

struct Settings {
    unsigned Language = 0;      // always 0 after reading
    unsigned NumberFormat = 0;  // 0 point, 1 comma
};

struct ParsedSettings {
    Settings settings;
    bool rewrite = false;  // the content was missing or malformed: write "00" CR LF
};

// Takes the last line of the content (lines end at LF, CR LF or CR).
ParsedSettings ParseSettings(std::string_view content);
// "0", the number-format digit, CR LF.
std::string SettingsContent(unsigned numberFormat);

// File operations on <folder>/airvantis.tmp. ReadSettingsFile repairs the
// file when needed; a failed write is reported, never fatal.
Settings ReadSettingsFile(const std::filesystem::path& folder);
bool WriteSettings(const std::filesystem::path& folder, unsigned numberFormat);

}  // namespace airv::settings
