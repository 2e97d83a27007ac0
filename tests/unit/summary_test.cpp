/*
 * Checks the summary of a recording. ReadCell and ReadCellAt turn a list cell into whole tenths or
 * a mark (over, under, no reading, unreadable). SummaryBuilder takes text rows or typed readings
 * in order and keeps per-quantity counts, sums, extremes with their record and time, and the
 * records and seconds beyond each CO2 guide value or temperature alarm limit. MakeSummaryTexts and
 * SummaryTextLines then format a Summary in the chosen separator. Each timed record stands for the
 * seconds until the next stamp; stamps running past midnight start a new day, while a clock set
 * back adds neither a day nor time.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "meter/readings.h"
#include "recording/data_file.h"
#include "recording/sample_texts.h"
#include "summary/summary.h"
#include "summary/summary_text.h"
#include "support/raw_reading.h"

namespace airv::summary {
namespace {

// One list row: number, time, ppm, °C, Dew°C, Wet°C, RH%, °F, Dew°F, Wet°F.
std::string Row(int n, const std::string& time, const std::string& co2, const std::string& tempC,
                const std::string& rh = "50.0", const std::string& tempF = "70.0",
                const std::string& dewC = "10.0", const std::string& wetC = "15.0") {
    // Cells follow the list order number, time, ppm, °C, Dew°C, Wet°C, RH%, °F; the last two,
    // Dew°F and Wet°F, are fixed at 50.0 and 59.0, so those columns never vary between rows.
    return std::to_string(n) + "\t" + time + "\t" + co2 + "\t" + tempC + "\t" + dewC + "\t" + wetC +
           "\t" + rh + "\t" + tempF + "\t50.0\t59.0";
}

// Feeds the rows to one builder in the given order, since times and days are derived from each
// stamp and the one before it; default settings unless others are passed.
Summary Summarize(const std::vector<std::string>& rows, const SummarySettings& settings = {}) {
    SummaryBuilder builder(settings);
    for (const std::string& row : rows) builder.AddRow(row);
    return builder.Result();
}

// Tenths are kept as integers: further digits are cut toward zero (23.47 gives 234, -23.47 gives
// -234) and whole numbers are scaled (612 gives 6120). Point or comma both separate and leading
// spaces are allowed; an exponent, a stray letter, a second point or eighteen digits make the cell
// Unreadable rather than a number.
TEST(SummaryCells, ReadsNumbersInEveryFormAListHoldsAndTheMarksApart) {
    struct Case {
        const char* cell;
        ReadingKind kind;
        std::int64_t tenths;
    };
    const Case cases[] = {
        {"23.4", ReadingKind::Number, 234},    {"23,4", ReadingKind::Number, 234},
        {"612", ReadingKind::Number, 6120},    {"-0.5", ReadingKind::Number, -5},
        {" .5", ReadingKind::Number, 5},       {" 23.5", ReadingKind::Number, 235},
        {"-5.3", ReadingKind::Number, -53},    {"23.47", ReadingKind::Number, 234},
        {"-23.47", ReadingKind::Number, -234}, {"007", ReadingKind::Number, 70},
        {"OL", ReadingKind::Over, 0},          {"-OL", ReadingKind::Under, 0},
        {"----", ReadingKind::NoReading, 0},   {"", ReadingKind::Unreadable, 0},
        {"-", ReadingKind::Unreadable, 0},     {".", ReadingKind::Unreadable, 0},
        {"1.2.3", ReadingKind::Unreadable, 0}, {"12a", ReadingKind::Unreadable, 0},
        {"1e3", ReadingKind::Unreadable, 0},   {"123456789012345678", ReadingKind::Unreadable, 0},
    };
    for (const Case& c : cases) {
        const CellReading r = ReadCell(c.cell);
        EXPECT_EQ(r.kind, c.kind) << '"' << c.cell << '"';
        if (c.kind == ReadingKind::Number) {
            EXPECT_EQ(r.tenths, c.tenths) << c.cell;
        }
    }
}

// ReadCellAt parses in place and returns where it stopped. Over 20000 random cells from a fixed
// seed, every third one a signed decimal, it must stop at the cell's end whether a tab and more
// text follow or the line ends, and agree with ReadCell on kind and tenths.
TEST(SummaryCells, ReadingOnTheWayToTheTabReadsAsTheCellAlone) {
    std::mt19937 random(21);
    const std::string alphabet = "0123456789.,- OL\xB0";
    for (int i = 0; i < 20000; ++i) {
        std::string cell;
        const int length = static_cast<int>(random() % 24);
        for (int k = 0; k < length; ++k) cell += alphabet[random() % alphabet.size()];
        if (i % 3 == 0)
            cell = std::to_string(static_cast<int>(random() % 200000) - 100000) + "." +
                   std::to_string(random() % 100);
        for (const std::string& line : {cell + "\tnext", cell}) {
            CellReading fast;
            const char* end = ReadCellAt(line.data(), line.data() + line.size(), fast);
            const CellReading plain = ReadCell(cell);
            EXPECT_EQ(end, line.data() + cell.size()) << cell;
            EXPECT_EQ(fast.kind, plain.kind) << '"' << cell << '"';
            if (plain.IsNumber()) {
                EXPECT_EQ(fast.tenths, plain.tenths) << cell;
            }
        }
    }
}

// The plain form uses a point, drops padding and leading zeros, puts 0 before a bare fraction and
// drops a trailing point; for marks and empty cells it returns false and leaves the string as it
// was.
TEST(SummaryCells, PlainNumbersHaveAFullStopAndNoPadding) {
    struct Case {
        const char* cell;
        const char* plain;  // null: not a number
    };
    const Case cases[] = {{"23,4", "23.4"}, {" .5", "0.5"},    {"-.5", "-0.5"}, {"007", "7"},
                          {"0", "0"},       {" 0.0", "0.0"},   {"612", "612"},  {"5.", "5"},
                          {"OL", nullptr},  {"----", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        std::string out = "x";
        const bool number = AppendPlainNumber(c.cell, out);
        EXPECT_EQ(number, c.plain != nullptr) << c.cell;
        EXPECT_EQ(out, c.plain != nullptr ? std::string("x") + c.plain : "x") << c.cell;
    }
}

// Marks never enter the mean. For CO2, "OL" is over, "----" and the damaged cell are no reading,
// and only 600 and 800 are counted, mean (6000 + 8000) / 2 tenths. For temperature, "-OL" is under
// and "----" no reading, so 20.0 and 22.0 remain; recordNumber is the text of the row's first
// cell.
TEST(Summary, MarksAreCountedApartAndNeverAveragedIn) {
    const Summary s = Summarize({
        Row(1, "08:00:00", "600", "20.0", "40.0"),
        Row(2, "08:00:10", "OL", "OL", "----"),
        Row(3, "08:00:20", "----", "-OL", "----"),
        Row(4, "08:00:30", "800", "----", "60.0"),
        Row(5, "08:00:40", "damaged", "22.0", "50.0"),
    });
    EXPECT_EQ(s.records, 5u);
    const QuantitySummary& co2 = s.Of(Quantity::CO2);
    EXPECT_EQ(co2.counted, 2u);
    EXPECT_EQ(co2.over, 1u);
    EXPECT_EQ(co2.noReading, 2u);  // "----" and the damaged cell
    EXPECT_DOUBLE_EQ(*co2.MeanTenths(), 7000.0);
    EXPECT_EQ(co2.max->tenths, 8000);
    EXPECT_EQ(co2.max->Time(), "08:00:30");
    const QuantitySummary& temp = s.Of(Quantity::Temperature);
    EXPECT_EQ(temp.counted, 2u);
    EXPECT_EQ(temp.over, 1u);
    EXPECT_EQ(temp.under, 1u);
    EXPECT_EQ(temp.noReading, 1u);
    EXPECT_DOUBLE_EQ(*temp.MeanTenths(), 210.0);
    EXPECT_EQ(temp.min->recordNumber, "1");
    EXPECT_EQ(temp.max->recordNumber, "5");
    const QuantitySummary& rh = s.Of(Quantity::Humidity);
    EXPECT_EQ(rh.counted, 3u);
    EXPECT_EQ(rh.noReading, 2u);
    EXPECT_DOUBLE_EQ(*rh.MeanTenths(), 500.0);
}

// One record spans zero seconds, so limit shares fall back to shares of records: 1200 ppm is one
// of one above 800 and none above 1400.
TEST(Summary, ASingleRecordIsItsOwnMinimumMaximumAndMean) {
    const Summary s = Summarize({Row(7, "12:34:56", "1200", "23,4")});
    EXPECT_EQ(s.records, 1u);
    EXPECT_EQ(s.FirstTime(), "12:34:56");
    EXPECT_EQ(s.LastTime(), "12:34:56");
    EXPECT_EQ(s.lengthSeconds, 0);
    const QuantitySummary& temp = s.Of(Quantity::Temperature);
    EXPECT_EQ(temp.min->tenths, 234);
    EXPECT_EQ(temp.max->tenths, 234);
    EXPECT_EQ(temp.min->position, 1u);
    EXPECT_DOUBLE_EQ(*temp.MeanTenths(), 234.0);
    // No length: the shares are of the records.
    ASSERT_EQ(s.limits.size(), 3u);
    EXPECT_EQ(s.limits[0].seconds, 0);
    EXPECT_DOUBLE_EQ(*s.limits[0].Share(), 1.0);  // above 800
    EXPECT_DOUBLE_EQ(*s.limits[2].Share(), 0.0);  // not above 1400
}

// The stamp going from 23:59:50 to 00:00:00 starts day 1, and 00:00:05 after 23:59:55 starts day
// 2.
TEST(Summary, ASpanAcrossMidnightHasItsLengthAndItsDays) {
    const Summary s = Summarize({
        Row(1, "23:59:50", "700", "20.0"),
        Row(2, "00:00:00", "900", "21.0"),
        Row(3, "00:00:10", "1100", "19.0"),
        Row(4, "23:59:55", "500", "18.0"),  // the next evening
        Row(5, "00:00:05", "600", "18.5"),
    });
    EXPECT_EQ(s.FirstTime(), "23:59:50");
    EXPECT_EQ(s.LastTime(), "00:00:05");
    EXPECT_EQ(s.lastDay, 2);
    // The length adds the steps between stamps: 20 s to 00:00:10, 86385 s to the next evening, 10
    // s to the end.
    EXPECT_EQ(s.lengthSeconds, 20 + 86385 + 10);
    // CO2's maximum 1100 at 00:00:10 and the minimum 18.0 at 23:59:55 both fall on day 1; day 0 is
    // the first stamp's.
    EXPECT_EQ(s.Of(Quantity::CO2).max->day, 1);
    EXPECT_EQ(s.Of(Quantity::Temperature).min->day, 1);
    EXPECT_EQ(s.Of(Quantity::Temperature).min->Time(), "23:59:55");
    // Above 800 ppm from 00:00:00 to 23:59:55 the next day.
    EXPECT_EQ(s.limits[0].seconds, 10 + 86385);

    // Shown days count from 1, so day index 2 reads "day 3" and index 1 "day 2"; a length of 86415
    // s reads 24:00:15, the hours running past 24.
    const SummaryTexts texts = MakeSummaryTexts(s, 0, 0);
    EXPECT_EQ(texts.span[2][1], "00:00:05 (day 3)");
    EXPECT_EQ(texts.span[3][1], "24:00:15");
    EXPECT_EQ(texts.quantityRows[0][4], "00:00:10 (day 2)");
}

// The step from 02:59:50 back to 02:00:00 is taken as a clock set back rather than a new day and
// adds no time: the length is 10 + 0 + 10 s, and the 900 ppm records stand for the same 20 s.
TEST(Summary, ClockSetBackIsNoDayAndNoTime) {
    // The end of summer time: 02:59:50 is followed by 02:00:00 of the same day.
    const Summary s =
        Summarize({Row(1, "02:59:40", "900", "20.0"), Row(2, "02:59:50", "900", "20.0"),
                   Row(3, "02:00:00", "900", "20.0"), Row(4, "02:00:10", "700", "20.0")});
    EXPECT_EQ(s.lastDay, 0);
    EXPECT_EQ(s.lengthSeconds, 20);
    EXPECT_EQ(s.limits[0].seconds, 20);
}

// Default settings give the CO2 guide values 800, 1000 and 1400, and only readings strictly above
// count. The last record has no successor, so it adds a record but no seconds; the share is
// seconds above over secondsWithReading, 30 of 40 giving 0.75 for 800.
TEST(Summary, TimeAndShareBeyondEachGuideValue) {
    // Each record stands for the ten seconds until the next one.
    const Summary s = Summarize({
        Row(1, "09:00:00", "700", "20.0"), Row(2, "09:00:10", "900", "20.0"),
        Row(3, "09:00:20", "1100", "20.0"), Row(4, "09:00:30", "1500", "20.0"),
        Row(5, "09:00:40", "800", "20.0"),  // equal to a guide value: not above it
    });
    struct Expected {
        double limit;
        std::uint64_t records;
        std::int64_t seconds;
        double share;
    };
    const Expected expected[] = {{800, 3, 30, 0.75}, {1000, 2, 20, 0.5}, {1400, 1, 10, 0.25}};
    ASSERT_EQ(s.limits.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const LimitSummary& l = s.limits[i];
        EXPECT_EQ(l.kind, LimitKind::Co2Guide);
        EXPECT_EQ(l.limit, expected[i].limit);
        EXPECT_EQ(l.records, expected[i].records) << l.limit;
        EXPECT_EQ(l.seconds, expected[i].seconds) << l.limit;
        EXPECT_EQ(l.secondsWithReading, 40) << l.limit;
        EXPECT_DOUBLE_EQ(*l.Share(), expected[i].share) << l.limit;
    }
}

// "OL" is above every guide value. Row 2's "----" is no reading, so its minute is left out of
// secondsWithReading and the row is not among recordsWithReading: rows 1 and 3 give 60 s each, row
// 4 none, so the share is 60 / 120.
TEST(Summary, OverRangeIsAboveEveryGuideAndTimeWithoutReadingIsLeftOut) {
    const Summary s = Summarize({
        Row(1, "10:00:00", "OL", "20.0"),
        Row(2, "10:01:00", "----", "20.0"),
        Row(3, "10:02:00", "600", "20.0"),
        Row(4, "10:03:00", "600", "20.0"),
    });
    for (const LimitSummary& l : s.limits) {
        EXPECT_EQ(l.records, 1u) << l.limit;
        EXPECT_EQ(l.recordsWithReading, 3u) << l.limit;
        EXPECT_EQ(l.seconds, 60) << l.limit;
        EXPECT_EQ(l.secondsWithReading, 120) << l.limit;
        EXPECT_DOUBLE_EQ(*l.Share(), 0.5) << l.limit;
    }
}

// With no CO2 thresholds and the humidity alarm off, the temperature alarm's high and low limits
// remain, taken in the shown unit and compared against that unit's column. A reading equal to a
// limit is within it, and "-OL" counts below the low limit.
TEST(Summary, AlarmLimitsThatAreOnInTheShownUnit) {
    SummarySettings settings;
    settings.co2Thresholds = {};
    settings.alarms.TempAlarmOn = true;
    settings.alarms.TempHighC = 25;
    settings.alarms.TempLowC = 18;
    settings.alarms.TempHighF = 77;
    settings.alarms.TempLowF = 64.4;
    settings.alarms.HumAlarmOn = false;
    const std::vector<std::string> rows = {
        Row(1, "10:00:00", "600", "25.0", "50.0", "77.0"),  // equal: within
        Row(2, "10:00:10", "600", "25.1", "50.0", "77.1"),  // above
        Row(3, "10:00:20", "600", "17.9", "50.0", "64.2"),  // below
        Row(4, "10:00:30", "600", "-OL", "50.0", "-OL"),    // below
        Row(5, "10:00:40", "600", "20.0", "50.0", "68.0"),
    };
    for (const bool celsius : {true, false}) {
        settings.celsius = celsius;
        const Summary s = Summarize(rows, settings);
        ASSERT_EQ(s.limits.size(), 2u);
        EXPECT_EQ(s.limits[0].kind, LimitKind::AlarmHigh);
        EXPECT_EQ(s.limits[0].limit, celsius ? 25 : 77);
        EXPECT_EQ(s.limits[0].records, 1u);
        EXPECT_EQ(s.limits[0].seconds, 10);
        EXPECT_EQ(s.limits[1].kind, LimitKind::AlarmLow);
        EXPECT_EQ(s.limits[1].records, 2u);
        EXPECT_EQ(s.limits[1].seconds, 20);
        // The maximum comes from the column of the chosen unit, 25.1 °C or 77.1 °F.
        EXPECT_EQ(s.Of(Quantity::Temperature).max->tenths, celsius ? 251 : 771);
    }
}

// Only 78.0 may count above the high limit and only -0.2 below the low one; the cells equal to the
// derived limits, 77.9 and -0.1, must count as within.
TEST(Summary, AReadingEqualToADerivedLimitIsWithinIt) {
    // 25.5 °C entered gives 77.9 °F, a double just short of 77.9.
    SummarySettings settings;
    settings.celsius = false;
    settings.co2Thresholds = {};
    settings.alarms.TempAlarmOn = true;
    settings.alarms.TempHighF = alarms::DeriveFahrenheit(25.5);
    settings.alarms.TempLowF = alarms::DeriveFahrenheit(-17.8);  // -0.1 °F
    const Summary s = Summarize({Row(1, "10:00:00", "600", "25.5", "50.0", "77.9"),
                                 Row(2, "10:00:10", "600", "25.6", "50.0", "78.0"),
                                 Row(3, "10:00:20", "600", "-17.8", "50.0", "-0.1"),
                                 Row(4, "10:00:30", "600", "-17.9", "50.0", "-0.2")},
                                settings);
    ASSERT_EQ(s.limits.size(), 2u);
    EXPECT_EQ(s.limits[0].records, 1u);
    EXPECT_EQ(s.limits[1].records, 1u);
}

// Turning every point into a comma leaves sums and counts unchanged, because ReadCell takes either
// separator; only text making picks one, 1 giving "21,0" and 0 "21.0" for the temperature mean,
// (20.5 + 21.5) / 2.
TEST(Summary, CommaFilesAndPointFilesGiveTheSameSummary) {
    const std::vector<std::string> point = {Row(1, "08:00:00", "600", "20.5", "45.5", "68.9"),
                                            Row(2, "08:00:02", "640", "21.5", "46.5", "70.7")};
    std::vector<std::string> comma;
    for (std::string row : point) {
        for (char& c : row)
            if (c == '.') c = ',';
        comma.push_back(row);
    }
    const Summary a = Summarize(point);
    const Summary b = Summarize(comma);
    for (int q = 0; q < kQuantityCount; ++q) {
        EXPECT_EQ(a.quantities[q].sumTenths, b.quantities[q].sumTenths) << q;
        EXPECT_EQ(a.quantities[q].counted, 2u);
        EXPECT_EQ(b.quantities[q].counted, 2u);
    }
    EXPECT_EQ(MakeSummaryTexts(b, 1, 0).quantityRows[1][5], "21,0");
    EXPECT_EQ(MakeSummaryTexts(b, 0, 0).quantityRows[1][5], "21.0");
}

// Rows with an empty time cell count as records and as untimed, give no first time or extreme
// time, and with no seconds the share falls back to records: 900 above 800 is one of two.
TEST(Summary, RecordsWithoutATimeAreCountedButNotTimed) {
    // A logger set whose start time was damaged lists no times.
    const Summary s = Summarize({Row(1, "", "900", "20.0"), Row(2, "", "700", "20.0")});
    EXPECT_EQ(s.records, 2u);
    EXPECT_EQ(s.untimed, 2u);
    EXPECT_TRUE(s.FirstTime().empty());
    EXPECT_EQ(s.Of(Quantity::CO2).max->Time(), "");
    EXPECT_DOUBLE_EQ(*s.limits[0].Share(), 0.5);
}

// Compares the fields that both ways of building must agree on: counts, sums, extremes with their
// record, and each limit's records and seconds.
void ExpectSameQuantities(const Summary& a, const Summary& b) {
    EXPECT_EQ(a.records, b.records);
    EXPECT_EQ(a.lengthSeconds, b.lengthSeconds);
    EXPECT_EQ(a.lastDay, b.lastDay);
    for (int q = 0; q < kQuantityCount; ++q) {
        SCOPED_TRACE(q);
        const QuantitySummary& x = a.quantities[static_cast<std::size_t>(q)];
        const QuantitySummary& y = b.quantities[static_cast<std::size_t>(q)];
        EXPECT_EQ(x.counted, y.counted);
        EXPECT_EQ(x.over, y.over);
        EXPECT_EQ(x.under, y.under);
        EXPECT_EQ(x.noReading, y.noReading);
        EXPECT_EQ(x.sumTenths, y.sumTenths);
        ASSERT_EQ(x.min.has_value(), y.min.has_value());
        if (x.min) {
            EXPECT_EQ(x.min->tenths, y.min->tenths);
            EXPECT_EQ(x.min->recordNumber, y.min->recordNumber);
            EXPECT_EQ(x.max->tenths, y.max->tenths);
            EXPECT_EQ(x.max->Time(), y.max->Time());
        }
    }
    ASSERT_EQ(a.limits.size(), b.limits.size());
    for (std::size_t i = 0; i < a.limits.size(); ++i) {
        EXPECT_EQ(a.limits[i].records, b.limits[i].records) << i;
        EXPECT_EQ(a.limits[i].seconds, b.limits[i].seconds) << i;
    }
}

// The running recording is summarised from its typed readings; a list of the
// same records, read back from the rows the data file holds, must give the
// same summary in either unit and with either separator.
TEST(Summary, TypedReadingsCountAsTheRowsTheDataFileWrites) {
    // Handed to testing::Raw and decoded by Readings::Decode; the trailing comments give what each
    // frame stands for.
    struct Frame {
        std::uint8_t status;
        int co2;
        int rhTenths;
        std::uint16_t tempWord;
    };
    const Frame frames[] = {
        {0x00, 612, 495, 234},      // a room
        {0x00, 1450, 312, 0x80A9},  // -16.9 °C: 1.58 °F is cut to 1.5
        {0x00, 6001, 1000, 5},      // CO2 over range, 0.5 °C, saturated
        {0x00, 399, 5, 0x4000},     // temperature over range: no dew or wet
        {0x00, 800, 650, 0xC000},   // temperature under range
        {0x80, 0, 0, 0},            // no reading
        {0x00, 1000, 499, 0x8005},  // -0.5 °C: a negative dew point cut towards zero
    };
    // For each unit and separator, one builder takes the decoded readings through AddReadings and
    // the other the text row that SampleLine and RecordLine write, read back through AddRow.
    // Stamps 23:59:50 to 23:59:56 keep both in one day, and the low alarm of 0.5 °C or 33 °F adds
    // a limit to compare.
    for (const bool celsius : {true, false}) {
        for (const int numberFormat : {0, 1}) {
            SCOPED_TRACE(std::string(celsius ? "C " : "F ") + std::to_string(numberFormat));
            SummarySettings settings;
            settings.celsius = celsius;
            settings.alarms.TempAlarmOn = true;
            settings.alarms.TempLowC = 0.5;
            settings.alarms.TempLowF = 33;
            SummaryBuilder typed(settings), rows(settings);
            std::uint64_t n = 0;
            for (const Frame& f : frames) {
                meter::Readings readings;
                readings.Decode(testing::Raw(f.status, f.co2, f.rhTenths, f.tempWord));
                const std::string stamp = "23:59:5" + std::to_string(n);
                ++n;
                typed.AddReadings(n, stamp, readings);
                rows.AddRow(
                    recording::RecordLine(n, recording::SampleLine(stamp, readings, numberFormat)));
            }
            ExpectSameQuantities(typed.Result(), rows.Result());
            EXPECT_EQ(typed.Result().Of(Quantity::CO2).over, 1u);
            EXPECT_EQ(typed.Result().Of(Quantity::Temperature).under, 1u);
        }
    }
}

// A true second argument drops ".0" from whole tenths, 6120 giving "612", while 0 with false keeps
// "0.0". MeanText rounds halves away from zero to one decimal and shows -0.04 as "0.0";
// DurationText lets hours pass 24; WithArguments fills each %n once and leaves a "%1" that arrives
// in an argument alone.
TEST(SummaryText, NumbersAndDurations) {
    EXPECT_EQ(TenthsText(6120, true, 0), "612");
    EXPECT_EQ(TenthsText(6125, true, 0), "612.5");
    EXPECT_EQ(TenthsText(-5, false, 1), "-0,5");
    EXPECT_EQ(TenthsText(0, false, 0), "0.0");
    EXPECT_EQ(MeanText(234.5, 0), "23.5");
    EXPECT_EQ(MeanText(-0.4, 0), "0.0");
    EXPECT_EQ(MeanText(-234.5, 1), "-23,5");
    EXPECT_EQ(DurationText(0), "0:00:00");
    EXPECT_EQ(DurationText(93784), "26:03:04");
    EXPECT_EQ(ShareText(0.3525, 1), "35,3 %");
    EXPECT_EQ(LimitText(1000, 0), "1000");
    EXPECT_EQ(LimitText(25.5, 1), "25,5");
    EXPECT_EQ(WithArguments("%1: mean %2, max %3", {"ppm", "612", "%1"}), "ppm: mean 612, max %1");
}

// Columns are padded with spaces to fixed widths, so each row lines up under the header. The °F
// rows appear because celsius is false, and where minimum and maximum are equal, as for Dew°F,
// both carry the first record's time. The degree sign's bytes end a literal so that the following
// F is not read as part of the hex escape.
TEST(SummaryText, TheLinesLineUpInAFixedPitchFont) {
    SummarySettings settings;
    settings.celsius = false;
    const Summary s = Summarize({Row(1, "08:00:00", "600", "20.0", "40.0", "68.0"),
                                 Row(2, "08:30:00", "1200", "22.0", "50.0", "71.6")},
                                settings);
    const std::vector<std::string> lines =
        SummaryTextLines("Summary: room.arvd", MakeSummaryTexts(s, 0, 0));
    // The last record stands for no time: 1200 ppm is one record of two,
    // but none of the half hour.
    const std::vector<std::string> expected = {
        "Summary: room.arvd",
        "",
        "Records  2",
        "First    08:00:00",
        "Last     08:30:00",
        "Length   0:30:00",
        "",
        "          Min        at   Max        at   Mean  Counted  ----  OL  -OL",
        "CO2 ppm   600  08:00:00  1200  08:30:00  900.0        2     0   0    0",
        "\xC2\xB0"
        "F       68.0  08:00:00  71.6  08:30:00   69.8        2     0   0    0",
        "RH%      40.0  08:00:00  50.0  08:30:00   45.0        2     0   0    0",
        "Dew\xC2\xB0"
        "F    50.0  08:00:00  50.0  08:00:00   50.0        2     0   0    0",
        "Wet\xC2\xB0"
        "F    59.0  08:00:00  59.0  08:00:00   59.0        2     0   0    0",
        "",
        "Limit                        Records     Time  Share",
        "CO2 ppm > 800   Guide value        1  0:00:00  0.0 %",
        "CO2 ppm > 1000  Guide value        1  0:00:00  0.0 %",
        "CO2 ppm > 1400  Guide value        0  0:00:00  0.0 %",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace airv::summary
