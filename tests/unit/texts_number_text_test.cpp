/*
 * Checks the helpers that turn readings into shown text. NumberText writes a double as a plain
 * decimal with fifteen significant digits. OneDecimal cuts and RoundedOneDecimal rounds a stored
 * text to one decimal, where format 0 shows a point and format 1 a comma. DecimalToDisplay and
 * DecimalToPoint swap separators, AcceptNumberKey filters typed keys, and LeadingNumber reads the
 * number a text starts with.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "texts/number_text.h"

namespace airv::texts {
namespace {

// There is never an exponent, and -0.0 loses its sign. Binary noise goes at fifteen digits
// (0.1+0.2 gives "0.3"), and large values pad with zeros past that point, so -123456789012345678
// becomes "-123456789012346000". Rounding can add a digit: 999999999999999.9 becomes
// "1000000000000000".
TEST(NumberTextTest, PlainDecimalWithFifteenSignificantDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {25, "25"},
        {-0.5, "-0.5"},
        {0, "0"},
        {-0.0, "0"},
        {12.3456789012345, "12.3456789012345"},
        {12.34567890123456789, "12.3456789012346"},  // rounded at the 15th digit
        {0.1 + 0.2, "0.3"},
        {77.9, "77.9"},
        {-17.8, "-17.8"},
        {6000, "6000"},
        {1e20, "100000000000000000000"},
        {-123456789012345678.0, "-123456789012346000"},
        {1.38777878078145e-17, "0.0000000000000000138777878078145"},
        {0.0001, "0.0001"},
        {999999999999999.9, "1000000000000000"},
        {13.89146, "13.89146"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

// "----" is the no-reading mark, which both one-decimal helpers pass through unchanged.
TEST(NumberTextTest, NonFiniteGivesNoReadingMark) {
    EXPECT_EQ(NumberText(std::numeric_limits<double>::quiet_NaN()), "----");
    EXPECT_EQ(NumberText(std::numeric_limits<double>::infinity()), "----");
    EXPECT_EQ(NumberText(-std::numeric_limits<double>::infinity()), "----");
}

// The largest double, the smallest normal and the negative smallest denormal must all print
// without an exponent and read back within a relative 1e-14, which also checks the sign. Only 30
// characters are shown on failure because these texts run to hundreds of digits.
TEST(NumberTextTest, ExtremesStayPlainAndReadBack) {
    for (double v : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                     -std::numeric_limits<double>::denorm_min()}) {
        const std::string t = NumberText(v);
        EXPECT_EQ(t.find_first_of("eE"), std::string::npos) << t.substr(0, 30);
        EXPECT_NEAR(LeadingNumber(t) / v, 1.0, 1e-14) << t.substr(0, 30);
    }
}

// Digits past the first decimal are dropped, not rounded (24.96 gives 24.9, -3.75 gives -3.7). A
// whole number gains ".0", a comma text reads like a point text, and texts without digits come
// back as they are.
TEST(OneDecimalTest, CutsNeverRounds) {
    const struct {
        const char* value;
        int format;
        const char* shown;
    } cases[] = {
        {"24.96", 0, "24.9"}, {"-3.75", 0, "-3.7"},
        {"45", 0, "45.0"},    {"45", 1, "45,0"},
        {"23.4", 1, "23,4"},  {"-0.5", 0, "-0.5"},
        {"31.1", 1, "31,1"},  {"13.8914654321", 0, "13.8"},
        {"23,45", 0, "23.4"},  // a comma text from a comma system
        {"23,45", 1, "23,4"}, {"0.0000000000000000138777878078145", 0, "0.0"},
        {"OL", 0, "OL"},      {"-OL", 1, "-OL"},
        {"----", 1, "----"},
    };
    for (const auto& c : cases) EXPECT_EQ(OneDecimal(c.value, c.format), c.shown) << c.value;
}

// Rounding is half up on the decimal text, so "0.15" gives "0.2" and "99.95" in format 1 gives
// "100,0". Zero, negatives and texts with no leading number only have their separator changed:
// "-3.75" in format 1 becomes "-3,75".
TEST(RoundedOneDecimalTest, RoundsPositiveLeadingNumbersOnly) {
    const struct {
        const char* text;
        int format;
        const char* shown;
    } cases[] = {
        {"23", 0, "23.0"},
        {"23", 1, "23,0"},
        {"24.96", 0, "25.0"},
        {"24.94", 0, "24.9"},
        {"0.15", 0, "0.2"},  // decimal half up, although 0.15 is below it in binary
        {"99.95", 1, "100,0"},
        {"9.96", 0, "10.0"},
        {"0.04", 0, "0.0"},
        {"77.9", 0, "77.9"},
        {"0.0000000000000000138777878078145", 0, "0.0"},
        // Zero or below, or no leading number: the text as stored.
        {"-3.75", 0, "-3.75"},
        {"-3.75", 1, "-3,75"},
        {"0", 0, "0"},
        {"OL", 0, "OL"},
        {"-OL", 0, "-OL"},
        {"----", 1, "----"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundedOneDecimal(c.text, c.format), c.shown) << c.text << " " << c.format;
}

// The replaced separator is cut off at its second occurrence. "1,2,3" in format 0 shows "1.2",
// while "1,2.5" has one comma and shows "1.2.5". DecimalToPoint keeps "1.2.3" whole because only
// commas are replaced.
TEST(DecimalConversionTest, DisplayAndPoint) {
    const struct {
        const char* text;
        int format;
        const char* display;
        const char* point;
    } cases[] = {
        {"23.4", 1, "23,4", "23.4"},
        {"23,4", 0, "23.4", "23.4"},
        {"23.4", 0, "23.4", "23.4"},
        {"23,4", 1, "23,4", "23.4"},
        {"6000", 0, "6000", "6000"},
        {"6000", 1, "6000", "6000"},
        {"1,2,3", 0, "1.2", "1.2"},
        {"1.2.3", 1, "1,2", "1.2.3"},
        {"-3,25", 1, "-3,25", "-3.25"},
        {"12,", 0, "12.", "12."},
        {",5", 0, ".5", ".5"},
        {"1,2.5", 0, "1.2.5", "1.2.5"},
        {"1.5", 2, "1.5", "1.5"},  // unknown format: unchanged
        {"", 1, "", ""},
        {"OL", 1, "OL", "OL"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecimalToDisplay(c.text, c.format), c.display) << c.text << " " << c.format;
        EXPECT_EQ(DecimalToPoint(c.text), c.point) << c.text;
    }
}

// Every code point below 0x300 is checked. Arabic-Indic and fullwidth zero are rejected too, so
// only ASCII digits pass.
TEST(AcceptNumberKeyTest, OnlyDigitsSeparatorsMinusAndBackspace) {
    const std::u32string accepted = U"0123456789,-.\b";
    for (char32_t k = 0; k < 0x300; ++k)
        EXPECT_EQ(AcceptNumberKey(k), accepted.find(k) != std::u32string::npos)
            << static_cast<unsigned>(k);
    for (char32_t k : {U'a', U' ', U'+', U'e', U'\r', U'\x7F', U'\u0660', U'\uFF10'})
        EXPECT_FALSE(AcceptNumberKey(k)) << static_cast<unsigned>(k);
}

// An optional sign, digits and one point are read, stopping at anything else: "1.2.3" gives 1.2,
// "1,5" gives 1 and "1e5" gives 1. A leading blank is skipped, and no digits gives 0.
TEST(LeadingNumberTest, TakesSignDigitsAndOnePoint) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12-3", 12},   {"OL", 0},         {"-OL", 0},
        {"", 0},        {"-3.25x", -3.25}, {".5", 0.5},
        {"-.5", -0.5},  {"1.2.3", 1.2},    {"7", 7},
        {"abc", 0},     {"-", 0},          {".", 0},
        {"-0", 0},      {"5.", 5},         {"+4.5", 4.5},
        {"6000", 6000}, {"----", 0},       {"1,5", 1},
        {" 42", 42},    {"1e5", 1},        {"13.8914654321", 13.8914654321},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << c.text;
    // A negative zero reads as positive zero.
    EXPECT_FALSE(std::signbit(LeadingNumber("-0.0")));
}

// A text beyond the double range is clamped to plus or minus max instead of becoming infinity, and
// a digit beyond the smallest denormal reads as zero.
TEST(LeadingNumberTest, OverlongTextsStayFinite) {
    const std::string huge = "9" + std::string(400, '0');
    EXPECT_EQ(LeadingNumber(huge), std::numeric_limits<double>::max());
    EXPECT_EQ(LeadingNumber("-" + huge), -std::numeric_limits<double>::max());
    EXPECT_EQ(LeadingNumber("0." + std::string(400, '0') + "1"), 0.0);
}

}  // namespace
}  // namespace airv::texts
