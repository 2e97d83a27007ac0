#pragma once
// The keyed table of user-interface texts, one column per language. Texts are
// UTF-8. A text that takes values marks where they go with %1, %2, ... (the
// caller fills them), so a translation can put them where its grammar wants.
// Every text a user reads comes from here; files and exports never do.
#include <string>
#include <string_view>
#include <vector>

#include "texts/languages.h"

namespace airv::texts {

enum class Str {
    // The keys of the design, in the order its table is filled.
    StrAlarmUnit,
    StrCelsius,
    StrFahrenheit,
    StrAlarmFunction,
    StrTemperature,
    StrHumidity,
    StrDew,
    StrWet,
    StrCarbonDioxide,
    StrHigh,
    StrLow,
    StrOK,
    StrNos,
    StrTime,
    Strppm,
    StroC,
    StrDewoC,
    StrWetoC,
    StrRH,
    StroF,
    StrDewoF,
    StrWetoF,
    StrSaveErrMessage,
    StrSaveAs,
    StrPlot,
    StrPrint,
    StrRecordsCompleted,
    StrLimit,
    StrCapacity,
    StrUnused,
    StrUsed,
    StrSet,
    StrRecords,
    StrIntv,
    StrCOM,
    StrNoCOM,
    StrRec,
    StrDeviceErrMessage,
    StrSDMssage,
    StrStopRecording,
    StrOpenErrMessage,
    StrInputMessage1,
    StrInputMessage2,
    StrCO2ppm,
    StrMin,
    StrMax,
    StrFrom,
    StrTo,
    StrLimitMessage,
    StrCounts,
    StrPCSamplingRate,
    StrMeterSamplingRate,
    StrOpenFile,
    StrListDisplay,
    StrGraphicDisplay,
    StrPCSampling,
    StrCelFar,
    StrAlarm,
    StrUNDER,
    StrOVER,
    StrRecordingMode,
    // Texts the design wrote into its windows, and the program's own messages.
    StrProgramTitle,
    StrCOMPort,
    StrMeterName,
    StrPanelCO2,
    StrPanelTemp,
    StrPanelRH,
    StrPanelRHUnit,
    StrDataLogger,
    StrSetMeterTime,
    StrEraseDataLogger,
    StrChangeNumberFormat,
    StrHelp,
    StrSave,
    StrRealTimeList,
    StrFileList,
    StrDataList,
    StrRealTimeGraph,
    StrPlotDataFile,
    StrRealTimeRange,
    StrPlotRange,
    StrNumberFormat,
    StrPointFormat,
    StrCommaFormat,
    StrMemorySize,
    StrCancel,
    StrManualEnglish,
    StrManualFrench,
    StrManualGerman,
    StrManualItalian,
    StrManualPortuguese,
    StrManualSpanish,
    StrDataFilesFilter,
    StrAllFilesFilter,
    StrSamplingTimeBounds,
    StrSettingsNotRead,
    StrNumberFormatNotSaved,
    StrInvalidSettings,
    StrNoPrinterPdf,
    StrListNotSaved,
    StrRealTimeListNotSaved,
    StrListNotPrinted,
    StrDataFileNotCreated,
    StrContinuationNotCreated,
    StrDataFileNotWritten,
    StrSetIncompleteNote,
    StrSetListedPart,
    StrLoggerLinkLost,
    StrLoggerBroken,
    StrLoggerCancelled,
    StrLoggerStalled,
    StrLoggerSetsArrived,
    StrLoggerSetIncomplete,
    StrLoggerSetMissing,
    StrLanguage,
    StrDesktopLanguage,
    StrLanguageNotSaved,
    // Summaries, CSV export and the plot's summary line.
    StrSummary,
    StrCopy,
    StrSummaryOf,
    StrSummaryRecording,
    StrSummaryFirst,
    StrSummaryLast,
    StrSummaryLength,
    StrSummaryUntimed,
    StrSummaryAt,
    StrSummaryMean,
    StrSummaryCounted,
    StrSummaryDay,
    StrSummaryLimit,
    StrSummaryShare,
    StrSummaryGuide,
    StrSummaryThresholds,
    StrPlotSummaryLine,
    StrPlotShowSummary,
    StrPlotShowThresholds,
    StrCsvLastDate,
    StrCsvFirstDate,
    StrCsvBadDate,
    StrCsvFilesFilter,
};
inline constexpr int kStringKeyCount = static_cast<int>(Str::StrCsvFilesFilter) + 1;
// The keys of the design come first; the rest were added to them.
inline constexpr int kDesignKeyCount = static_cast<int>(Str::StrRecordingMode) + 1;
// The table holds one element per language of texts/languages.h (0 English,
// the texts as the program always showed them; 1 French, 2 German,
// 3 Italian, 4 Portuguese, 5 Spanish) and one text per key in each.

// The one holder of the user-interface language. Start-up chooses it from
// the settings file or the desktop's locale, the Language choice of the help
// panel changes it; every lookup without a language reads it. A language
// outside the table chooses 0.
void ChooseLanguage(unsigned language);
unsigned ChosenLanguage();

// The text of `key` in the chosen language.
const std::string& Text(Str key);
// The text of `key` in `language` (a language outside the table reads 0).
const std::string& Text(Str key, unsigned language);
// The key's name as written in code ("StrNoCOM"), for diagnostics and tests.
const char* KeyName(Str key);

// The placeholders a text carries, as their digits in rising order: "12"
// for "%2 of %1"; "%%" is no placeholder.
std::string Placeholders(std::string_view text);
// The keys whose text in `language` is missing or carries other
// placeholders than language 0's: what a translation still lacks.
std::vector<Str> KeysLackingIn(unsigned language);

// The ten column headings of every list grid, in column order.
inline constexpr Str kGridHeadingKeys[10] = {Str::StrNos,   Str::StrTime,  Str::Strppm, Str::StroC,
                                             Str::StrDewoC, Str::StrWetoC, Str::StrRH,  Str::StroF,
                                             Str::StrDewoF, Str::StrWetoF};

}  // namespace airv::texts
