/*
 * Maps locale settings to one of the program's six languages, reading the environment the way
 * gettext does. Each locale name is cut to its two-letter language and matched against the table
 * without regard to case.
 */
#include "texts/languages.h"

#include <cstdlib>

namespace airv::texts {

namespace {

// Must stay in the order of kEnglish..kSpanish, since InfoOf and LanguageOfLocale's result index
// it by that number.
constexpr LanguageInfo kLanguages[kLanguageCount] = {
    {"en", "English", "en"},  {"fr", "Fran\u00E7ais", "fr"},     {"de", "Deutsch", "de"},
    {"it", "Italiano", "it"}, {"pt", "Portugu\u00EAs", "pt_BR"}, {"es", "Espa\u00F1ol", "es"},
};

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view Set(const char* value) {
    return value != nullptr ? std::string_view(value) : std::string_view();
}

bool IsCLocale(std::string_view locale) {
    // "C.UTF-8" is the C locale with another code set.
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    return name.empty() || name == "C" || name == "POSIX";
}

}  // namespace

const LanguageInfo& InfoOf(unsigned language) {
    return kLanguages[language < static_cast<unsigned>(kLanguageCount) ? language : 0];
}

std::optional<unsigned> LanguageOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const std::string_view name = locale.substr(0, locale.find_first_of("_.@-"));
    if (name.size() != 2) return std::nullopt;
    const char code[2] = {Lower(name[0]), Lower(name[1])};
    for (unsigned i = 0; i < static_cast<unsigned>(kLanguageCount); ++i)
        if (kLanguages[i].code[0] == code[0] && kLanguages[i].code[1] == code[1]) return i;
    return std::nullopt;
}

LocaleVariables LocaleVariablesFromEnvironment() {
    return {std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
            std::getenv("LANG")};
}

unsigned DesktopLanguage(const LocaleVariables& variables) {
    std::string_view messages;
    // A variable set to an empty string is passed over like an unset one.
    for (const char* value : {variables.lcAll, variables.lcMessages, variables.lang}) {
        messages = Set(value);
        if (!messages.empty()) break;
    }
    if (IsCLocale(messages)) return kEnglish;
    std::string_view list = Set(variables.language);
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        if (const auto language = LanguageOfLocale(list.substr(0, colon))) return *language;
        // An empty entry, as in "fr::de", names nothing and is skipped.
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return LanguageOfLocale(messages).value_or(kEnglish);
}

}  // namespace airv::texts
