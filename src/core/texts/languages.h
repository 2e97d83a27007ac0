#pragma once
// The six languages of the program and of its manuals, numbered as the string
// table's elements, and how a desktop's locale settings name one of them.
#include <optional>
#include <string_view>

namespace airv::texts {

inline constexpr unsigned kEnglish = 0;
inline constexpr unsigned kFrench = 1;
inline constexpr unsigned kGerman = 2;
inline constexpr unsigned kItalian = 3;
inline constexpr unsigned kPortuguese = 4;
inline constexpr unsigned kSpanish = 5;
inline constexpr int kLanguageCount = 6;

struct LanguageInfo {
    const char* code;        // ISO 639-1: "en", "fr", ...
    const char* nativeName;  // as its speakers write it: "Deutsch"
    // The locale of Qt's own translations for it ("pt_BR": the manual is
    // Brazilian Portuguese, and Qt's Portuguese is Brazilian).
    const char* qtLocale;
};

// Language 0 for a number outside the table.
const LanguageInfo& InfoOf(unsigned language);

// The language a locale name or a LANGUAGE entry names ("de_DE.UTF-8",
// "pt_BR", "fr"); nothing for "C", "POSIX", an empty name or a language
// the table does not have.
std::optional<unsigned> LanguageOfLocale(std::string_view locale);

// The locale variables as the environment holds them; null where unset.
struct LocaleVariables {
    const char* language = nullptr;    // LANGUAGE: a colon-separated priority list
    const char* lcAll = nullptr;       // LC_ALL
    const char* lcMessages = nullptr;  // LC_MESSAGES
    const char* lang = nullptr;        // LANG
};
LocaleVariables LocaleVariablesFromEnvironment();

// The language of the desktop, read as gettext reads it: the messages locale
// is the first set of LC_ALL, LC_MESSAGES and LANG; while it is the "C" or
// "POSIX" locale (or none is set) the program is English and LANGUAGE is not
// consulted. Otherwise the entries of LANGUAGE in order, then the messages
// locale: the first that names one of the six. English when none does.
unsigned DesktopLanguage(const LocaleVariables& variables);

}  // namespace airv::texts
