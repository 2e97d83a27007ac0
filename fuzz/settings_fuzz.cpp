// The settings rule on any content: reading the file from its end, in any
// block size, gives what the whole content gives, only 0 or 1 comes out as
// the number format and no language outside the table; what is written back
// reads as what was read.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "settings/settings.h"

using namespace airv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::size_t block = 1 + in.Byte() % 64;
    const std::string content(in.Rest());
    const settings::ParsedSettings whole = settings::ParseSettings(content);
    fuzz::Check(whole.settings.NumberFormat <= 1, "number format range");
    fuzz::Check(!whole.settings.Language || *whole.settings.Language < settings::kLanguagesInFile,
                "language range");
    if (!whole.rewrite) {
        const settings::ParsedSettings again =
            settings::ParseSettings(settings::SettingsContent(whole.settings));
        fuzz::Check(!again.rewrite && again.settings.Language == whole.settings.Language &&
                        again.settings.NumberFormat == whole.settings.NumberFormat,
                    "written settings read back differently");
    }
    std::uint64_t readBytes = 0;
    const auto tail = settings::ParseSettingsAt(
        content.size(),
        [&](std::uint64_t offset, char* out, std::size_t length) -> std::size_t {
            if (offset >= content.size()) return 0;
            const std::size_t n = std::min<std::size_t>(length, content.size() - offset);
            std::memcpy(out, content.data() + offset, n);
            readBytes += n;
            return n;
        },
        block);
    fuzz::Check(tail.has_value(), "a full read failed");
    fuzz::Check(tail->rewrite == whole.rewrite, "rewrite differs");
    fuzz::Check(tail->settings.NumberFormat == whole.settings.NumberFormat, "format differs");
    fuzz::Check(tail->settings.Language == whole.settings.Language, "language differs");
    // The last line plus one block and a few bytes, no more.
    const std::size_t lastBreak =
        content.find_last_of("\r\n", content.size() > 2 ? content.size() - 3 : 0);
    const std::size_t lastLine =
        lastBreak == std::string::npos ? content.size() : content.size() - lastBreak;
    fuzz::Check(readBytes <= lastLine + block + 4, "read more than the last line needs");
    return 0;
}
