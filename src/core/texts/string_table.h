#pragma once
// The keyed table of user-interface texts. Texts are UTF-8.
#include <string>

namespace airv::texts {

enum class Str {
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
};
inline constexpr int kStringKeyCount = 61;
inline constexpr int kLanguageCount = 2;

// Element `language` (0 or 1) of `key`.
const std::string& Text(Str key, unsigned language);
// The key's name as written in code ("StrNoCOM"), for diagnostics and tests.
const char* KeyName(Str key);

// The ten column headings of every list grid, in column order.
inline constexpr Str kGridHeadingKeys[10] = {Str::StrNos,   Str::StrTime,  Str::Strppm, Str::StroC,
                                             Str::StrDewoC, Str::StrWetoC, Str::StrRH,  Str::StroF,
                                             Str::StrDewoF, Str::StrWetoF};

}  // namespace airv::texts
