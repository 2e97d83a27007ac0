#pragma once
// Alarm limits: the record, the validation and unit derivation of the dialog,
// and the evaluation that the live cycle runs once per decoded frame.
#include <array>
#include <string>

#include "meter/readings.h"

namespace airv::alarms {

struct AlarmLimits {
    char AlarmUnit = 'C';  // 'C' or 'F'
    bool TempAlarmOn = false, HumAlarmOn = false, DewAlarmOn = false, WetAlarmOn = false,
         CO2AlarmOn = false;
    double TempHighC = 60, TempLowC = -20, TempHighF = 140, TempLowF = -4;
    double DewHighC = 60, DewLowC = -20, DewHighF = 140, DewLowF = -4;
    double WetHighC = 60, WetLowC = -20, WetHighF = 140, WetLowF = -4;
    double HumHigh = 100, HumLow = 0;
    double CO2High = 6000, CO2Low = 0;
};

// F = floor((C * 1.8 + 32) * 10) / 10 and C = floor(((F - 32) / 1.8) * 10) / 10.
double DeriveFahrenheit(double celsius);
double DeriveCelsius(double fahrenheit);

// The ten boxes of the dialog, as typed (either separator).
struct LimitEntries {
    std::string TTH, TTL, THH, THL, TDH, TDL, TWH, TWL, TPH, TPL;
};
// The texts the dialog shows for the stored limits in the current AlarmUnit.
LimitEntries EntriesFor(const AlarmLimits& limits);
// Validates all five pairs (no empty text, low < high); on success stores
// them in the AlarmUnit's fields, derives the other unit and returns true.
// On failure returns false and leaves `limits` unchanged.
bool ApplyEntries(const LimitEntries& entries, AlarmLimits& limits);

// Evaluation order of the quantities and of the mark pairs.
enum class Quantity { Temperature = 0, Dew, Wet, Humidity, CO2 };
inline constexpr int kQuantityCount = 5;

struct Marks {
    bool over = false;
    bool under = false;
};
using MarkSet = std::array<Marks, kQuantityCount>;

// One cycle: toggles or hides the marks in place and returns how many beeps
// to sound (one per quantity in alarm). A quantity without a reading
// ("----") raises nothing.
int EvaluateCycle(const AlarmLimits& limits, const meter::Readings& readings, bool showCelsius,
                  MarkSet& marks);

}  // namespace airv::alarms
