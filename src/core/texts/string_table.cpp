/*
 * Holds every user-visible text of the program in six languages and hands them out by key. The
 * English texts and the key names sit in one table whose order must match Str. The translation
 * lists fill one column per language, and on first use both are merged into a table of strings
 * where any text a language lacks falls back to English. Text() reads that table for the language
 * set through ChooseLanguage, which is kept in an atomic. KeysLackingIn compares each translation
 * with English by its placeholders, to list the texts that are still missing or mismatched.
 */
#include "texts/string_table.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <span>

#include "texts/translations/translations.h"

namespace airv::texts {

namespace {

// One row of the English table: the key, the key's name as text for KeyName, and the English text,
// which is also the fallback for every other language.
struct Entry {
    Str key;
    const char* name;
    const char* english;
};

// In the order the table is filled; the texts are shown exactly as written,
// blanks and spelling included.
constexpr Entry kEntries[] = {
    {Str::StrAlarmUnit, "StrAlarmUnit", "Alarm Unit"},
    {Str::StrCelsius, "StrCelsius", "Celsius"},
    {Str::StrFahrenheit, "StrFahrenheit", "Fahrenheit"},
    {Str::StrAlarmFunction, "StrAlarmFunction", "Alarm Function"},
    {Str::StrTemperature, "StrTemperature", "Temperature"},
    {Str::StrHumidity, "StrHumidity", "Humidity"},
    {Str::StrDew, "StrDew", "Dew"},
    {Str::StrWet, "StrWet", "Wet"},
    {Str::StrCarbonDioxide, "StrCarbonDioxide", "Carbon Dioxide (ppm)"},
    {Str::StrHigh, "StrHigh", "High"},
    {Str::StrLow, "StrLow", "Low"},
    {Str::StrOK, "StrOK", "OK"},
    {Str::StrNos, "StrNos", "No.s"},
    {Str::StrTime, "StrTime", "Time"},
    {Str::Strppm, "Strppm", "ppm"},
    {Str::StroC, "StroC", "\u00B0C"},
    {Str::StrDewoC, "StrDewoC", "Dew\u00B0C"},
    {Str::StrWetoC, "StrWetoC", "Wet\u00B0C"},
    {Str::StrRH, "StrRH", "RH%"},
    {Str::StroF, "StroF", "\u00B0F"},
    {Str::StrDewoF, "StrDewoF", "Dew\u00B0F"},
    {Str::StrWetoF, "StrWetoF", "Wet\u00B0F"},
    {Str::StrSaveErrMessage, "StrSaveErrMessage",
     "Aready in recording mode, close it and try again !"},
    {Str::StrSaveAs, "StrSaveAs", "Save As"},
    {Str::StrPlot, "StrPlot", "Plot"},
    {Str::StrPrint, "StrPrint", "Print"},
    {Str::StrRecordsCompleted, "StrRecordsCompleted", " Records Completed"},
    {Str::StrLimit, "StrLimit", "Limit"},
    {Str::StrCapacity, "StrCapacity", "Capacity : 128 K"},
    {Str::StrUnused, "StrUnused", "Unused"},
    {Str::StrUsed, "StrUsed", "Used"},
    {Str::StrSet, "StrSet", "Set"},
    {Str::StrRecords, "StrRecords", "Records"},
    {Str::StrIntv, "StrIntv", "Intv."},
    {Str::StrCOM, "StrCOM", "COM "},
    {Str::StrNoCOM, "StrNoCOM", "No COM"},
    {Str::StrRec, "StrRec", "Rec"},
    {Str::StrDeviceErrMessage, "StrDeviceErrMessage", "No device available !"},
    {Str::StrSDMssage, "StrSDMssage", "No Data in Memory!"},
    {Str::StrStopRecording, "StrStopRecording", "Stop Recording"},
    {Str::StrOpenErrMessage, "StrOpenErrMessage", "Please stop recording!"},
    {Str::StrInputMessage1, "StrInputMessage1", "Enter the SAMPLING TIME in seconds"},
    {Str::StrInputMessage2, "StrInputMessage2", "Input Sampling Time"},
    {Str::StrCO2ppm, "StrCO2ppm", "CO2 ppm"},
    {Str::StrMin, "StrMin", "Min"},
    {Str::StrMax, "StrMax", "Max"},
    {Str::StrFrom, "StrFrom", "From"},
    {Str::StrTo, "StrTo", "To"},
    {Str::StrLimitMessage, "StrLimitMessage", ", try again!"},
    {Str::StrCounts, "StrCounts", "Counts"},
    {Str::StrPCSamplingRate, "StrPCSamplingRate", "PC Sampling Rate"},
    {Str::StrMeterSamplingRate, "StrMeterSamplingRate", "Meter Sampling Rate"},
    {Str::StrOpenFile, "StrOpenFile", "Open File"},
    {Str::StrListDisplay, "StrListDisplay", "List Display"},
    {Str::StrGraphicDisplay, "StrGraphicDisplay", "Graphic Display"},
    {Str::StrPCSampling, "StrPCSampling", "PC Sampling"},
    {Str::StrCelFar, "StrCelFar", "Cel Far"},
    {Str::StrAlarm, "StrAlarm", "Alarm"},
    {Str::StrUNDER, "StrUNDER", "UNDER"},
    {Str::StrOVER, "StrOVER", "OVER"},
    {Str::StrRecordingMode, "StrRecordingMode", "Recording Mode!"},
    // Added to the design's keys.
    {Str::StrProgramTitle, "StrProgramTitle", "Airvantis"},
    {Str::StrCOMPort, "StrCOMPort", "COM Port"},
    {Str::StrMeterName, "StrMeterName", "NDIR CO<sub>2</sub> Meter"},
    {Str::StrPanelCO2, "StrPanelCO2", "CO<sub>2</sub>"},
    {Str::StrPanelTemp, "StrPanelTemp", "Temp"},
    {Str::StrPanelRH, "StrPanelRH", "RH"},
    {Str::StrPanelRHUnit, "StrPanelRHUnit", "%RH"},
    {Str::StrDataLogger, "StrDataLogger", "Data Logger"},
    {Str::StrSetMeterTime, "StrSetMeterTime", "Set Meter Time to System Time"},
    {Str::StrEraseDataLogger, "StrEraseDataLogger", "Erase Data Logger"},
    {Str::StrChangeNumberFormat, "StrChangeNumberFormat", "change number format "},
    {Str::StrHelp, "StrHelp", "Help"},
    {Str::StrSave, "StrSave", "Save"},
    {Str::StrRealTimeList, "StrRealTimeList", "Real Time List"},
    {Str::StrFileList, "StrFileList", "File List"},
    {Str::StrDataList, "StrDataList", "Data List"},
    {Str::StrRealTimeGraph, "StrRealTimeGraph", "Real Time Graph"},
    {Str::StrPlotDataFile, "StrPlotDataFile", "Plot Data/File "},
    {Str::StrRealTimeRange, "StrRealTimeRange", "Real Time Range"},
    {Str::StrPlotRange, "StrPlotRange", "Plot Range"},
    {Str::StrNumberFormat, "StrNumberFormat", "Number Format"},
    {Str::StrPointFormat, "StrPointFormat", "for countries using \".\" as a decimal separator"},
    {Str::StrCommaFormat, "StrCommaFormat", "for countries using \",\" as a decimal separator"},
    {Str::StrMemorySize, "StrMemorySize", "Memory Size"},
    {Str::StrCancel, "StrCancel", "Cancel"},
    {Str::StrManualEnglish, "StrManualEnglish", "English"},
    {Str::StrManualFrench, "StrManualFrench", "French"},
    {Str::StrManualGerman, "StrManualGerman", "German"},
    {Str::StrManualItalian, "StrManualItalian", "Italian"},
    {Str::StrManualPortuguese, "StrManualPortuguese", "Portuguese"},
    {Str::StrManualSpanish, "StrManualSpanish", "Spanish"},
    {Str::StrDataFilesFilter, "StrDataFilesFilter", "Data Files (*.arvd)"},
    {Str::StrAllFilesFilter, "StrAllFilesFilter", "All Files (*)"},
    {Str::StrSamplingTimeBounds, "StrSamplingTimeBounds", "(1 <= t <= 86400 ) "},
    {Str::StrSettingsNotRead, "StrSettingsNotRead", "%1; the settings are not read or saved"},
    {Str::StrNumberFormatNotSaved, "StrNumberFormatNotSaved",
     "The number format could not be saved to %1; it applies until the program ends."},
    {Str::StrInvalidSettings, "StrInvalidSettings", "Invalid settings, try again!"},
    {Str::StrNoPrinterPdf, "StrNoPrinterPdf",
     "No printer is set up; the printout was saved as\n%1"},
    {Str::StrListNotSaved, "StrListNotSaved", "The list could not be saved to\n%1"},
    {Str::StrRealTimeListNotSaved, "StrRealTimeListNotSaved",
     "The real-time list could not be saved to\n%1\nThe list is kept open with all its rows."},
    {Str::StrListNotPrinted, "StrListNotPrinted", "The list could not be printed."},
    {Str::StrDataFileNotCreated, "StrDataFileNotCreated",
     "The data file could not be created:\n%1"},
    {Str::StrContinuationNotCreated, "StrContinuationNotCreated",
     "The continuation file could not be created:\n%1\nThe recording has stopped after %2 "
     "records."},
    {Str::StrDataFileNotWritten, "StrDataFileNotWritten",
     "The data file could not be written:\n%1\nThe recording has stopped after %2 records."},
    {Str::StrSetIncompleteNote, "StrSetIncompleteNote", "Incomplete: %1 of %2 records arrived"},
    {Str::StrSetListedPart, "StrSetListedPart", " (%1 of %2 records, %3 missing)"},
    {Str::StrLoggerLinkLost, "StrLoggerLinkLost",
     "The meter was disconnected during the logger transfer."},
    {Str::StrLoggerBroken, "StrLoggerBroken",
     "The meter sent data that does not fit its logger announcement, so the logger transfer was "
     "stopped."},
    {Str::StrLoggerCancelled, "StrLoggerCancelled", "The logger transfer was cancelled."},
    {Str::StrLoggerStalled, "StrLoggerStalled",
     "The meter stopped sending during the logger transfer."},
    {Str::StrLoggerSetsArrived, "StrLoggerSetsArrived",
     " %1 of %2 sets arrived complete, with %3 records."},
    {Str::StrLoggerSetIncomplete, "StrLoggerSetIncomplete",
     " Set %1 is incomplete: %2 of %3 records arrived; they can be listed."},
    {Str::StrLoggerSetMissing, "StrLoggerSetMissing", " Set %1 did not arrive."},
    {Str::StrLanguage, "StrLanguage", "Language"},
    {Str::StrDesktopLanguage, "StrDesktopLanguage", "Desktop language (%1)"},
    {Str::StrLanguageNotSaved, "StrLanguageNotSaved",
     "The language could not be saved to %1; it applies until the program ends."},
    {Str::StrSummary, "StrSummary", "Summary"},
    {Str::StrCopy, "StrCopy", "Copy"},
    {Str::StrSummaryOf, "StrSummaryOf", "Summary: %1"},
    {Str::StrSummaryRecording, "StrSummaryRecording", "Recording %1"},
    {Str::StrSummaryFirst, "StrSummaryFirst", "First"},
    {Str::StrSummaryLast, "StrSummaryLast", "Last"},
    {Str::StrSummaryLength, "StrSummaryLength", "Length"},
    {Str::StrSummaryUntimed, "StrSummaryUntimed", "Without a time"},
    {Str::StrSummaryAt, "StrSummaryAt", "at"},
    {Str::StrSummaryMean, "StrSummaryMean", "Mean"},
    {Str::StrSummaryCounted, "StrSummaryCounted", "Counted"},
    {Str::StrSummaryDay, "StrSummaryDay", "(day %1)"},
    {Str::StrSummaryLimit, "StrSummaryLimit", "Limit"},
    {Str::StrSummaryShare, "StrSummaryShare", "Share"},
    {Str::StrSummaryGuide, "StrSummaryGuide", "Guide value"},
    {Str::StrSummaryThresholds, "StrSummaryThresholds", "CO2 guide values (ppm)"},
    {Str::StrPlotSummaryLine, "StrPlotSummaryLine", "%1: mean %2, max %3"},
    {Str::StrPlotShowSummary, "StrPlotShowSummary", "Summary line"},
    {Str::StrPlotShowThresholds, "StrPlotShowThresholds", "CO2 guide values"},
    {Str::StrCsvLastDate, "StrCsvLastDate", "Date of the last record (yyyy-mm-dd)"},
    {Str::StrCsvFirstDate, "StrCsvFirstDate", "Date of the first record (yyyy-mm-dd)"},
    {Str::StrCsvBadDate, "StrCsvBadDate", "Not a date: %1 (yyyy-mm-dd)"},
    {Str::StrCsvFilesFilter, "StrCsvFilesFilter", "CSV Files (*.csv)"},
};
// One entry per key, so indexing kEntries by a key's number never runs past its end.
static_assert(std::size(kEntries) == kStringKeyCount);

// Checked at compile time: entry i must carry key i, because English(), TheTable() and KeyName
// index kEntries by the key's number, and a row out of place would give a key another key's text.
constexpr bool EntriesInKeyOrder() {
    for (int i = 0; i < kStringKeyCount; ++i)
        if (static_cast<int>(kEntries[i].key) != i) return false;
    return true;
}
static_assert(EntriesInKeyOrder(), "entries must follow the order of Str");

// One language: a text per key, in key order; null where it has none yet.
using Column = std::array<const char*, kStringKeyCount>;

// The English column, filled from kEntries; since every entry has a text, no element of it stays
// null.
Column English() {
    Column column{};
    for (const Entry& entry : kEntries) column[static_cast<std::size_t>(entry.key)] = entry.english;
    return column;
}

// A translation list becomes a column by its keys, so the list may be in any order and may leave
// keys out. A key past the table is ignored, and when a key appears twice the later text wins.
Column ColumnOf(std::span<const translations::Translation> texts) {
    Column column{};
    for (const translations::Translation& t : texts) {
        const auto i = static_cast<std::size_t>(t.key);
        if (i < column.size()) column[i] = t.text;
    }
    return column;
}

// The columns by language, in the order of texts/languages.h.
const std::array<Column, kLanguageCount>& Columns() {
    // A function-local static: it is built on the first call, C++ initializes it only once even
    // when threads race, and it lasts until the program ends.
    static const std::array<Column, kLanguageCount> columns = {
        English(),
        ColumnOf(translations::French()),
        ColumnOf(translations::German()),
        ColumnOf(translations::Italian()),
        ColumnOf(translations::Portuguese()),
        ColumnOf(translations::Spanish()),
    };
    return columns;
}

using Table = std::array<std::array<std::string, kLanguageCount>, kStringKeyCount>;

// Built on first use; a text a language lacks reads language 0's.
const Table& TheTable() {
    // Copies every text into a std::string once, indexed [key][language], so Text can hand out
    // references that stay valid for the program's life. Only a null text falls back to English: a
    // translation with wrong placeholders still goes into the table, and only KeysLackingIn
    // reports it.
    static const Table table = [] {
        Table t;
        const auto& columns = Columns();
        for (int language = 0; language < kLanguageCount; ++language) {
            for (int i = 0; i < kStringKeyCount; ++i) {
                const char* text =
                    columns[static_cast<std::size_t>(language)][static_cast<std::size_t>(i)];
                // When French has no text for StrSummaryOf, for example, t[StrSummaryOf][kFrench]
                // becomes "Summary: %1".
                t[static_cast<std::size_t>(i)][static_cast<std::size_t>(language)] =
                    text != nullptr ? text : kEntries[i].english;
            }
        }
        return t;
    }();
    return table;
}

// Gives -1 for a number outside Str, which a key made by casting an integer can be; callers answer
// it with an empty text or name.
int IndexOf(Str key) {
    const int i = static_cast<int>(key);
    return (i >= 0 && i < kStringKeyCount) ? i : -1;
}

// Any number past the last language maps to language 0, English: 7 gives 0, while 3 stays 3.
unsigned InTable(unsigned language) {
    return language < static_cast<unsigned>(kLanguageCount) ? language : 0;
}

// The language that Text(key) uses. Relaxed loads and stores order nothing but this one value; the
// table it indexes has its own static initialization.
std::atomic<unsigned> g_chosenLanguage{0};

}  // namespace

// Clamps before storing, so ChosenLanguage never returns a number outside the table, and an
// unknown number chooses English.
void ChooseLanguage(unsigned language) {
    g_chosenLanguage.store(InTable(language), std::memory_order_relaxed);
}

unsigned ChosenLanguage() {
    return g_chosenLanguage.load(std::memory_order_relaxed);
}

// Follows the current choice at every call, so texts fetched after ChooseLanguage come in the new
// language, while a reference taken earlier still names the old language's text.
const std::string& Text(Str key) {
    return Text(key, ChosenLanguage());
}

const std::string& Text(Str key, unsigned language) {
    // Returned for a key outside Str: a static empty string, so the reference stays valid just as
    // the table's references do.
    static const std::string kNone;
    const int i = IndexOf(key);
    if (i < 0) return kNone;
    // An out-of-range language reads English through InTable, just as ChooseLanguage would store
    // it.
    return TheTable()[static_cast<std::size_t>(i)][InTable(language)];
}

// The key's name as written in kEntries, or an empty text for a key outside Str; either way the
// pointer is to a string literal.
const char* KeyName(Str key) {
    const int i = IndexOf(key);
    return i < 0 ? "" : kEntries[i].name;
}

// The placeholder digits of a text, sorted, so two texts match when they use the same placeholders
// in any order: "%2 of %1" and "%1 of %2" both give "12". A placeholder used twice counts twice
// ("%1 %1" gives "11"), and "%0" or "%A" counts for nothing.
std::string Placeholders(std::string_view text) {
    std::string digits;
    // Stops one short of the end, so a lone '%' as the last character is never looked at.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%') continue;
        const char next = text[i + 1];
        // Only 1..9 are recorded; whatever follows the '%' is stepped over below, so in "%%1" the
        // second '%' is consumed and the "1" is not read as a placeholder.
        if (next >= '1' && next <= '9') digits += next;
        // "%" is a percent sign; skip its second half.
        ++i;
    }
    std::sort(digits.begin(), digits.end());
    return digits;
}

// Lists, in key order, the keys whose text in `language` is missing or whose placeholders differ
// from the English text. English itself always gives an empty list, because its column holds
// kEntries' own texts.
std::vector<Str> KeysLackingIn(unsigned language) {
    std::vector<Str> lacking;
    // An unknown language gives an empty list, rather than being read as English the way Text
    // reads it.
    if (language >= static_cast<unsigned>(kLanguageCount)) return lacking;
    const Column& column = Columns()[language];
    for (int i = 0; i < kStringKeyCount; ++i) {
        const char* text = column[static_cast<std::size_t>(i)];
        // A translation whose placeholders differ from the English ones is listed along with the
        // missing texts, even though TheTable still uses it.
        if (text == nullptr || Placeholders(text) != Placeholders(kEntries[i].english))
            lacking.push_back(static_cast<Str>(i));
    }
    return lacking;
}

}  // namespace airv::texts
