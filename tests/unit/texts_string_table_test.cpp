#include <set>
#include <string>

#include <gtest/gtest.h>

#include "texts/string_table.h"

namespace airv::texts {
namespace {

TEST(StringTableTest, ExactTexts) {
    const struct {
        Str key;
        const char* name;
        const char* text;
    } cases[] = {
        {Str::StrAlarmUnit, "StrAlarmUnit", "Alarm Unit"},
        {Str::StrCarbonDioxide, "StrCarbonDioxide", "Carbon Dioxide (ppm)"},
        {Str::StrNos, "StrNos", "No.s"},
        {Str::StroC, "StroC",
         "\xC2\xB0"
         "C"},
        {Str::StrDewoF, "StrDewoF",
         "Dew\xC2\xB0"
         "F"},
        {Str::StrWetoC, "StrWetoC",
         "Wet\xC2\xB0"
         "C"},
        {Str::StrRH, "StrRH", "RH%"},
        {Str::StrSaveErrMessage, "StrSaveErrMessage",
         "Aready in recording mode, close it and try again !"},
        {Str::StrRecordsCompleted, "StrRecordsCompleted", " Records Completed"},
        {Str::StrCapacity, "StrCapacity", "Capacity : 128 K"},
        {Str::StrIntv, "StrIntv", "Intv."},
        {Str::StrCOM, "StrCOM", "COM "},
        {Str::StrNoCOM, "StrNoCOM", "No COM"},
        {Str::StrDeviceErrMessage, "StrDeviceErrMessage", "No device available !"},
        {Str::StrSDMssage, "StrSDMssage", "No Data in Memory!"},
        {Str::StrInputMessage1, "StrInputMessage1", "Enter the SAMPLING TIME in seconds"},
        {Str::StrLimitMessage, "StrLimitMessage", ", try again!"},
        {Str::StrCelFar, "StrCelFar", "Cel Far"},
        {Str::StrUNDER, "StrUNDER", "UNDER"},
        {Str::StrOVER, "StrOVER", "OVER"},
        {Str::StrRecordingMode, "StrRecordingMode", "Recording Mode!"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(KeyName(c.key), c.name);
        EXPECT_EQ(Text(c.key, kEnglish), c.text) << c.name;
    }
}

// What a translation must keep: every key, and in each text the values'
// places. A language that lacks a text, or drops or adds a %n, is listed here.
TEST(StringTableTest, EveryLanguageHasEveryKeyWithTheSamePlaceholders) {
    for (unsigned language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(language);
        std::string lacking;
        for (Str key : KeysLackingIn(language)) lacking += std::string(KeyName(key)) + " ";
        EXPECT_EQ(lacking, "");
        for (int i = 0; i < kStringKeyCount; ++i)
            EXPECT_FALSE(Text(static_cast<Str>(i), language).empty())
                << KeyName(static_cast<Str>(i));
    }
}

TEST(StringTableTest, PlaceholdersAreTheDigitsAfterPercentInRisingOrder) {
    const struct {
        const char* text;
        const char* digits;
    } cases[] = {
        {"No COM", ""},
        {"%1 of %2", "12"},
        {"%2 sur %1", "12"},  // a translation may move them
        {"%1 and %1 again", "11"},
        {"%RH", ""},         // a percent sign before a letter
        {"100%% sure", ""},  // an escaped percent sign
        {"50%%1", ""},       // ... followed by a digit
        {"ends with %", ""},
        {"%3, %1, %2", "123"},
    };
    for (const auto& c : cases) EXPECT_EQ(Placeholders(c.text), c.digits) << c.text;
    // What KeysLackingIn compares: a text that dropped a value differs.
    EXPECT_NE(Placeholders("The list could not be saved to\n%1"),
              Placeholders("The list could not be saved"));
}

TEST(StringTableTest, KeysHaveUniqueNamesAndTheDesignsKeysComeFirst) {
    EXPECT_EQ(kDesignKeyCount, 61);
    std::set<std::string> names;
    for (int i = 0; i < kStringKeyCount; ++i) {
        const std::string name = KeyName(static_cast<Str>(i));
        EXPECT_EQ(name.rfind("Str", 0), 0u) << i;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kStringKeyCount));
    EXPECT_STREQ(KeyName(static_cast<Str>(kDesignKeyCount - 1)), "StrRecordingMode");
    EXPECT_STREQ(KeyName(static_cast<Str>(kStringKeyCount)), "");
}

// The chosen language is the one holder every lookup without a language reads.
TEST(StringTableTest, ChosenLanguageIsWhatLookupsRead) {
    EXPECT_EQ(ChosenLanguage(), 0u);
    ChooseLanguage(1);
    EXPECT_EQ(ChosenLanguage(), 1u);
    EXPECT_EQ(&Text(Str::StrNoCOM), &Text(Str::StrNoCOM, 1));
    ChooseLanguage(7);  // outside the table
    EXPECT_EQ(ChosenLanguage(), 0u);
    EXPECT_EQ(&Text(Str::StrNoCOM), &Text(Str::StrNoCOM, 0));
    ChooseLanguage(0);
}

// The texts that were written into the windows and messages keep their bytes.
TEST(StringTableTest, AddedTextsAreTheEnglishTheProgramShowed) {
    const struct {
        Str key;
        const char* text;
    } cases[] = {
        {Str::StrProgramTitle, "Airvantis"},
        {Str::StrCOMPort, "COM Port"},
        {Str::StrChangeNumberFormat, "change number format "},
        {Str::StrPlotDataFile, "Plot Data/File "},
        {Str::StrPointFormat, "for countries using \".\" as a decimal separator"},
        {Str::StrSamplingTimeBounds, "(1 <= t <= 86400 ) "},
        {Str::StrCancel, "Cancel"},
        {Str::StrNoPrinterPdf, "No printer is set up; the printout was saved as\n%1"},
        {Str::StrLoggerBroken,
         "The meter sent data that does not fit its logger announcement, so the logger transfer "
         "was stopped."},
        {Str::StrLoggerSetIncomplete,
         " Set %1 is incomplete: %2 of %3 records arrived; they can be listed."},
        {Str::StrContinuationNotCreated,
         "The continuation file could not be created:\n%1\nThe recording has stopped after %2 "
         "records."},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(c.key, 0), c.text) << KeyName(c.key);
}

TEST(StringTableTest, GridHeadings) {
    const char* headings[10] = {"No.s",
                                "Time",
                                "ppm",
                                "\xC2\xB0"
                                "C",
                                "Dew\xC2\xB0"
                                "C",
                                "Wet\xC2\xB0"
                                "C",
                                "RH%",
                                "\xC2\xB0"
                                "F",
                                "Dew\xC2\xB0"
                                "F",
                                "Wet\xC2\xB0"
                                "F"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Text(kGridHeadingKeys[i], 0), headings[i]) << i;
}

TEST(StringTableTest, LanguageOutsideTheTableReadsElementZero) {
    EXPECT_EQ(Text(Str::StrOK, 7), "OK");
}

}  // namespace
}  // namespace airv::texts

