// The desktop's language from any locale variables: always one of the six,
// and always one that an entry of LANGUAGE or the messages locale names, or
// English; a locale name's language is the one its first two letters name.
#include <cctype>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "texts/languages.h"

using namespace airv;

namespace {

// The languages a LANGUAGE list names, as a bit set.
unsigned Named(std::string_view list) {
    unsigned named = 0;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        if (const auto language = texts::LanguageOfLocale(list.substr(0, colon)))
            named |= 1u << *language;
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return named;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const unsigned set = in.Byte();
    std::string values[4];
    for (std::string& value : values) {
        const std::string_view bytes = in.Bytes(in.Byte() % 48);
        // As the environment holds it: up to the first NUL.
        value.assign(bytes.substr(0, bytes.find('\0')));
    }
    const char* value[4];
    for (int i = 0; i < 4; ++i) value[i] = (set >> i & 1) != 0 ? values[i].c_str() : nullptr;
    const texts::LocaleVariables variables{value[0], value[1], value[2], value[3]};

    const unsigned language = texts::DesktopLanguage(variables);
    fuzz::Check(language < static_cast<unsigned>(texts::kLanguageCount), "outside the table");
    unsigned possible = 1u << texts::kEnglish;
    for (const char* locale : {value[1], value[2], value[3]})
        if (locale != nullptr) possible |= Named(locale);
    if (value[0] != nullptr) possible |= Named(value[0]);
    fuzz::Check((possible >> language & 1) != 0, "a language nothing named");

    for (const std::string& locale : values) {
        const auto named = texts::LanguageOfLocale(locale);
        if (!named) continue;
        const char* code = texts::InfoOf(*named).code;
        fuzz::Check(locale.size() >= 2 &&
                        std::tolower(static_cast<unsigned char>(locale[0])) == code[0] &&
                        std::tolower(static_cast<unsigned char>(locale[1])) == code[1],
                    "a language its name does not begin with");
    }
    return 0;
}
