/*
 * Checks the CSV export of recorded data files: how each tab-separated record becomes one CSV row,
 * how each row's date is worked out from times alone, and how the export streams its bytes.
 * CsvDayCount counts the midnights the records cross. FirstRecordDate turns that count and a
 * DateAnchor into the first row's date, and CsvRowWriter steps the date forward as it appends
 * rows. WriteCsv walks the rows twice through a RowPass, once to count and once to write, and
 * hands the bytes to a sink that can stop the export by returning false. OneHourEast or TimeZone
 * fixes the offset, so results do not depend on the machine.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "recording/civil_date.h"
#include "recording/data_file.h"
#include "summary/csv_export.h"

namespace airv::summary {
namespace {

using recording::CivilDate;

// Offset rule that ignores the date and the time and always gives +01:00.
int OneHourEast(CivilDate, std::int64_t) {
    return 3600;
}

// Sets TZ for the test's lifetime and restores it whatever happens.
class TimeZone {
  public:
    // Saves the current TZ and sets the new one, then calls tzset so that local time conversions
    // see the change at once.
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // A TZ that was unset before is unset again, and tzset makes the restored zone take effect.
    ~TimeZone() {
        if (old_.empty()) {
            unsetenv("TZ");
        } else {
            setenv("TZ", old_.c_str(), 1);
        }
        tzset();
    }

  private:
    // Stays empty when TZ was unset at construction.
    std::string old_;
};

// The writer keeps the current date from line to line, so the order of the lines decides each
// row's date.
std::string Rows(CivilDate first, const std::vector<std::string>& lines,
                 recording::UtcOffsetRule offset = OneHourEast) {
    CsvRowWriter writer(first, offset);
    std::string out;
    for (const std::string& line : lines) writer.AppendRow(line, out);
    return out;
}

TEST(CsvExport, HeaderNamesEveryColumnInItsOrder) {
    EXPECT_EQ(CsvHeaderLine(),
              "time,record,co2_ppm,temperature_c,temperature_f,humidity_percent,dew_point_c,"
              "dew_point_f,wet_bulb_c,wet_bulb_f,status\r\n");
}

// Input cells come as record, time, CO2, °C temperature, dew and wet, humidity, then the three °F
// values. The CSV places each °F value beside its °C value and humidity after temperature. A
// decimal comma becomes a point, a trailing TAB is ignored and a bare leading point gains a 0. A
// mark or an unreadable cell leaves its column empty and is named in the status column as
// name=text, joined by semicolons. The damaged row lacks its last value cell, so wet_bulb_f is
// reported as invalid too.
TEST(CsvExport, OneRowPerRecordInTheCsvColumnOrder) {
    struct Case {
        const char* name;
        std::string line;
        std::string csv;
    };
    const Case cases[] = {
        {"point", "1\t14:05:02\t612\t23.4\t12.1\t16.3\t49.5\t74.1\t53.8\t61.3",
         "2026-12-17T14:05:02+01:00,1,612,23.4,74.1,49.5,12.1,53.8,16.3,61.3,\r\n"},
        {"comma", "2\t14:05:04\t612\t23,4\t12,1\t16,3\t49,5\t74,1\t53,8\t61,3",
         "2026-12-17T14:05:04+01:00,2,612,23.4,74.1,49.5,12.1,53.8,16.3,61.3,\r\n"},
        {"grid save (trailing TAB)", "3\t14:05:06\t612\t23.4\t12.1\t16.3\t49.5\t74.1\t53.8\t61.3\t",
         "2026-12-17T14:05:06+01:00,3,612,23.4,74.1,49.5,12.1,53.8,16.3,61.3,\r\n"},
        {"logger cells", "4\t14:05:08\t 612\t .5\t-2.1\t-.7\t 49.5\t 32.9\t 28.2\t 30.7",
         "2026-12-17T14:05:08+01:00,4,612,0.5,32.9,49.5,-2.1,28.2,-0.7,30.7,\r\n"},
        {"no reading", "5\t14:05:10\t612\t----\t----\t----\t----\t----\t----\t----",
         "2026-12-17T14:05:10+01:00,5,612,,,,,,,,temperature_c=----;temperature_f=----;"
         "humidity_percent=----;dew_point_c=----;dew_point_f=----;wet_bulb_c=----;"
         "wet_bulb_f=----\r\n"},
        {"over and under range", "6\t14:05:12\tOL\t-OL\t----\t----\t40.0\t-OL\t----\t----",
         "2026-12-17T14:05:12+01:00,6,,,,40.0,,,,,co2_ppm=OL;temperature_c=-OL;temperature_f=-OL;"
         "dew_point_c=----;dew_point_f=----;wet_bulb_c=----;wet_bulb_f=----\r\n"},
        {"damaged", "x\t25:00:00\t6,1,2\t23.4\t12.1\t16.3\t49.5\t74.1\t53.8",
         ",,,23.4,74.1,49.5,12.1,53.8,16.3,,time=invalid;record=invalid;co2_ppm=invalid;"
         "wet_bulb_f=invalid\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rows({2026, 12, 17}, {c.line}), c.csv) << c.name;
    }
}

// Day counting needs only the times: a time earlier than the previous row's means a midnight was
// crossed, and a row without a time is skipped. These lines cross midnight twice, so Days() is 2,
// and LastSeconds() gives the last time, 00:00:01, as 1.
TEST(CsvExport, DatesStepThroughEveryMidnight) {
    const std::vector<std::string> lines = {
        "1\t23:59:50\t600\t20.0\t\t\t\t\t\t", "2\t00:00:10\t600\t20.0\t\t\t\t\t\t",
        "3\t12:00:00\t600\t20.0\t\t\t\t\t\t", "4\t\t600\t20.0\t\t\t\t\t\t",
        "5\t23:59:59\t600\t20.0\t\t\t\t\t\t", "6\t00:00:01\t600\t20.0\t\t\t\t\t\t",
    };
    CsvDayCount days;
    for (const std::string& line : lines) days.AddRow(line);
    EXPECT_EQ(days.Days(), 2);
    EXPECT_EQ(days.LastSeconds(), 1);

    // The last record on 1 March of a leap year: the first on 28 February.
    const DateAnchor last{DateAnchor::Record::Last, {2028, 3, 1}};
    // With a Last anchor, the first date lies two days before the anchored one, stepping back
    // across a leap day.
    EXPECT_EQ(FirstRecordDate(last, days), (CivilDate{2028, 2, 28}));
    const std::string csv = Rows(FirstRecordDate(last, days), lines);
    std::vector<std::string> times;
    // Takes each row's first column, up to its first comma. The row without a time gives an empty
    // string.
    for (std::size_t at = 0; at < csv.size();) {
        const std::size_t end = csv.find("\r\n", at);
        times.push_back(csv.substr(at, csv.find(',', at) - at));
        at = end + 2;
    }
    const std::vector<std::string> expected = {
        "2028-02-28T23:59:50+01:00", "2028-02-29T00:00:10+01:00", "2028-02-29T12:00:00+01:00", "",
        "2028-02-29T23:59:59+01:00", "2028-03-01T00:00:01+01:00"};
    EXPECT_EQ(times, expected);

    // A logger set: its first record on the date it started.
    const DateAnchor first{DateAnchor::Record::First, {2026, 12, 31}};
    // A First anchor is used as it stands, whatever the day count, and the second row crosses into
    // the next year.
    EXPECT_EQ(FirstRecordDate(first, days), (CivilDate{2026, 12, 31}));
    const std::string set = Rows(FirstRecordDate(first, days), {lines[0], lines[1]});
    EXPECT_EQ(set.substr(0, 26), "2026-12-31T23:59:50+01:00,");
    EXPECT_EQ(set.substr(set.find("\r\n") + 2, 26), "2027-01-01T00:00:10+01:00,");
}

// The first row's date lies one day before the earliest four-digit year and cannot be written. Its
// time column is therefore empty and the status says time=invalid. After midnight the date is back
// in range.
TEST(CsvExport, DatesOutsideFourDigitYearsAreLeftEmpty) {
    const std::string csv =
        Rows(recording::AddDays({1, 1, 1}, -1),
             {"1\t23:59:59\t600\t\t\t\t\t\t\t", "2\t00:00:00\t600\t\t\t\t\t\t\t"});
    EXPECT_EQ(csv.substr(0, 3), ",1,");
    EXPECT_NE(csv.find("time=invalid"), std::string::npos);
    EXPECT_NE(csv.find("\r\n0001-01-01T00:00:00+01:00,2,"), std::string::npos) << csv;
}

// LastRecordDate puts the last record on the modification date when its time is at or before the
// stamp's, and on the day before when the stamp's time is earlier. A record a little after the
// stamp, such as 10:01:00 against 10:00:00, still counts as the same day. Likewise 00:00:30
// against a stamp at 23:59:00 moves to the next day.
TEST(CsvExport, TheLastRecordLiesOnTheDayBeforeTheFileWasLastWritten) {
    struct Case {
        const char* name;
        std::int64_t last;
        std::int64_t modified;
        CivilDate date;
    };
    const CivilDate day{2026, 12, 17};
    const Case cases[] = {
        {"written right after", 14 * 3600, 14 * 3600 + 5, day},
        {"closed past midnight", 86398, 3, {2026, 12, 16}},
        {"stamp a minute ahead", 10 * 3600 + 60, 10 * 3600, day},
        {"stamp ahead across midnight", 30, 86340, {2026, 12, 18}},
        {"written hours later", 8 * 3600, 20 * 3600, day},
        {"last record late in the evening, file touched next morning",
         22 * 3600,
         9 * 3600,
         {2026, 12, 16}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LastRecordDate(c.last, {day, c.modified}), c.date) << c.name;
    }
}

// ParseIsoDate accepts only YYYY-MM-DD with dashes and two-digit month and day. It checks the day
// against the month's length and the leap rule, under which 2000 is a leap year and 1900 is not,
// and it rejects year 0. The loop checks that the two day-number conversions undo each other over
// about 2,190 years either way, using an odd stride so the days land on varied months.
TEST(CsvExport, IsoDatesAreCheckedDayByDay) {
    EXPECT_EQ(recording::ParseIsoDate("2028-02-29"), (CivilDate{2028, 2, 29}));
    EXPECT_EQ(recording::ParseIsoDate("2000-02-29"), (CivilDate{2000, 2, 29}));
    for (const char* bad :
         {"2026-02-29", "1900-02-29", "2026-04-31", "2026-13-01", "2026-00-10", "0000-01-01",
          "2026-1-01", "2026/01/01", "20260101", "", "2026-01-0x"}) {
        EXPECT_FALSE(recording::ParseIsoDate(bad)) << bad;
    }
    // IsoDateText pads the year to four digits.
    EXPECT_EQ(recording::IsoDateText({987, 6, 5}), "0987-06-05");
    for (std::int64_t d = -800000; d <= 800000; d += 997) {
        EXPECT_EQ(recording::DaysFromCivil(recording::CivilFromDays(d)), d);
    }
}

// LocalUtcOffset follows the zone TimeZone sets, and each row gets the offset of its own local
// time. Rows before the clock change show +01:00, and rows after it show +02:00, including past
// the next midnight.
TEST(CsvExport, TheOffsetFollowsTheLocalClockChangesOfTheDay) {
    const TimeZone berlin("Europe/Berlin");
    EXPECT_EQ(recording::LocalUtcOffset({2026, 1, 15}, 12 * 3600), 3600);
    EXPECT_EQ(recording::LocalUtcOffset({2026, 7, 15}, 12 * 3600), 7200);
    // Summer time starts on 29 March 2026 at 02:00 (to 03:00).
    const std::string csv =
        Rows({2026, 3, 29},
             {"1\t01:59:50\t600\t\t\t\t\t\t\t", "2\t03:00:00\t600\t\t\t\t\t\t\t",
              "3\t23:59:59\t600\t\t\t\t\t\t\t", "4\t00:00:09\t600\t\t\t\t\t\t\t"},
             recording::LocalUtcOffset);
    EXPECT_NE(csv.find("2026-03-29T01:59:50+01:00,1,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("2026-03-29T03:00:00+02:00,2,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("2026-03-29T23:59:59+02:00,3,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("2026-03-30T00:00:09+02:00,4,"), std::string::npos) << csv;
    // Destructors run in reverse order: this one restores the first zone, then the first one
    // restores the zone the test began with.
    const TimeZone newYork("America/New_York");
    EXPECT_EQ(recording::LocalUtcOffset({2026, 1, 15}, 12 * 3600), -5 * 3600);
    EXPECT_EQ(Rows({2026, 1, 15}, {"1\t08:00:00\t600\t\t\t\t\t\t\t"}, recording::LocalUtcOffset)
                  .substr(0, 25),
              "2026-01-15T08:00:00-05:00");
}

// Builds 3000 records 10 seconds apart starting at 23:00, so midnight is crossed once and the last
// record is at 23:00 + 29990 s = 07:19:50. The export with an unlimited chunk size is the
// reference. With 4096, the sink must see more than ten writes, each no longer than 4096 + 200
// bytes, and the joined bytes must match the reference exactly.
TEST(CsvExport, StreamedInChunksTheSameBytesAsInOne) {
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
        const int s = (23 * 3600 + 10 * i) % 86400;
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
        lines.push_back(std::to_string(i + 1) + "\t" + time + "\t" + std::to_string(400 + i) +
                        "\t21.5\t10.0\t14.0\t45.0\t70.7\t50.0\t57.2");
    }
    // Replays the same lines on every pass and reports success.
    const RowPass pass = [&lines](const std::function<void(std::string_view)>& row) {
        for (const std::string& line : lines) row(line);
        return true;
    };
    // Ignores the day count and anchors the last record.
    const auto anchor = [](const CsvDayCount&) {
        return DateAnchor{DateAnchor::Record::Last, {2026, 12, 17}};
    };
    std::string whole;
    CsvOutcome outcome = WriteCsv(
        pass, anchor, [&whole](std::string_view b) { return whole.append(b), true; }, OneHourEast,
        1 << 30);
    EXPECT_TRUE(outcome.Ok());
    EXPECT_EQ(outcome.rows, 3000u);
    std::string chunked;
    std::size_t writes = 0;
    outcome = WriteCsv(
        pass, anchor,
        [&](std::string_view b) {
            ++writes;
            EXPECT_LE(b.size(), 4096u + 200u);
            return chunked.append(b), true;
        },
        OneHourEast, 4096);
    EXPECT_EQ(chunked, whole);
    EXPECT_GT(writes, 10u);
    EXPECT_EQ(whole.substr(0, CsvHeaderLine().size()), CsvHeaderLine());
    // 23:00 + 3000 x 10 s: the last record is on the anchored day, the first on the day before.
    EXPECT_NE(whole.find("2026-12-16T23:00:00+01:00,1,400,"), std::string::npos);
    EXPECT_NE(whole.find("2026-12-17T07:19:50+01:00,3000,3399,"), std::string::npos);

    // A write that fails ends the export.
    int calls = 0;
    // A sink that returns false on its second call ends the export, so writeOk is false and no
    // third write happens.
    outcome = WriteCsv(
        pass, anchor, [&calls](std::string_view) { return ++calls < 2; }, OneHourEast, 4096);
    EXPECT_FALSE(outcome.writeOk);
    EXPECT_EQ(calls, 2);
}

// A data file is read once to count and once to write, and a record appended between the passes is
// left out because the second pass stops at the length the first reached. The modification time
// set here anchors the dates. The last record at 00:00:00 against a stamp at 00:00:03 lies on the
// stamp's day, so the first record lies on the day before.
TEST(CsvExport, ADataFileIsReadTwiceAsFarAsItReachedAtTheFirstPass) {
    char folder[] = "/tmp/airv-csv-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/room.arvd";
    {
        std::ofstream file(path, std::ios::binary);
        file << recording::EncodeLine(recording::HeadingLine());
        file << recording::EncodeLine("1\t23:59:58\t612\t23,4\t12,1\t16,3\t49,5\t74,1\t53,8\t61,3");
        file << recording::EncodeLine("2\t00:00:00\t613\t23,4\t12,1\t16,3\t49,5\t74,1\t53,8\t61,3");
    }
    // Written on 17 December at 00:00:03 local time.
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0. A tm_isdst of -1 lets mktime decide whether
    // summer time applies.
    local.tm_year = 126;
    local.tm_mon = 11;
    local.tm_mday = 17;
    local.tm_sec = 3;
    local.tm_isdst = -1;
    // Access and modification times are set to the same local moment.
    const utimbuf times{std::mktime(&local), std::mktime(&local)};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    const std::optional<LocalMoment> modified = FileModified(path);
    ASSERT_TRUE(modified);
    EXPECT_EQ(modified->date, (CivilDate{2026, 12, 17}));
    EXPECT_EQ(modified->secondsOfDay, 3);

    std::string problem;
    const RowPass pass = DataFileRows(path, &problem);
    std::string csv;
    int passes = 0;
    const CsvOutcome outcome = WriteCsv(
        [&](const std::function<void(std::string_view)>& row) {
            // A recording appends a row between the passes: it is not exported.
            if (++passes == 2) {
                std::ofstream(path, std::ios::app | std::ios::binary)
                    << recording::EncodeLine("3\t00:00:02\t614\t1\t1\t1\t1\t1\t1\t1");
            }
            return pass(row);
        },
        [&](const CsvDayCount& days) {
            return DateAnchor{DateAnchor::Record::Last,
                              LastRecordDate(*days.LastSeconds(), *modified)};
        },
        [&csv](std::string_view b) { return csv.append(b), true; }, OneHourEast);
    EXPECT_TRUE(outcome.Ok());
    EXPECT_EQ(csv, CsvHeaderLine() +
                       "2026-12-16T23:59:58+01:00,1,612,23.4,74.1,49.5,12.1,53.8,16.3,61.3,\r\n"
                       "2026-12-17T00:00:00+01:00,2,613,23.4,74.1,49.5,12.1,53.8,16.3,61.3,\r\n");

    // For a file that does not exist, the pass returns false and fills in the problem text.
    const RowPass missing = DataFileRows(std::string(folder) + "/none.arvd", &problem);
    EXPECT_FALSE(missing([](std::string_view) {}));
    EXPECT_FALSE(problem.empty());
    // Removes the file first, so that rmdir finds the folder empty.
    std::remove(path.c_str());
    rmdir(folder);
}

}  // namespace
}  // namespace airv::summary
