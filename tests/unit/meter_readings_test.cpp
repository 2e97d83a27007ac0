/*
 * Checks how Readings turns raw meter words into ReadingValues. DecodeStatus, DecodeCO2,
 * DecodeHumidity and DecodeTemperature each fill their own fields. Decode takes a whole raw
 * reading and also yields dew point and wet bulb, which ComputeDewWet derives from TempC and
 * RHValue. Results are compared through their text, so the OL, -OL and ---- marks and exact
 * decimal places are checked as shown. The last tests hold the fast WetBulbSteps search to the
 * step counts of WetBulbStepsStepwise.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "meter/readings.h"
#include "support/raw_reading.h"
#include "support/reading_values.h"
#include "texts/number_text.h"

namespace airv::meter {
namespace {

using testing::Raw;
using testing::Value;

// The number text of a value, or its mark.
std::string T(const ReadingValue& v) {
    return texts::ValueText(v);
}

// These are the three mark texts a value may show instead of a number.
bool IsMark(const std::string& t) {
    return t == "OL" || t == "-OL" || t == "----";
}

// A plain decimal number text: optional '-', digits, at most one point.
bool IsPlainNumber(const std::string& t) {
    // A leading '-' is skipped once, and a lone '-' or '.' fails because at least one digit is
    // required. Exponent forms such as 1.38777878078145e-17, a second point and '+' are all
    // rejected.
    std::size_t i = (!t.empty() && t[0] == '-') ? 1 : 0;
    bool digit = false, point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') {
            digit = true;
        } else if (t[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

// Counts the characters after the point and gives 0 for whole numbers; for example, "64.472" gives
// 3.
std::size_t Decimals(const std::string& t) {
    const auto point = t.find('.');
    return point == std::string::npos ? 0 : t.size() - point - 1;
}

// NoReading follows bit 7 of the status byte alone: 0x81 and 0xFF set it, while 0x7F and 0x40 do
// not. One Readings is reused, so each call must overwrite the flag.
TEST(MeterReadingsTest, StatusBitSeven) {
    Readings r;
    for (int status : {0x80, 0xFF, 0x81}) {
        r.DecodeStatus(static_cast<std::uint8_t>(status));
        EXPECT_TRUE(r.NoReading) << status;
    }
    for (int status : {0x00, 0x7F, 0x40}) {
        r.DecodeStatus(static_cast<std::uint8_t>(status));
        EXPECT_FALSE(r.NoReading) << status;
    }
}

// The same word feeds both decoders. CO2 is the word in whole units, with anything above 6000
// shown as OL: 0x1770 = 6000 passes and 0x1771 does not. Humidity is the word in tenths with no
// upper mark, so 0xFFFF reads 6553.5.
TEST(MeterReadingsTest, CO2AndHumidity) {
    const struct {
        std::uint8_t high, low;
        const char* co2;
        const char* rh;
    } cases[] = {
        {0x01, 0xF4, "500", "50"}, {0x17, 0x70, "6000", "600"},  {0x17, 0x71, "OL", "600.1"},
        {0x00, 0x00, "0", "0"},    {0xFF, 0xFF, "OL", "6553.5"}, {0x01, 0xC2, "450", "45"},
        {0x00, 0x03, "3", "0.3"},
    };
    for (const auto& c : cases) {
        Readings r;
        r.DecodeCO2(c.high, c.low);
        r.DecodeHumidity(c.high, c.low);
        EXPECT_EQ(T(r.CO2Value), c.co2);
        EXPECT_EQ(T(r.RHValue), c.rh);
    }
}

// Bit 15 sets TempNegative, bit 14 marks over range, and the low 14 bits are tenths of a degree C.
// F is C * 9/5 + 32, so 0x80A9 = -16.9 C gives -30.42 + 32 = 1.58. The word 0x8000 prints 0 while
// TempNegative stays true, and over range shows OL or -OL in both scales.
TEST(MeterReadingsTest, TemperatureWords) {
    const struct {
        std::uint16_t word;
        const char* c;
        const char* f;
        bool over, negative;
    } cases[] = {
        {0x00FA, "25", "77", false, false},
        {0x8032, "-5", "23", false, true},
        {0x0000, "0", "32", false, false},
        {0x8000, "0", "32", false, true},
        {0x8005, "-0.5", "31.1", false, true},
        {0x40FA, "OL", "OL", true, false},
        {0xC0FA, "-OL", "-OL", true, true},
        {0x3FFF, "1638.3", "2980.94", false, false},
        {0xBFFF, "-1638.3", "-2916.94", false, true},
        {0x0003, "0.3", "32.54", false, false},
        {0x80A9, "-16.9", "1.58", false, true},
        {0x80B2, "-17.8", "-0.04", false, true},
    };
    for (const auto& c : cases) {
        Readings r;
        r.DecodeTemperature(static_cast<std::uint8_t>(c.word >> 8),
                            static_cast<std::uint8_t>(c.word & 0xFF));
        EXPECT_EQ(T(r.TempC), c.c) << std::hex << c.word;
        EXPECT_EQ(T(r.TempF), c.f) << std::hex << c.word;
        EXPECT_EQ(r.TempOverRange, c.over) << std::hex << c.word;
        EXPECT_EQ(r.TempNegative, c.negative) << std::hex << c.word;
    }
}

// Raw takes the status, CO2, humidity and temperature words; here they give 500, 45 % and 25 C.
// Dew and wet values only need to be plain numbers here, and their exact values are checked below.
TEST(MeterReadingsTest, DecodeLiveFrame) {
    Readings r;
    r.Decode(Raw(0x00, 0x01F4, 0x01C2, 0x00FA));
    EXPECT_EQ(T(r.CO2Value), "500");
    EXPECT_EQ(T(r.RHValue), "45");
    EXPECT_EQ(T(r.TempC), "25");
    EXPECT_EQ(T(r.TempF), "77");
    EXPECT_FALSE(r.NoReading);
    EXPECT_TRUE(IsPlainNumber(T(r.DewC))) << T(r.DewC);
    EXPECT_TRUE(IsPlainNumber(T(r.WetF))) << T(r.WetF);

    r.Decode(Raw(0x00, 0x01F4, 0x01C2, 0x8032));
    EXPECT_EQ(T(r.TempC), "-5");
    EXPECT_TRUE(r.TempNegative);
}

// The first decode leaves real values, so the second proves that a status with bit 7 overwrites
// them. CO2 is still decoded under NoReading, its OL mark included, while every other field
// becomes the NoReading mark.
TEST(MeterReadingsTest, NoReadingBlanksAllButCO2) {
    Readings r;
    r.Decode(Raw(0x00, 0x01F4, 0x01C2, 0x00FA));  // leave real values behind
    r.Decode(Raw(0x80, 0x01F4, 0x0000, 0x0000));
    EXPECT_TRUE(r.NoReading);
    EXPECT_EQ(T(r.CO2Value), "500");
    for (const ReadingValue* v :
         {&r.TempC, &r.TempF, &r.RHValue, &r.DewC, &r.DewF, &r.WetC, &r.WetF})
        EXPECT_EQ(v->GetKind(), ReadingValue::Kind::NoReading);

    r.Decode(Raw(0x80, 0x1771, 0x01C2, 0x00FA));
    EXPECT_EQ(T(r.CO2Value), "OL");
    EXPECT_EQ(T(r.TempC), "----");
}

// Sets the inputs directly and calls ComputeDewWet alone, without Decode. The dew texts are
// checked by prefix because they carry many digits, while the wet bulbs land on short exact
// decimals.
TEST(MeterReadingsTest, DewAndWetAt25And50) {
    Readings r;
    r.TempC = Value("25");
    r.TempF = Value("77");
    r.RHValue = Value("50");
    r.ComputeDewWet();
    EXPECT_EQ(T(r.DewC).substr(0, 7), "13.8938") << T(r.DewC);
    EXPECT_EQ(T(r.DewF).substr(0, 5), "57.00") << T(r.DewF);
    EXPECT_EQ(T(r.WetC), "18.04");
    EXPECT_EQ(T(r.WetF), "64.472");
}

// Humidity words are tenths, so 1000 is 100.0 %, and temperature 200 is 20.0 C. At 100 % or more,
// the temperature, marks included, is copied into all four outputs. Otherwise an over-range
// temperature copies its mark. Zero humidity and temperatures from -270.0 C down give the
// NoReading mark.
TEST(MeterReadingsTest, DewWetOrderOfTests) {
    const struct {
        const char* name;
        std::uint16_t temp;
        std::uint16_t rh;
        const char *dewC, *dewF, *wetC, *wetF;
    } cases[] = {
        {"saturated copies temperature", 200, 1000, "20", "68", "20", "68"},
        {"above 100 % copies temperature", 200, 1200, "20", "68", "20", "68"},
        {"saturated copies the over-range mark", 0x40FA, 1000, "OL", "OL", "OL", "OL"},
        {"saturated copies the negative mark", 0xC0FA, 1000, "-OL", "-OL", "-OL", "-OL"},
        {"over range", 0x40FA, 500, "OL", "OL", "OL", "OL"},
        {"negative over range", 0xC0FA, 500, "-OL", "-OL", "-OL", "-OL"},
        {"dry air has no dew point", 250, 0, "----", "----", "----", "----"},
        {"at absolute zero", 0x8000 | 2731, 500, "----", "----", "----", "----"},
        {"below absolute zero", 0x8000 | 2732, 500, "----", "----", "----", "----"},
        {"far below absolute zero", 0x8000 | 16383, 500, "----", "----", "----", "----"},
        {"just above absolute zero", 0x8000 | 2700, 500, "----", "----", "----", "----"},
    };
    for (const auto& c : cases) {
        Readings r;
        // Previous values must not survive a failure.
        r.DewC = r.DewF = r.WetC = r.WetF = Value("12.3");
        r.Decode(Raw(0x00, 400, c.rh, c.temp));
        EXPECT_EQ(T(r.DewC), c.dewC) << c.name;
        EXPECT_EQ(T(r.DewF), c.dewF) << c.name;
        EXPECT_EQ(T(r.WetC), c.wetC) << c.name;
        EXPECT_EQ(T(r.WetF), c.wetF) << c.name;
    }
}

// Either input being a mark, infinite or NaN, or a negative humidity, gives the NoReading mark and
// replaces the stale outputs of 1.
TEST(MeterReadingsTest, UnreadableInputsGiveNoDewWet) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        ReadingValue tempC, rh;
    } cases[] = {{Value("----"), Value("50")},
                 {Value("25"), Value("----")},
                 {Value("25"), ReadingValue::Computed(inf)},
                 {ReadingValue::Computed(nan), Value("50")},
                 {Value("25"), Value("-5")}};
    for (const auto& c : cases) {
        Readings r;
        r.DewC = r.DewF = r.WetC = r.WetF = Value("1");
        r.TempC = c.tempC;
        r.RHValue = c.rh;
        r.ComputeDewWet();
        EXPECT_EQ(T(r.DewC), "----") << T(c.tempC) << " " << T(c.rh);
        EXPECT_EQ(T(r.WetF), "----") << T(c.tempC) << " " << T(c.rh);
    }
}

// Whole-number wet bulbs must print as such, with no float dust from the
// stepping (a wet bulb of 0 once came out as 1.38777878078145e-17).
TEST(MeterReadingsTest, WetBulbTextsCarryNoStepNoise) {
    // Words 0 to 1000 span 0.0 to 100.0 C, and humidity words 1, 500 and 999 are 0.1, 50.0 and
    // 99.9 %. WetC may have at most 2 decimals and WetF at most 3, which is what C * 9/5 + 32 of a
    // two-decimal C can produce.
    for (int word = 0; word <= 1000; ++word) {
        for (std::uint16_t rh : {1, 500, 999}) {
            Readings r;
            r.Decode(Raw(0x00, 400, rh, static_cast<std::uint16_t>(word)));
            ASSERT_TRUE(IsPlainNumber(T(r.WetC))) << word << " " << rh << " " << T(r.WetC);
            ASSERT_TRUE(IsPlainNumber(T(r.WetF))) << word << " " << rh << " " << T(r.WetF);
            EXPECT_LE(Decimals(T(r.WetC)), 2u) << word << " " << rh << " " << T(r.WetC);
            EXPECT_LE(Decimals(T(r.WetF)), 3u) << word << " " << rh << " " << T(r.WetF);
        }
    }
    // Around 0 °C: wet bulbs of exactly 0 and -10 must read so.
    bool sawZero = false, sawMinusTen = false;
    // Sweeps 0.0 to 20.0 C of both signs, with humidity from 0.1 % in 0.7 % steps. Wet bulbs of
    // exactly 0 and -10 must each appear at least once, and -0 must never be printed.
    for (int word = 0; word <= 200; ++word) {
        for (std::uint16_t rh = 1; rh < 1000; rh += 7) {
            for (bool negative : {false, true}) {
                Readings r;
                r.Decode(
                    Raw(0x00, 400, rh, static_cast<std::uint16_t>(word | (negative ? 0x8000 : 0))));
                sawZero = sawZero || T(r.WetC) == "0";
                sawMinusTen = sawMinusTen || T(r.WetC) == "-10";
                EXPECT_NE(T(r.WetC), "-0");
            }
        }
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawMinusTen);
}

// Every temperature word with the humidities that matter: decoding ends and
// yields only plain numbers or marks.
TEST(MeterReadingsTest, EveryTemperatureWordTerminatesWithSaneTexts) {
    // Runs all 65536 temperature words against zero, near-zero, mid, near-saturated, saturated and
    // the largest humidity. The return after the first failure stops one broken decoder from
    // reporting every remaining word.
    for (const char* rh : {"0", "0.1", "50", "99.9", "100", "6553.5"}) {
        for (int word = 0; word <= 0xFFFF; ++word) {
            Readings r;
            r.DecodeTemperature(static_cast<std::uint8_t>(word >> 8),
                                static_cast<std::uint8_t>(word & 0xFF));
            // Checked before humidity is set: TempC has at most one decimal and TempF at most two.
            EXPECT_LE(Decimals(T(r.TempC)), 1u) << T(r.TempC);
            EXPECT_LE(Decimals(T(r.TempF)), 2u) << T(r.TempF);
            r.RHValue = Value(rh);
            r.ComputeDewWet();
            for (const ReadingValue* v : {&r.TempC, &r.TempF, &r.DewC, &r.DewF, &r.WetC, &r.WetF}) {
                const std::string t = T(*v);
                if (!IsMark(t) && !IsPlainNumber(t)) {
                    ADD_FAILURE() << "word " << word << " rh " << rh << ": " << t;
                    return;
                }
            }
        }
    }
}

// The grid runs from -20 to 80 C in 0.7 steps against 0.5 to 99.5 % in 3.3 steps. Each value is
// computed from an integer counter rather than summed, so rounding cannot drift across the loop
// ends.
TEST(MeterWetBulbTest, FastSearchMatchesStepwiseOnGrid) {
    for (int ti = 0; ti * 0.7 <= 80.0; ++ti) {
        const double t = -20.0 + ti * 0.7;
        for (int hi = 0; 0.5 + hi * 3.3 <= 99.5; ++hi) {
            const double h = 0.5 + hi * 3.3;
            ASSERT_EQ(WetBulbSteps(t, h), WetBulbStepsStepwise(t, h)) << t << " " << h;
        }
    }
}

// The edges are the decoder's ±1638.3 limits, values around -273.15, tiny and negative humidities
// and those at or above 100 %. Both searches must agree there, including on -1.
TEST(MeterWetBulbTest, FastSearchMatchesStepwiseAtEdges) {
    const double temps[] = {-1638.3, -273.2, -273.15, -273.1, -264.8, -200, -100, -40,  -0.1,
                            0,       0.1,    25,      37.5,   99.9,   150,  500,  1000, 1638.3};
    const double hums[] = {-1e6, -5, 0, 1e-9, 0.1, 1, 50, 99.9, 99.99, 100, 150};
    for (double t : temps) {
        for (double h : hums) {
            EXPECT_EQ(WetBulbSteps(t, h), WetBulbStepsStepwise(t, h)) << t << " " << h;
        }
    }
}

// At 25 C and 50 % both searches take 696 steps, and -1 is the count returned when the search
// gives up.
TEST(MeterWetBulbTest, KnownStepCounts) {
    EXPECT_EQ(WetBulbStepsStepwise(25.0, 50.0), 696);
    EXPECT_EQ(WetBulbSteps(25.0, 50.0), 696);
    // Below absolute zero the search could never stop.
    EXPECT_EQ(WetBulbSteps(-273.2, 50.0), -1);
    EXPECT_EQ(WetBulbStepsStepwise(-273.2, 50.0), -1);
    EXPECT_EQ(WetBulbSteps(-1638.3, 50.0), -1);
    // Humidity above 100 % never brackets on the way down.
    EXPECT_EQ(WetBulbSteps(20.0, 150.0), -1);
}

}  // namespace
}  // namespace airv::meter
