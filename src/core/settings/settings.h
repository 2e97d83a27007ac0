#pragma once
// The two-digit settings file: language digit, number-format digit, CR LF.
// The language digit is 0 where the language follows the desktop's locale
// (every version before the Language choice wrote 0 and ignored the digit),
// 1 to 6 for languages 0 to 5 chosen in the program. A reader that knows only
// the number format reads such a file unchanged.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace airv::settings {

inline constexpr const char* kSettingsFileName = "airvantis.tmp";

struct Settings {
    // The language chosen in the program (a string table element, 0 to 5);
    // nothing: the desktop's.
    std::optional<unsigned> Language;
    unsigned NumberFormat = 0;  // 0 point, 1 comma
};

// The languages the digit can name.
inline constexpr unsigned kLanguagesInFile = 6;

struct ParsedSettings {
    Settings settings;
    bool rewrite = false;  // the content was missing or malformed: write "00" CR LF
};

// The settings file holds one short line; a last line longer than this is
// not settings but something else under that name (and would take a search
// through the whole file for its start).
inline constexpr std::size_t kLongestLastLine = 4096;

// Takes the last line of the content (lines end at LF, CR LF or CR); one
// longer than kLongestLastLine counts as malformed.
ParsedSettings ParseSettings(std::string_view content);
// The same rule on a file of `size` bytes read through `readAt` (offset,
// buffer, length -> bytes read): only the end of the file back to the start
// of its last line is read, at most kLongestLastLine and a few bytes, and of
// that line only its first two characters, in blocks of `blockSize`. nullopt
// when a read comes up short.
using ReadAt = std::function<std::size_t(std::uint64_t offset, char* buffer, std::size_t length)>;
std::optional<ParsedSettings> ParseSettingsAt(std::uint64_t size, const ReadAt& readAt,
                                              std::size_t blockSize = 4096);
// The language digit, the number-format digit, CR LF.
std::string SettingsContent(const Settings& settings);

// File operations on <folder>/airvantis.tmp. ReadSettingsFile repairs the
// file when needed; a failed write is reported, never fatal. Something other
// than a regular file under that name (a FIFO, a folder) is neither read nor
// replaced: the defaults hold and `problem` (if given) says why.
Settings ReadSettingsFile(const std::filesystem::path& folder, std::string* problem = nullptr);
bool WriteSettings(const std::filesystem::path& folder, const Settings& settings);

}  // namespace airv::settings
