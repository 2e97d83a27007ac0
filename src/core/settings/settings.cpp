#include "settings/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/regular_file.h"
#include "files/whole_io.h"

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
    if (line.size() < 2 || line.size() > kLongestLastLine || !IsDigit(line[0]) ||
        !IsDigit(line[1])) {
        parsed.rewrite = true;
        return parsed;
    }
    // A number-format digit above 1 counts as 0; a language digit that
    // names no language follows the desktop.
    parsed.settings.NumberFormat = line[1] == '1' ? 1 : 0;
    const unsigned digit = static_cast<unsigned>(line[0] - '0');
    if (digit >= 1 && digit <= kLanguagesInFile) parsed.settings.Language = digit - 1;
    return parsed;
}

std::string SettingsContent(const Settings& settings) {
    std::string content = "00\r\n";
    if (settings.Language && *settings.Language < kLanguagesInFile)
        content[0] = static_cast<char>('1' + *settings.Language);
    if (settings.NumberFormat == 1) content[1] = '1';
    return content;
}

std::optional<ParsedSettings> ParseSettingsAt(std::uint64_t size, const ReadAt& readAt,
                                              std::size_t blockSize) {
    if (blockSize == 0) blockSize = 1;
    char c = 0;
    const auto byteAt = [&](std::uint64_t pos) { return readAt(pos, &c, 1) == 1; };
    // A terminator at the very end closes the last line (CR LF counts once).
    std::uint64_t end = size;
    if (end > 0) {
        if (!byteAt(end - 1)) return std::nullopt;
        if (c == '\n') {
            --end;
            if (end > 0) {
                if (!byteAt(end - 1)) return std::nullopt;
                if (c == '\r') --end;
            }
        } else if (c == '\r') {
            --end;
        }
    }
    // Back to the terminator before the last line, no further than a line
    // of kLongestLastLine needs.
    const std::uint64_t lowest = end > kLongestLastLine ? end - kLongestLastLine - 1 : 0;
    std::uint64_t start = 0;
    std::string block(blockSize, '\0');
    for (std::uint64_t pos = end; pos > lowest;) {
        const std::size_t length =
            static_cast<std::size_t>(std::min<std::uint64_t>(blockSize, pos - lowest));
        const std::uint64_t from = pos - length;
        if (readAt(from, block.data(), length) != length) return std::nullopt;
        const std::string_view seen(block.data(), length);
        const auto hit = seen.find_last_of("\r\n");
        if (hit != std::string_view::npos) {
            start = from + hit + 1;
            break;
        }
        pos = from;
    }
    // No terminator within reach (start stayed 0): the line is too long for
    // settings.
    if (end - start > kLongestLastLine) {
        ParsedSettings tooLong;
        tooLong.rewrite = true;
        return tooLong;
    }
    std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(2, end - start)), '\0');
    if (!head.empty() && readAt(start, head.data(), head.size()) != head.size())
        return std::nullopt;
    return ParseSettings(head);
}

Settings ReadSettingsFile(const std::filesystem::path& folder, std::string* problem) {
    const std::filesystem::path path = folder / kSettingsFileName;
    const files::Opened file = files::OpenRegularForReading(path.string());
    if (!file.Ok()) {
        if (file.error == 0) {
            // Not a regular file: reading could hang (a FIFO) and replacing
            // it is not ours to do.
            if (problem) *problem = file.problem;
            return {};
        }
        WriteSettings(folder, Settings{});
        return {};
    }
    struct stat st {};
    std::optional<ParsedSettings> parsed;
    if (::fstat(file.fd, &st) == 0) {
        parsed =
            ParseSettingsAt(static_cast<std::uint64_t>(st.st_size),
                            [fd = file.fd](std::uint64_t offset, char* buffer, std::size_t length) {
                                return files::ReadAt(fd, offset, buffer, length);
                            });
    }
    ::close(file.fd);
    if (!parsed) {
        WriteSettings(folder, Settings{});
        return {};
    }
    // A failed repair leaves the defaults in force; start-up goes on.
    if (parsed->rewrite) WriteSettings(folder, Settings{});
    return parsed->settings;
}

bool WriteSettings(const std::filesystem::path& folder, const Settings& settings) {
    const std::string content = SettingsContent(settings);
    const files::Opened file =
        files::OpenRegularForWriting((folder / kSettingsFileName).string(), true);
    if (!file.Ok()) return false;
    bool ok = files::WriteAll(file.fd, content);
    if (::close(file.fd) != 0) ok = false;
    return ok;
}

}  // namespace airv::settings
