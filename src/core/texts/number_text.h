#pragma once
// Number texts and the decimal separator rules shared by every window.
#include <string>
#include <string_view>

namespace airv::texts {

// Up to 15 significant digits, no trailing zeros, never an exponent, always
// a point: 12.3456789012345, 25, -0.5, 0.
std::string NumberText(double value);

// Cut (never rounded) one-decimal form of a value text, then DecimalToDisplay.
// Marks "OL", "-OL", "----" pass unchanged.
std::string OneDecimal(std::string_view value, int numberFormat);

// numberFormat 0: comma -> point; 1: point -> comma; pieces after the
// second are dropped ("1,2,3" -> "1.2").
std::string DecimalToDisplay(std::string_view text, int numberFormat);
// Comma -> point whatever the setting; pieces after the second are dropped.
std::string DecimalToPoint(std::string_view text);

// The unit switch's form of a temperature text: when its leading number is
// above zero, that number with one decimal, rounded half up ("0.0");
// otherwise the text unchanged. Then DecimalToDisplay.
std::string RoundedOneDecimal(std::string_view text, int numberFormat);

// Key filter of every number entry field: digits, ',', '-', '.', Backspace (8).
bool AcceptNumberKey(char32_t key);

// The leading decimal number of a text (optional sign, digits, one point);
// 0 when the text does not start with a number ("OL", "-OL", "", "abc").
double LeadingNumber(std::string_view text);

}  // namespace airv::texts
