#pragma once
// Number texts and the decimal separator rules shared by every window: the
// one place where a reading becomes text (the main window, data files, list
// saves, printouts, logger lists and the exports all take their texts from
// here).
#include <string>
#include <string_view>

#include "meter/reading_value.h"

namespace airv::texts {

// The marks that stand instead of a number.
inline constexpr std::string_view kOverRange = "OL";
inline constexpr std::string_view kUnderRange = "-OL";
inline constexpr std::string_view kNoReading = "----";

// Up to 15 significant digits, no trailing zeros, never an exponent, always
// a point: 12.3456789012345, 25, -0.5, 0. "----" when not finite.
std::string NumberText(double value);

// A reading value as text: its number text (with a point), or its mark.
std::string ValueText(const meter::ReadingValue& value);

// Cut (never rounded) one-decimal form of a value text, then DecimalToDisplay.
// Marks "OL", "-OL", "----" pass unchanged.
std::string OneDecimal(std::string_view value, int numberFormat);
// The same of a reading value: what the main window shows, a data file and
// a list hold (numberFormat 0 gives the point form the exports write).
std::string OneDecimal(const meter::ReadingValue& value, int numberFormat);
// A reading value shown whole, never cut (the CO2 reading): its text through
// DecimalToDisplay.
std::string WholeText(const meter::ReadingValue& value, int numberFormat);

// numberFormat 0: comma -> point; 1: point -> comma; pieces after the
// second are dropped ("1,2,3" -> "1.2").
std::string DecimalToDisplay(std::string_view text, int numberFormat);
// Comma -> point whatever the setting; pieces after the second are dropped.
std::string DecimalToPoint(std::string_view text);

// The unit switch's form of a temperature text: when its leading number is
// above zero, that number with one decimal, rounded half up ("0.0");
// otherwise the text unchanged. Then DecimalToDisplay.
std::string RoundedOneDecimal(std::string_view text, int numberFormat);

// The logger's number text of a value text: a blank before a number >= 0,
// "-" before a negative one, no "0" before the point below 1, ".0" appended
// when there is no point: "23.5" -> " 23.5", "0.5" -> " .5", "-5.3" -> "-5.3",
// "0" -> " 0.0". With `floorTenth` the number is first cut to one decimal
// towards minus infinity ("23.46" -> " 23.4", "-5.25" -> "-5.3"). Marks and
// anything that is not a number text pass unchanged.
std::string LoggerCell(std::string_view value, bool floorTenth);
std::string LoggerCell(const meter::ReadingValue& value, bool floorTenth);

// Key filter of every number entry field: digits, ',', '-', '.', Backspace (8).
bool AcceptNumberKey(char32_t key);

// The leading decimal number of a text (optional sign, digits, one point);
// 0 when the text does not start with a number ("OL", "-OL", "", "abc").
double LeadingNumber(std::string_view text);

}  // namespace airv::texts
