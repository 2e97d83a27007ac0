#include "texts/string_table.h"

#include <array>

namespace airv::texts {

namespace {

struct Entry {
    Str key;
    const char* name;
    const char* text;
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
};
static_assert(std::size(kEntries) == kStringKeyCount);

constexpr bool EntriesInKeyOrder() {
    for (int i = 0; i < kStringKeyCount; ++i)
        if (static_cast<int>(kEntries[i].key) != i) return false;
    return true;
}
static_assert(EntriesInKeyOrder(), "entries must follow the order of Str");

using Table = std::array<std::array<std::string, kLanguageCount>, kStringKeyCount>;

// Built on first use; both elements hold the same English text.
const Table& TheTable() {
    static const Table table = [] {
        Table t;
        for (int language = 0; language < kLanguageCount; ++language)
            for (int i = 0; i < kStringKeyCount; ++i) t[i][language] = kEntries[i].text;
        return t;
    }();
    return table;
}

int IndexOf(Str key) {
    const int i = static_cast<int>(key);
    return (i >= 0 && i < kStringKeyCount) ? i : -1;
}

}  // namespace

const std::string& Text(Str key, unsigned language) {
    static const std::string kNone;
    const int i = IndexOf(key);
    if (i < 0) return kNone;
    // Start-up keeps the language at 0; anything else would read past the
    // table, so it reads element 0 instead.
    return TheTable()[i][language < kLanguageCount ? language : 0];
}

const char* KeyName(Str key) {
    const int i = IndexOf(key);
    return i < 0 ? "" : kEntries[i].name;
}

}  // namespace airv::texts
