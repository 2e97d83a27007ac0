// Reading values: numbers exact as the meter sends them or as their text
// shows them, marks apart from numbers, and the texts made of them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "meter/reading_value.h"
#include "texts/number_text.h"

namespace airv::meter {
namespace {

using Kind = ReadingValue::Kind;

TEST(ReadingValueTest, ExactNumbersKeepTheirDecimal) {
    struct Case {
        std::int64_t units;
        int decimals;
        std::int64_t digits;
        int exponent;
        double number;
        const char* text;
    } cases[] = {
        {234, 1, 234, -1, 23.4, "23.4"},
        {250, 1, 25, 0, 25, "25"},
        {-5, 1, -5, -1, -0.5, "-0.5"},
        {0, 1, 0, 0, 0, "0"},
        {158, 2, 158, -2, 1.58, "1.58"},
        {-4, 2, -4, -2, -0.04, "-0.04"},
        {6000, 0, 6, 3, 6000, "6000"},
        {65535, 1, 65535, -1, 6553.5, "6553.5"},
        {298094, 2, 298094, -2, 2980.94, "2980.94"},
        {64472, 3, 64472, -3, 64.472, "64.472"},
    };
    for (const Case& c : cases) {
        const ReadingValue v = ReadingValue::Exact(c.units, c.decimals);
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(v.IsNumber());
        EXPECT_EQ(v.Digits(), c.digits);
        EXPECT_EQ(v.Exponent(), c.exponent);
        // The double nearest to the decimal, as reading its text gives.
        EXPECT_EQ(v.Number(), c.number);
        if (c.number == 0) {
            EXPECT_FALSE(std::signbit(v.Number()));  // no -0
        }
        EXPECT_EQ(texts::ValueText(v), c.text);
    }
    // The same decimal written with more places is the same value.
    EXPECT_EQ(ReadingValue::Exact(250, 1), ReadingValue::Exact(25, 0));
    EXPECT_EQ(ReadingValue::Exact(2500, 2), ReadingValue::Exact(25, 0));
    EXPECT_FALSE(ReadingValue::Exact(251, 1) == ReadingValue::Exact(25, 0));
}

TEST(ReadingValueTest, ComputedNumbersAreTheDecimalTheirTextShows) {
    // 0.1 + 0.2 is 0.30000000000000004 in binary: its 15-digit decimal is 0.3,
    // and the value is that decimal, so comparing it with a limit of 0.3
    // agrees with what the user reads.
    const ReadingValue sum = ReadingValue::Computed(0.1 + 0.2);
    EXPECT_EQ(texts::ValueText(sum), "0.3");
    EXPECT_EQ(sum.Number(), 0.3);
    // Just below 13.9 in binary; shown, and cut, as 13.9.
    const ReadingValue dew = ReadingValue::Computed(std::nextafter(13.9, 0.0));
    EXPECT_EQ(texts::ValueText(dew), "13.9");
    EXPECT_EQ(texts::OneDecimal(dew, 0), "13.9");
    EXPECT_EQ(dew.Number(), 13.9);

    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {12.3456789012345678, "12.3456789012346"},
        {-0.0, "0"},
        {1e20, "100000000000000000000"},
        {1.5e-10, "0.00000000015"},
        {-273.15, "-273.15"},
        {64.47199999999999, "64.472"},
    };
    for (const Case& c : cases) {
        const ReadingValue v = ReadingValue::Computed(c.value);
        EXPECT_TRUE(v.IsNumber()) << c.text;
        EXPECT_EQ(texts::ValueText(v), c.text);
        EXPECT_EQ(texts::NumberText(c.value), c.text);
        if (c.value == 0) {
            EXPECT_FALSE(std::signbit(v.Number())) << c.text;  // no -0
        }
    }
    // The largest doubles round to 15 digits beyond the range: the value
    // stays the number it was given.
    const double top = std::numeric_limits<double>::max();
    EXPECT_EQ(ReadingValue::Computed(top).Number(), top);
    EXPECT_EQ(ReadingValue::Computed(-top).Number(), -top);
}

TEST(ReadingValueTest, MarksAreNotNumbers) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        ReadingValue value;
        Kind kind;
        const char* text;
    } cases[] = {
        {ReadingValue::OverRange(), Kind::OverRange, "OL"},
        {ReadingValue::UnderRange(), Kind::UnderRange, "-OL"},
        {ReadingValue::NoReading(), Kind::NoReading, "----"},
        {ReadingValue(), Kind::NoReading, "----"},
        {ReadingValue::Computed(inf), Kind::NoReading, "----"},
        {ReadingValue::Computed(-inf), Kind::NoReading, "----"},
        {ReadingValue::Computed(std::nan("")), Kind::NoReading, "----"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.GetKind(), c.kind) << c.text;
        EXPECT_FALSE(c.value.IsNumber()) << c.text;
        EXPECT_EQ(c.value.Number(), 0) << c.text;
        EXPECT_EQ(texts::ValueText(c.value), c.text);
        // Marks pass the display forms unchanged.
        EXPECT_EQ(texts::OneDecimal(c.value, 1), c.text);
        EXPECT_EQ(texts::LoggerCell(c.value, true), c.text);
    }
    EXPECT_FALSE(ReadingValue::OverRange() == ReadingValue::UnderRange());
    EXPECT_FALSE(ReadingValue::Exact(0, 0) == ReadingValue::NoReading());
}

TEST(ReadingValueTest, OneDecimalCutsTheDecimalText) {
    struct Case {
        ReadingValue value;
        const char* point;
        const char* comma;
    } cases[] = {
        {ReadingValue::Exact(45, 0), "45.0", "45,0"},
        {ReadingValue::Exact(2496, 2), "24.9", "24,9"},
        {ReadingValue::Exact(-375, 2), "-3.7", "-3,7"},
        {ReadingValue::Exact(-5, 2), "-0.0", "-0,0"},
        {ReadingValue::Exact(0, 0), "0.0", "0,0"},
        {ReadingValue::Computed(13.8938383838), "13.8", "13,8"},
        {ReadingValue::Computed(1.5e-10), "0.0", "0,0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texts::OneDecimal(c.value, 0), c.point);
        EXPECT_EQ(texts::OneDecimal(c.value, 1), c.comma);
    }
}

}  // namespace
}  // namespace airv::meter
