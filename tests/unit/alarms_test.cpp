/*
 * Checks the alarm logic in three stages: converting limits between °C and °F, moving limits
 * between the dialog's text entries and the stored limits, and judging one cycle of readings
 * against those limits. ValidEntries gives a set of entries that all pass, and each dialog test
 * changes or breaks one field of it. Inside gives readings within every default limit, and AllOn
 * switches every alarm on. EvaluateCycle is called once per cycle with a MarkSet that the caller
 * keeps between calls, so how over and under marks flash depends on the order of the calls.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "alarms/alarms.h"
#include "support/reading_values.h"

namespace airv::alarms {
namespace {

using testing::Value;

// Both conversions floor to one decimal rather than round, so negative results move away from
// zero. For example, -17.8 °C gives -32.04 + 32 = -0.04, which floors to -0.1. Likewise 20.9 °C
// gives 69.62, which floors to 69.6.
TEST(AlarmUnitTest, DerivationFloorsToOneDecimal) {
    const struct {
        double c;
        double f;
    } toF[] = {{25.5, 77.9}, {0, 32},      {-20, -4},  {60, 140},  {37, 98.6},
               {20.5, 68.9}, {20.9, 69.6}, {-40, -40}, {100, 212}, {-17.8, -0.1}};
    for (const auto& c : toF) EXPECT_DOUBLE_EQ(DeriveFahrenheit(c.c), c.f) << c.c;

    // 100 °F is 68 / 1.8 = 37.77… °C, which floors to 37.7 where rounding would give 37.8. 0 °F is
    // -17.77…, which floors to -17.8.
    const struct {
        double f;
        double c;
    } toC[] = {{100, 37.7},
               {0, -17.8},
               {140, 60},
               {-4, -20},
               {32, 0},
               {212, 100},
               {-40, -40},
               {50, 10},
               {77.9, 25.5},
               // 66.6 / 1.8 * 10 is 369.99999999999994 in double, so the
               // floor gives 36.9, not 37.0.
               {98.6, 36.9}};
    for (const auto& c : toC) EXPECT_DOUBLE_EQ(DeriveCelsius(c.f), c.c) << c.f;
}

// Entries that all pass validation, with every low below its high. In the fields the next test
// checks, they hold the same texts as the default limits.
LimitEntries ValidEntries() {
    LimitEntries e;
    e.TTH = "60";
    e.TTL = "-20";
    e.THH = "100";
    e.THL = "0";
    e.TDH = "60";
    e.TDL = "-20";
    e.TWH = "60";
    e.TWL = "-20";
    e.TPH = "6000";
    e.TPL = "0";
    return e;
}

// EntriesFor fills the texts from the fields of the alarm unit. With 'F' it shows the °F limits,
// so setting DewHighF alone changes what TDH shows.
TEST(AlarmDialogTest, EntriesShowTheAlarmUnitsLimits) {
    AlarmLimits limits;
    LimitEntries e = EntriesFor(limits);
    EXPECT_EQ(e.TTH, "60");
    EXPECT_EQ(e.TTL, "-20");
    EXPECT_EQ(e.TDH, "60");
    EXPECT_EQ(e.TWL, "-20");
    EXPECT_EQ(e.THH, "100");
    EXPECT_EQ(e.THL, "0");
    EXPECT_EQ(e.TPH, "6000");
    EXPECT_EQ(e.TPL, "0");

    limits.AlarmUnit = 'F';
    limits.DewHighF = 77.9;
    e = EntriesFor(limits);
    EXPECT_EQ(e.TTH, "140");
    EXPECT_EQ(e.TTL, "-4");
    EXPECT_EQ(e.TDH, "77.9");
    EXPECT_EQ(e.TWL, "-4");
}

// ApplyEntries reads every entry in the alarm unit's scale, stores it and derives the other scale
// with the flooring conversion. A comma counts as the decimal point, and only a leading number is
// read. Entries left as ValidEntries gave them are stored too, so TWH "60" gives WetHighF 140.
TEST(AlarmDialogTest, ValidCelsiusEntriesStoreAndDerive) {
    AlarmLimits limits;
    LimitEntries e = ValidEntries();
    e.TTH = "25.5";
    e.TTL = "20,5";  // comma from the comma setting
    e.TDH = "20,9";
    e.TDL = "12-3";  // leading number 12
    e.THH = "80.5";
    e.THL = "10";
    e.TPL = "400";
    ASSERT_TRUE(ApplyEntries(e, limits));
    EXPECT_DOUBLE_EQ(limits.TempHighC, 25.5);
    EXPECT_DOUBLE_EQ(limits.TempHighF, 77.9);
    EXPECT_DOUBLE_EQ(limits.TempLowC, 20.5);
    EXPECT_DOUBLE_EQ(limits.TempLowF, 68.9);
    EXPECT_DOUBLE_EQ(limits.DewHighC, 20.9);
    EXPECT_DOUBLE_EQ(limits.DewHighF, 69.6);
    EXPECT_DOUBLE_EQ(limits.DewLowC, 12);
    EXPECT_DOUBLE_EQ(limits.WetHighF, 140);
    EXPECT_DOUBLE_EQ(limits.WetLowF, -4);
    EXPECT_DOUBLE_EQ(limits.HumHigh, 80.5);
    EXPECT_DOUBLE_EQ(limits.HumLow, 10);
    EXPECT_DOUBLE_EQ(limits.CO2High, 6000);
    EXPECT_DOUBLE_EQ(limits.CO2Low, 400);
    EXPECT_EQ(limits.AlarmUnit, 'C');
}

// With 'F' the same entries are read as °F. TDH keeps its text "60", now 60 °F, which gives (60 -
// 32) / 1.8 = 15.55… and floors to 15.5 °C. The alarm switch set before the call stays on.
TEST(AlarmDialogTest, ValidFahrenheitEntriesStoreAndDerive) {
    AlarmLimits limits;
    limits.AlarmUnit = 'F';
    limits.TempAlarmOn = true;
    LimitEntries e = ValidEntries();
    e.TTH = "100";
    e.TTL = "0";
    e.TWH = "98,6";
    e.TWL = "32";
    ASSERT_TRUE(ApplyEntries(e, limits));
    EXPECT_DOUBLE_EQ(limits.TempHighF, 100);
    EXPECT_DOUBLE_EQ(limits.TempHighC, 37.7);
    EXPECT_DOUBLE_EQ(limits.TempLowC, -17.8);
    EXPECT_DOUBLE_EQ(limits.WetHighC, 36.9);
    EXPECT_DOUBLE_EQ(limits.WetLowC, 0);
    EXPECT_DOUBLE_EQ(limits.DewHighF, 60);  // the entry, now in °F
    EXPECT_DOUBLE_EQ(limits.DewHighC, 15.5);
    EXPECT_TRUE(limits.TempAlarmOn);
}

// Each case breaks one entry of an otherwise valid set. ApplyEntries must then return false and
// leave every limit as it was, so no entry may be stored before all are checked. A low equal to
// its high is refused, and limits of an alarm that is off are checked as well.
TEST(AlarmDialogTest, InvalidEntriesChangeNothing) {
    struct Case {
        const char* what;
        // Member pointer naming the entry this case overwrites.
        std::string LimitEntries::*field;
        const char* text;
    };
    const Case cases[] = {
        {"temperature low = high", &LimitEntries::TTL, "60"},
        {"temperature low > high", &LimitEntries::TTL, "61"},
        {"dew low = high (alarm off)", &LimitEntries::TDL, "60,0"},
        {"wet high empty (alarm off)", &LimitEntries::TWH, ""},
        {"humidity low empty", &LimitEntries::THL, ""},
        {"humidity low = high", &LimitEntries::THL, "100"},
        {"CO2 low > high", &LimitEntries::TPL, "7000"},
        {"CO2 high without a number", &LimitEntries::TPH, "abc"},  // reads 0, low 0
        {"temperature high unreadable as °F", &LimitEntries::TTH,
         "9999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "9999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "9999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "9999999999999999999999999999999999999999999999999999999999999999999999999999999999"},
    };
    for (const auto& c : cases) {
        AlarmLimits limits;
        limits.HumAlarmOn = true;
        // Copy taken before the call, so any partial store shows up as a difference below.
        const AlarmLimits before = limits;
        LimitEntries e = ValidEntries();
        e.*c.field = c.text;
        EXPECT_FALSE(ApplyEntries(e, limits)) << c.what;
        EXPECT_EQ(limits.TempHighC, before.TempHighC) << c.what;
        EXPECT_EQ(limits.TempHighF, before.TempHighF) << c.what;
        EXPECT_EQ(limits.HumLow, before.HumLow) << c.what;
        EXPECT_EQ(limits.CO2High, before.CO2High) << c.what;
    }
}

// Readings within every default limit, with dew and wet points carrying many decimals. A case
// changes one reading, and all the others stay quiet.
meter::Readings Inside() {
    meter::Readings r;
    r.TempC = Value("25");
    r.TempF = Value("77");
    r.DewC = Value("13.8914654321");
    r.DewF = Value("57.0046377778");
    r.WetC = Value("18.04");
    r.WetF = Value("64.472");
    r.RHValue = Value("50");
    r.CO2Value = Value("800");
    return r;
}

// Switches all five alarms on, so only the limits decide each verdict.
AlarmLimits AllOn() {
    AlarmLimits l;
    l.TempAlarmOn = l.HumAlarmOn = l.DewAlarmOn = l.WetAlarmOn = l.CO2AlarmOn = true;
    return l;
}

// A reading equal to a limit is inside, while any amount beyond it, even 0.0000001, is out and
// costs one beep. OL counts as over and -OL as under. The display scale picks which family of
// readings is compared, and "----" gives neither a mark nor a beep.
TEST(AlarmEvaluationTest, SingleCycleVerdicts) {
    using Q = Quantity;
    struct Case {
        const char* what;
        meter::ReadingValue meter::Readings::*field;
        const char* reading;
        bool showCelsius;
        Q quantity;
        int beeps;
        bool over, under;
    };
    const Case cases[] = {
        {"temperature at high", &meter::Readings::TempC, "60", true, Q::Temperature, 0, false,
         false},
        {"temperature at low", &meter::Readings::TempC, "-20", true, Q::Temperature, 0, false,
         false},
        {"temperature 60.1", &meter::Readings::TempC, "60.1", true, Q::Temperature, 1, true, false},
        {"temperature -20.1", &meter::Readings::TempC, "-20.1", true, Q::Temperature, 1, false,
         true},
        {"temperature OL", &meter::Readings::TempC, "OL", true, Q::Temperature, 1, true, false},
        {"temperature -OL", &meter::Readings::TempC, "-OL", true, Q::Temperature, 1, false, true},
        {"dew 7.5", &meter::Readings::DewC, "7.5", true, Q::Dew, 0, false, false},
        {"dew -OL", &meter::Readings::DewC, "-OL", true, Q::Dew, 1, false, true},
        {"wet OL", &meter::Readings::WetC, "OL", true, Q::Wet, 1, true, false},
        {"wet 60.0000001", &meter::Readings::WetC, "60.0000001", true, Q::Wet, 1, true, false},
        {"humidity 100", &meter::Readings::RHValue, "100", true, Q::Humidity, 0, false, false},
        {"humidity 100.1", &meter::Readings::RHValue, "100.1", true, Q::Humidity, 1, true, false},
        {"CO2 OL", &meter::Readings::CO2Value, "OL", true, Q::CO2, 1, true, false},
        {"CO2 6000", &meter::Readings::CO2Value, "6000", true, Q::CO2, 0, false, false},
        {"CO2 OL in F", &meter::Readings::CO2Value, "OL", false, Q::CO2, 1, true, false},
        // °F display compares the °F readings with the °F limits.
        {"°F 140.1", &meter::Readings::TempF, "140.1", false, Q::Temperature, 1, true, false},
        {"°F 140", &meter::Readings::TempF, "140", false, Q::Temperature, 0, false, false},
        {"°F ignores °C", &meter::Readings::TempC, "99", false, Q::Temperature, 0, false, false},
        {"°C ignores °F", &meter::Readings::TempF, "200", true, Q::Temperature, 0, false, false},
        {"°F dew -4.1", &meter::Readings::DewF, "-4.1", false, Q::Dew, 1, false, true},
        // No reading: no mark, no beep.
        {"temperature ----", &meter::Readings::TempC, "----", true, Q::Temperature, 0, false,
         false},
        {"humidity ----", &meter::Readings::RHValue, "----", true, Q::Humidity, 0, false, false},
    };
    for (const auto& c : cases) {
        AlarmLimits limits = AllOn();
        limits.HumLow = 1;  // so that "----" read as 0 would fall under
        meter::Readings r = Inside();
        r.*c.field = Value(c.reading);
        MarkSet marks{};
        EXPECT_EQ(EvaluateCycle(limits, r, c.showCelsius, marks), c.beeps) << c.what;
        // Only the quantity the case names may carry a mark; every other quantity must stay clear.
        for (int q = 0; q < kQuantityCount; ++q) {
            const bool target = q == static_cast<int>(c.quantity);
            EXPECT_EQ(marks[q].over, target && c.over) << c.what << " q" << q;
            EXPECT_EQ(marks[q].under, target && c.under) << c.what << " q" << q;
        }
    }
}

// While a reading stays over, each cycle beeps but flips the over mark, so the mark goes on, off,
// on, off. An under mark left from before is cleared at once. Under marks flash the same way, and
// a reading back inside clears a stale under mark without a beep.
TEST(AlarmEvaluationTest, OverFlashesAcrossCycles) {
    AlarmLimits limits;
    limits.TempAlarmOn = true;
    meter::Readings r = Inside();
    r.TempC = Value("60.1");
    MarkSet marks{};
    marks[0].under = true;  // left from an earlier under-range
    const bool expected[] = {true, false, true, false};
    for (bool visible : expected) {
        EXPECT_EQ(EvaluateCycle(limits, r, true, marks), 1);
        EXPECT_EQ(marks[0].over, visible);
        EXPECT_FALSE(marks[0].under);
    }
    r.TempC = Value("-20.1");
    EXPECT_EQ(EvaluateCycle(limits, r, true, marks), 1);
    EXPECT_TRUE(marks[0].under);
    EXPECT_FALSE(marks[0].over);
    EXPECT_EQ(EvaluateCycle(limits, r, true, marks), 1);
    EXPECT_FALSE(marks[0].under);
    r.TempC = Value("20");
    marks[0].under = true;
    EXPECT_EQ(EvaluateCycle(limits, r, true, marks), 0);
    EXPECT_FALSE(marks[0].under);
}

// With every alarm off, EvaluateCycle clears any marks left from before and returns zero beeps,
// even for readings far out of range.
TEST(AlarmEvaluationTest, AlarmsOffHideMarksWhateverTheReadings) {
    AlarmLimits limits;  // all off
    meter::Readings r;
    r.TempC = r.DewC = r.WetC = Value("OL");
    r.RHValue = Value("120");
    r.CO2Value = Value("OL");
    MarkSet marks{};
    for (auto& m : marks) m.over = m.under = true;
    EXPECT_EQ(EvaluateCycle(limits, r, true, marks), 0);
    for (const auto& m : marks) {
        EXPECT_FALSE(m.over);
        EXPECT_FALSE(m.under);
    }
}

// The beep count is one per quantity that is out of range with its alarm on: temperature, dew, wet
// and CO2 give 4, while humidity is off. Mark indices 0 to 4 follow temperature, dew, wet,
// humidity and CO2.
TEST(AlarmEvaluationTest, SeveralQuantitiesBeepSeveralTimes) {
    AlarmLimits limits = AllOn();
    limits.HumAlarmOn = false;
    meter::Readings r = Inside();
    r.TempC = Value("OL");
    r.DewC = Value("-25");
    r.WetC = Value("-OL");
    r.RHValue = Value("150");  // alarm off
    r.CO2Value = Value("OL");
    MarkSet marks{};
    EXPECT_EQ(EvaluateCycle(limits, r, true, marks), 4);
    EXPECT_TRUE(marks[0].over);
    EXPECT_TRUE(marks[1].under);
    EXPECT_TRUE(marks[2].under);
    EXPECT_FALSE(marks[3].over);
    EXPECT_TRUE(marks[4].over);

    // A no-reading frame: everything but CO2 reads "----".
    r.TempC = r.DewC = r.WetC = r.RHValue = Value("----");
    // Only CO2 still reads OL, so there is one beep. Every quantity without a reading loses its
    // mark.
    EXPECT_EQ(EvaluateCycle(limits, r, true, marks), 1);
    EXPECT_FALSE(marks[0].over);
    EXPECT_FALSE(marks[1].under);
    EXPECT_FALSE(marks[2].under);
    EXPECT_FALSE(marks[4].over);  // toggled off on its second over cycle
}

}  // namespace
}  // namespace airv::alarms
