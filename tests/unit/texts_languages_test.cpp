/*
 * Checks the language lookup of the texts code: how a locale name maps to one of the six
 * languages, how the desktop language is picked from the locale variables in gettext's order, and
 * the code, native name and Qt locale each language index carries. Each test walks a table of
 * cases and reports the failing case's locale or name.
 */
#include <gtest/gtest.h>

#include "texts/languages.h"

namespace airv::texts {
namespace {

TEST(Languages, LocaleNamesAndLanguageEntries) {
    const struct {
        const char* locale;
        // nullopt means no language matches. A locale maps only when it begins with a known
        // two-letter code, in either case, and then ends or goes on with '_', '.' or '@', so "de"
        // gives German while "deu" and "d" give none.
        std::optional<unsigned> language;
    } cases[] = {
        {"de_DE.UTF-8", kGerman},     {"de_AT@euro", kGerman}, {"de", kGerman},
        {"fr_CA.UTF-8", kFrench},     {"FR_fr", kFrench},      {"it_CH", kItalian},
        {"pt_BR.UTF-8", kPortuguese}, {"pt_PT", kPortuguese},  {"es_MX.utf8", kSpanish},
        {"en_GB.UTF-8", kEnglish},    {"C", std::nullopt},     {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},      {"", std::nullopt},      {"sv_SE.UTF-8", std::nullopt},
        {"deu", std::nullopt},  // three letters are another language's code
        {"d", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(LanguageOfLocale(c.locale), c.language) << c.locale;
}

TEST(Languages, DesktopLanguageFollowsTheLocaleVariablesAsGettextDoes) {
    const struct {
        const char* name;
        // The fields run LANGUAGE, LC_ALL, LC_MESSAGES, LANG. Null is unset, and an empty value
        // counts as unset too.
        LocaleVariables variables;
        unsigned language;
    } cases[] = {
        {"nothing set", {}, kEnglish},
        {"LANG", {nullptr, nullptr, nullptr, "de_DE.UTF-8"}, kGerman},
        {"LC_MESSAGES before LANG", {nullptr, nullptr, "fr_FR.UTF-8", "de_DE.UTF-8"}, kFrench},
        {"LC_ALL before both", {nullptr, "it_IT.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"}, kItalian},
        {"empty LC_ALL is unset", {nullptr, "", nullptr, "es_ES.UTF-8"}, kSpanish},
        {"LANGUAGE before the locale", {"fr", nullptr, nullptr, "de_DE.UTF-8"}, kFrench},
        {"first of LANGUAGE that is one of six",
         {"sv:nb:pt_BR:de", nullptr, nullptr, "sv_SE.UTF-8"},
         kPortuguese},
        {"LANGUAGE without one of six", {"sv:nb", nullptr, nullptr, "de_DE.UTF-8"}, kGerman},
        {"empty LANGUAGE entries", {"::es", nullptr, nullptr, "de_DE.UTF-8"}, kSpanish},
        {"C locale ignores LANGUAGE", {"de", nullptr, nullptr, "C"}, kEnglish},
        {"C.UTF-8 ignores LANGUAGE", {"de", "C.UTF-8", nullptr, "fr_FR.UTF-8"}, kEnglish},
        {"LANGUAGE alone ignored", {"de", nullptr, nullptr, nullptr}, kEnglish},
        {"a locale of none of six", {nullptr, nullptr, nullptr, "ja_JP.UTF-8"}, kEnglish},
        {"English named first", {"en:de", nullptr, nullptr, "de_DE.UTF-8"}, kEnglish},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopLanguage(c.variables), c.language) << c.name;
}

TEST(Languages, NamesCodesAndQtLocales) {
    // The arrays follow the language index order, so index 4 is Portuguese, whose Qt locale is
    // pt_BR.
    const char* codes[kLanguageCount] = {"en", "fr", "de", "it", "pt", "es"};
    const char* names[kLanguageCount] = {"English",  "Français",  "Deutsch",
                                         "Italiano", "Português", "Español"};
    const char* qt[kLanguageCount] = {"en", "fr", "de", "it", "pt_BR", "es"};
    for (unsigned i = 0; i < static_cast<unsigned>(kLanguageCount); ++i) {
        EXPECT_STREQ(InfoOf(i).code, codes[i]);
        EXPECT_STREQ(InfoOf(i).nativeName, names[i]);
        EXPECT_STREQ(InfoOf(i).qtLocale, qt[i]);
        EXPECT_EQ(LanguageOfLocale(codes[i]), i);
    }
    // An index past the table reads element zero, English.
    EXPECT_STREQ(InfoOf(kLanguageCount).code, "en");
}

}  // namespace
}  // namespace airv::texts