namespace airv::texts {
namespace {

// What may read the same in a translation as in English: units, symbols,
// names and numbers, and the few words the language shares.
bool SameAsEnglishAllowed(Str key, unsigned language) {
    switch (key) {
        case Str::StrOK:
        case Str::StrCelsius:
        case Str::StrFahrenheit:
        case Str::Strppm:
        case Str::StroC:
        case Str::StroF:
        case Str::StrCOM:
        case Str::StrCO2ppm:
        case Str::StrPanelCO2:
        case Str::StrProgramTitle:
        case Str::StrSamplingTimeBounds:
            return true;
        case Str::StrMin:
        case Str::StrMax:
            // Portuguese and Spanish write "Mín" and "Máx".
            return language != kPortuguese && language != kSpanish;
        case Str::StrAlarm:
            return language == kGerman;
        default:
            return false;
    }
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Every translation is a translation: not empty, not the English left in
// place (but for the allowed), and keeping what the program joins or lays
// out around it: a leading blank (texts that follow a number or a sentence),
// the trailing blank of "COM ", the line breaks before a path, the
// subscript markup.
TEST(StringTableTest, EveryTranslationIsWrittenAndKeepsItsJoins) {
    for (unsigned language = 1; language < static_cast<unsigned>(kLanguageCount); ++language) {
        SCOPED_TRACE(InfoOf(language).code);
        for (int i = 0; i < kStringKeyCount; ++i) {
            const Str key = static_cast<Str>(i);
            const std::string& english = Text(key, kEnglish);
            const std::string& text = Text(key, language);
            SCOPED_TRACE(KeyName(key));
            ASSERT_FALSE(text.empty());
            if (!SameAsEnglishAllowed(key, language)) {
                EXPECT_NE(text, english);
            }
            EXPECT_EQ(text.front() == ' ', english.front() == ' ');
            EXPECT_EQ(Count(text, "\n"), Count(english, "\n"));
            EXPECT_EQ(Count(text, "<sub>"), Count(english, "<sub>"));
            EXPECT_EQ(Count(text, "</sub>"), Count(english, "</sub>"));
        }
        EXPECT_EQ(Text(Str::StrCOM, language).back(), ' ');
    }
}

// The allowed sameness is no loophole: each allowed key is listed for a
// reason that holds in that language.
TEST(StringTableTest, AllowedSamenessIsRealSameness) {
    for (unsigned language = 1; language < static_cast<unsigned>(kLanguageCount); ++language) {
        for (int i = 0; i < kStringKeyCount; ++i) {
            const Str key = static_cast<Str>(i);
            if (SameAsEnglishAllowed(key, language)) {
                EXPECT_EQ(Text(key, language), Text(key, kEnglish))
                    << InfoOf(language).code << " " << KeyName(key);
            }
        }
    }
}

TEST(StringTableTest, SpotChecksOfEachLanguage) {
    const struct {
        Str key;
        unsigned language;
        const char* text;
    } cases[] = {
        {Str::StrDeviceErrMessage, kFrench, "Aucun appareil disponible !"},
        {Str::StrDeviceErrMessage, kGerman, "Kein Gerät verfügbar!"},
        {Str::StrDeviceErrMessage, kItalian, "Nessuno strumento disponibile!"},
        {Str::StrDeviceErrMessage, kPortuguese, "Nenhum medidor disponível!"},
        {Str::StrDeviceErrMessage, kSpanish, "¡No hay ningún medidor disponible!"},
        {Str::StrRealTimeList, kGerman, "Echtzeitliste"},
        {Str::StrRealTimeGraph, kFrench, "Graphique en temps réel"},
        {Str::StrRecordsCompleted, kGerman, " Datensätze fertig"},
        {Str::StrSetListedPart, kFrench, " (%1 enregistrements sur %2, %3 manquants)"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(c.key, c.language), c.text) << KeyName(c.key);
}

}  // namespace
}  // namespace airv::texts
