// The range dialogs' checks, messages and derivations.
#include <gtest/gtest.h>

#include "graphs/range_rules.h"

namespace airv::graphs {
namespace {

// The dialog's Fahrenheit defaults: max 140, min −4, RH 100/0, CO2 6000/0, 210 counts.
RealTimeEntries Defaults() {
    // What the dialog shows after "Graph": the °F pair, neither unit chosen.
    return {false, "140", "-4", "100", "0", "6000", "0", "210"};
}

// FieldText writes the shortest form, and format 1 uses a decimal comma. CountsText is the width
// over the step: 210 / 0.5 = 420, 210 / 7 = 30, 210 / 0.42 = 500.
TEST(RealTimeRangeRules, FieldsShowTheStoredValuesShortest) {
    struct Case {
        float value;
        int format;
        const char* text;
    } cases[] = {{60, 0, "60"},      {-20, 0, "-20"},      {6000, 0, "6000"}, {37.5f, 0, "37.5"},
                 {37.7f, 1, "37,7"}, {-17.8f, 0, "-17.8"}, {0, 0, "0"},       {0.5f, 1, "0,5"}};
    for (const Case& c : cases) EXPECT_EQ(FieldText(c.value, c.format), c.text) << c.value;
    EXPECT_EQ(CountsText(210, 1, 0), "210");
    EXPECT_EQ(CountsText(210, 0.5f, 0), "420");
    EXPECT_EQ(CountsText(210, 7, 0), "30");
    EXPECT_EQ(CountsText(210, 420.0f / 1000, 0), "500");
}

// The previous 10 and 5 are replaced by the Celsius equivalents of 140 and −4°F. 210 counts on a
// width of 210 give a step of 1.
TEST(RealTimeRangeRules, UnchangedDefaultsAreReadAsFahrenheit) {
    RealTimeRanges r;
    r.RtTempMaxC = 10;
    r.RtTempMinC = 5;
    const RangeOutcome out = ApplyRealTimeEntries(Defaults(), r, 210, 0);
    EXPECT_TRUE(out.ok) << out.message;
    EXPECT_EQ(r.RtTempMaxC, 60);
    EXPECT_EQ(r.RtTempMinC, -20);
    EXPECT_EQ(r.RtStep, 1);
}

// Cut toward zero, not rounded. 25.3°C is 77.54°F, kept as 77.5. 0°F is −17.78°C, kept as −17.8.
// 20.2°C is 68.36°F, kept as 68.3.
TEST(RealTimeRangeRules, DerivedPairIsCutToOneDecimal) {
    struct Case {
        bool celsius;
        const char *max, *min;
        float maxC, minC, maxF, minF;
    } cases[] = {
        {true, "25.3", "-7.3", 25.3f, -7.3f, 77.5f, 18.8f},
        {false, "100", "0", 37.7f, -17.8f, 100, 0},
        {true, "60", "-20", 60, -20, 140, -4},
        {true, "20,5", "20,2", 20.5f, 20.2f, 68.9f, 68.3f},
    };
    for (const Case& c : cases) {
        RealTimeRanges r;
        RealTimeEntries e = Defaults();
        e.celsius = c.celsius;
        e.max = c.max;
        e.min = c.min;
        ASSERT_TRUE(ApplyRealTimeEntries(e, r, 210, 0).ok) << c.max;
        EXPECT_FLOAT_EQ(r.RtTempMaxC, c.maxC) << c.max;
        EXPECT_FLOAT_EQ(r.RtTempMinC, c.minC) << c.max;
        EXPECT_FLOAT_EQ(r.RtTempMaxF, c.maxF) << c.max;
        EXPECT_FLOAT_EQ(r.RtTempMinF, c.minF) << c.max;
    }
}

// Bounds are −20..60°C or −4..140°F, RH 0..100, CO2 0..6000 and counts 10..864000. Each minimum
// must be below its maximum, so equal values fail. An empty message means accepted.
TEST(RealTimeRangeRules, ChecksInOrderWithTheirMessages) {
    struct Case {
        const char* what;
        RealTimeEntries entries;
        const char* message;  // empty: accepted
    } cases[] = {
        {"C over",
         {true, "60.1", "0", "100", "0", "6000", "0", "210"},
         "-20 <= Celsius <= 60, try again!"},
        {"C equal",
         {true, "20", "20", "100", "0", "6000", "0", "210"},
         "-20 <= Celsius <= 60, try again!"},
        {"F under",
         {false, "100", "-4.5", "100", "0", "6000", "0", "210"},
         "-4 <= Fahrenheit <= 140, try again!"},
        {"RH bounds", {false, "140", "-4", "100", "0", "6000", "0", "210"}, ""},
        {"RH over",
         {false, "140", "-4", "100.5", "0", "6000", "0", "210"},
         "0 <= RH% <= 100, try again!"},
        {"RH min > max",
         {false, "140", "-4", "10", "20", "6000", "0", "210"},
         "0 <= RH% <= 100, try again!"},
        {"CO2 over",
         {false, "140", "-4", "100", "0", "6001", "0", "210"},
         "0 <= CO2 ppm <= 6000, try again!"},
        {"CO2 negative",
         {false, "140", "-4", "100", "0", "6000", "-1", "210"},
         "0 <= CO2 ppm <= 6000, try again!"},
        {"Counts 7",
         {false, "140", "-4", "100", "0", "6000", "0", "7"},
         "10 <= Counts <= 864000, try again!"},
        {"Counts over",
         {false, "140", "-4", "100", "0", "6000", "0", "864001"},
         "10 <= Counts <= 864000, try again!"},
        {"Counts 10", {false, "140", "-4", "100", "0", "6000", "0", "10"}, ""},
        {"Counts 864000", {false, "140", "-4", "100", "0", "6000", "0", "864000"}, ""},
        // Apart in double precision, equal once stored in single precision.
        {"CO2 a hair apart",
         {false, "140", "-4", "100", "0", "0.0000000000000000000000000000000000000000000000001",
          "0", "210"},
         "0 <= CO2 ppm <= 6000, try again!"},
        // The reader saturates a number too long to hold: it fails its bounds.
        {"huge max",
         {true, std::string(400, '9'), "0", "100", "0", "6000", "0", "210"},
         "-20 <= Celsius <= 60, try again!"},
        {"huge Counts",
         {false, "140", "-4", "100", "0", "6000", "0", std::string(400, '9')},
         "10 <= Counts <= 864000, try again!"},
    };
    for (const Case& c : cases) {
        RealTimeRanges r;
        const RangeOutcome out = ApplyRealTimeEntries(c.entries, r, 210, 0);
        // An outcome is ok exactly when its message is empty.
        EXPECT_EQ(out.ok, c.message[0] == 0) << c.what;
        EXPECT_EQ(out.message, c.message) << c.what;
    }
}

// Temperature 30/10 passes and is stored with its derived 86/50°F. RH min −5 then fails, so RH and
// every later group keep the values a fresh RealTimeRanges holds.
TEST(RealTimeRangeRules, PassedGroupsStayStoredAfterALaterFailure) {
    RealTimeRanges r;
    RealTimeEntries e{true, "30", "10", "100", "-5", "5000", "100", "420"};
    const RangeOutcome out = ApplyRealTimeEntries(e, r, 210, 0);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(r.RtTempMaxC, 30);
    EXPECT_EQ(r.RtTempMinC, 10);
    EXPECT_EQ(r.RtTempMaxF, 86);
    EXPECT_EQ(r.RtTempMinF, 50);
    // RH and the groups after it keep their old values.
    EXPECT_EQ(r.RtRHMin, 0);
    EXPECT_EQ(r.RtCO2Max, 6000);
    EXPECT_EQ(r.RtStep, 1);
}

// The step is the width divided by the counts: 210 / 420 = 0.5, 210 / 10 = 21 and 210 / 12.5 =
// 16.8.
TEST(RealTimeRangeRules, CountsBecomeTheStep) {
    struct Case {
        const char* counts;
        float width;
        float step;
    } cases[] = {{"420", 210, 0.5f},
                 {"210", 210, 1},
                 {"10", 210, 21},
                 {"30", 210, 7},
                 {"12,5", 210, 16.8f},
                 // No plot area: the old step stays, never a zero or negative one.
                 {"210", 0, 1},
                 {"210", -60, 1}};
    for (const Case& c : cases) {
        RealTimeRanges r;
        RealTimeEntries e = Defaults();
        e.counts = c.counts;
        ASSERT_TRUE(ApplyRealTimeEntries(e, r, c.width, 0).ok) << c.counts;
        EXPECT_FLOAT_EQ(r.RtStep, c.step) << c.counts << " on " << c.width;
    }
}

PlotEntries PlotDefaults() {
    return {true, "60", "-20", "100", "0", "6000", "0", "1", "500"};
}

// A span must satisfy 1 ≤ from < to ≤ total. On success, from, to and to − from + 1 are stored, so
// 100..300 gives a count of 201. Any failure leaves the ForRecords values and names the total in
// its message.
TEST(PlotRangeRules, RecordSpanChecks) {
    struct Case {
        const char *from, *to;
        bool ok;
        float first, last, count;
    } cases[] = {
        {"1", "500", true, 1, 500, 500},     {"499", "500", true, 499, 500, 2},
        {"1", "1", false, 1, 500, 500},      {"1", "501", false, 1, 500, 500},
        {"0", "10", false, 1, 500, 500},     {"10", "5", false, 1, 500, 500},
        {"100", "300", true, 100, 300, 201},
    };
    for (const Case& c : cases) {
        PlotRanges r = PlotRanges::ForRecords(500);
        PlotEntries e = PlotDefaults();
        e.from = c.from;
        e.to = c.to;
        const RangeOutcome out = ApplyPlotEntries(e, r, 0);
        EXPECT_EQ(out.ok, c.ok) << c.from << ".." << c.to;
        EXPECT_EQ(out.message, c.ok ? "" : "1 <= From <= 500, try again!");
        EXPECT_EQ(r.PlotFirstRecord, c.first);
        EXPECT_EQ(r.PlotLastRecord, c.last);
        EXPECT_EQ(r.PlotRecordCount, c.count);
        EXPECT_EQ(r.PlotRecordTotal, 500);
    }
}

// Leading numbers are read and the rest dropped: "12abc" gives 12 and "2x" gives 2. Temperature
// derives Fahrenheit just as in the real-time dialog.
TEST(PlotRangeRules, SharesTheScaleChecksAndReadsLeadingNumbers) {
    PlotRanges r = PlotRanges::ForRecords(50);
    PlotEntries e = PlotDefaults();
    e.to = "50";
    e.maxCO2 = "12abc";
    e.minCO2 = "2x";
    e.max = "25.3";
    e.min = "-7.3";
    ASSERT_TRUE(ApplyPlotEntries(e, r, 0).ok);
    EXPECT_EQ(r.PlotCO2Max, 12);
    EXPECT_EQ(r.PlotCO2Min, 2);
    EXPECT_FLOAT_EQ(r.PlotTempMaxF, 77.5f);
    EXPECT_FLOAT_EQ(r.PlotTempMinF, 18.8f);

    e = PlotDefaults();
    e.to = "50";
    e.maxR = "101";
    // A fresh 50-record range; the huge "to" below reuses it, so its message names 50.
    r = PlotRanges::ForRecords(50);
    const RangeOutcome out = ApplyPlotEntries(e, r, 0);
    EXPECT_EQ(out.message, "0 <= RH% <= 100, try again!");
    EXPECT_EQ(r.PlotTempMaxC, 60);
    EXPECT_EQ(r.PlotRHMax, 100);

    e = PlotDefaults();
    e.to = std::string(400, '9');  // a number too long to hold: its bound message
    EXPECT_EQ(ApplyPlotEntries(e, r, 0).message, "1 <= From <= 50, try again!");
}

// Temperature keys take digits, comma, dot, minus and backspace. Humidity drops minus. Record
// fields take only digits and backspace. CO2 refused none of the keys tried. Only temperature and
// humidity fields report true from PlotFieldRewrites.
TEST(PlotRangeRules, KeyFiltersPerField) {
    struct Case {
        PlotField field;
        const char32_t* kept;
        const char32_t* dropped;
    } cases[] = {
        {PlotField::Temperature, U"0123456789,-.\b", U"a +e"},
        {PlotField::Humidity, U"0123456789,.\b", U"-a +"},
        {PlotField::Record, U"0123456789\b", U",.-a "},
        {PlotField::CO2, U"0123456789,.-a +x\b", U""},
    };
    for (const Case& c : cases) {
        for (const char32_t* k = c.kept; *k; ++k)
            EXPECT_TRUE(AcceptPlotFieldKey(c.field, *k))
                << static_cast<int>(c.field) << " " << int(*k);
        for (const char32_t* k = c.dropped; *k; ++k)
            EXPECT_FALSE(AcceptPlotFieldKey(c.field, *k))
                << static_cast<int>(c.field) << " " << int(*k);
    }
    EXPECT_TRUE(PlotFieldRewrites(PlotField::Temperature));
    EXPECT_TRUE(PlotFieldRewrites(PlotField::Humidity));
    EXPECT_FALSE(PlotFieldRewrites(PlotField::CO2));
    EXPECT_FALSE(PlotFieldRewrites(PlotField::Record));
}

}  // namespace
}  // namespace airv::graphs
