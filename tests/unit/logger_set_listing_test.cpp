/*
 * Checks how a stored logger set becomes text rows: the number cells, the record times that wrap
 * at midnight, the parsing of the start time, and the listing of whole records from a set's bytes.
 * OneSet builds the stores for set 1 from an 8-byte header holding the record count, followed by
 * 8-byte records from Record. SetListing reads these stores, and Row gives one tab-separated line
 * per record. Records held short of the count are listed only as far as whole records go, and a
 * start time that does not parse leaves the time column empty.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "logger/set_listing.h"
#include "logger/set_stores.h"
#include "meter/readings.h"
#include "recording/sampling.h"
#include "support/reading_values.h"
#include "texts/number_text.h"

namespace airv::logger {
namespace {

// Cells keep at least one decimal, start with a space unless negative, and drop the zero before
// the point (0.5 gives .5, but 0 gives 0.0). Flooring keeps one decimal rounded toward minus
// infinity: -5.25 gives -5.3 and -0.05 gives -.1, while 0.05 gives 0.0. Texts that are not numbers
// come back unchanged.
TEST(LoggerCellTest, NumberTextsAndFloors) {
    struct Case {
        const char* value;
        bool floor;
        const char* cell;
    };
    const Case cases[] = {
        {"23.5", false, " 23.5"},
        {"23", false, " 23.0"},
        {"0", false, " 0.0"},
        {"0.5", false, " .5"},
        {"-5.3", false, "-5.3"},
        {"-0.5", false, "-.5"},
        {"12.3456789012345", false, " 12.3456789012345"},
        {"23.46", true, " 23.4"},
        {"-5.25", true, "-5.3"},
        {"-5.2", true, "-5.2"},
        {"-5.20", true, "-5.2"},
        {"2.3", true, " 2.3"},  // 2.3 * 10 in binary is 22.999...; the cell is still 2.3
        {"45.3", true, " 45.3"},
        {"100", true, " 100.0"},
        {"0.05", true, " 0.0"},
        {"-0.05", true, "-.1"},
        {"-9.96", true, "-10.0"},
        {"99.99", true, " 99.9"},
        {"13.2786443105612", true, " 13.2"},
        {"OL", true, "OL"},
        {"-OL", false, "-OL"},
        {"----", true, "----"},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + (c.floor ? " floored" : ""));
        EXPECT_EQ(texts::LoggerCell(c.value, c.floor), c.cell);
        // A reading value gives the cell of its number text.
        if (*c.value != '\0') {
            EXPECT_EQ(texts::LoggerCell(testing::Value(c.value), c.floor), c.cell);
        }
    }
}

TEST(LoggerTimeTest, StampsWrapAtMidnight) {
    const auto start = recording::ParseTimeOfDay("23:59:50");
    ASSERT_TRUE(start);
    const char* expected[] = {"23:59:50", "23:59:55", "00:00:00", "00:00:05"};
    // Record k falls at the start plus k-1 intervals: record 3 is 86390 + 10 = 86400 s, which
    // wraps to 00:00:00.
    for (std::uint32_t k = 1; k <= 4; ++k)
        EXPECT_EQ(RecordTime(static_cast<std::uint32_t>(*start), k, 5), expected[k - 1]);
    // A long set with a long interval wraps more than once.
    EXPECT_EQ(RecordTime(0, 65535, 65535), "23:51:30");  // 65534 * 65535 s mod 1 day = 85890 s
}

// Hours must be below 24 and minutes and seconds below 60, in decimal digits only; 09:30:05 is
// 9*3600 + 30*60 + 5 = 34205 s.
TEST(LoggerTimeTest, OnlyTimesOfDayGiveStamps) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> seconds;
    };
    const Case cases[] = {
        {"00:00:00", 0u},           {"09:30:05", 34205u},       {"23:59:59", 86399u},
        {"1A:30:05", std::nullopt}, {"24:00:00", std::nullopt}, {"12:60:00", std::nullopt},
        {"12:00:99", std::nullopt}, {"FF:FF:FF", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(recording::ParseTimeOfDay(c.text), c.seconds);
    }
}

// Lays out one 8-byte record: the status, an unused byte, then CO2, humidity in tenths and
// temperature, each big-endian in two bytes.
std::vector<std::uint8_t> Record(std::uint8_t status, int co2, int rhTenths, std::uint16_t temp) {
    return {status,
            0x77,  // not used
            static_cast<std::uint8_t>(co2 >> 8),
            static_cast<std::uint8_t>(co2 & 0xFF),
            static_cast<std::uint8_t>(rhTenths >> 8),
            static_cast<std::uint8_t>(rhTenths & 0xFF),
            static_cast<std::uint8_t>(temp >> 8),
            static_cast<std::uint8_t>(temp & 0xFF)};
}

// The header carries only the record count r, big-endian, followed by six zero bytes; the start
// time and interval go to their own stores. The set counts as complete only when as many records
// are held as r says.
SetStores OneSet(const std::string& start, std::uint16_t interval,
                 const std::vector<std::vector<std::uint8_t>>& records, std::uint16_t r) {
    SetStores stores;
    stores.SetData[1] = {
        static_cast<std::uint8_t>(r >> 8), static_cast<std::uint8_t>(r & 0xFF), 0, 0, 0, 0, 0, 0};
    for (const auto& rec : records)
        stores.SetData[1].insert(stores.SetData[1].end(), rec.begin(), rec.end());
    stores.SetRecords[1] = r;
    stores.SetStartTime[1] = start;
    stores.SetInterval[1] = interval;
    stores.SetComplete[1] = records.size() == r;
    return stores;
}

// After index, time and CO2, the columns are the temperature, two temperatures derived with
// humidity, the humidity, then those three temperatures in Fahrenheit (25.0 °C gives 77.0). 0x8032
// reads as -5.0 °C: top bit set, and 0x32 is 50 tenths. Status 0x80 leaves only CO2, with ----
// elsewhere. An over-range temperature turns every temperature column to OL while humidity stays.
TEST(SetListingTest, RowsOfOrdinaryStatusAndOverRangeRecords) {
    const std::vector<std::vector<std::uint8_t>> records = {
        Record(0x00, 500, 450, 0x00FA),   // 25.0 °C, 45.0 %
        Record(0x80, 812, 0, 0),          // status bit: CO2 only
        Record(0x00, 700, 400, 0x4000),   // over range
        Record(0x00, 700, 400, 0xC000),   // negative over range
        Record(0x00, 6001, 300, 0x8032),  // CO2 over range, -5.0 °C
        Record(0x00, 450, 1000, 0x00C8),  // 100 % RH: dew and wet are the temperature
    };
    const SetStores stores = OneSet("23:59:50", 5, records, 6);
    const SetListing listing(stores, 1);
    ASSERT_EQ(listing.Records(), 6u);
    ASSERT_EQ(listing.ListableRecords(), 6u);
    EXPECT_EQ(listing.MissingRecords(), 0u);
    meter::Readings r;
    const char* expected[] = {
        "1\t23:59:50\t500\t 25.0\t 12.2\t 17.2\t 45.0\t 77.0\t 54.1\t 63.0",
        "2\t23:59:55\t812\t----\t----\t----\t----\t----\t----\t----",
        "3\t00:00:00\t700\tOL\tOL\tOL\t 40.0\tOL\tOL\tOL",
        "4\t00:00:05\t700\t-OL\t-OL\t-OL\t 40.0\t-OL\t-OL\t-OL",
        "5\t00:00:10\tOL\t-5.0\t-20.0\t-8.0\t 30.0\t 23.0\t-4.0\t 17.6",
        "6\t00:00:15\t450\t 20.0\t 20.0\t 20.0\t 100.0\t 68.0\t 68.0\t 68.0",
    };
    for (std::uint32_t k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(listing.Row(k, r), expected[k - 1]);
    }
}

TEST(SetListingTest, ShortStoredBytesListOnlyWholeRecords) {
    // R says 5 but only two whole records and a piece of the third are held.
    std::vector<std::vector<std::uint8_t>> records = {Record(0, 500, 450, 250),
                                                      Record(0, 600, 450, 250)};
    SetStores stores = OneSet("10:00:00", 60, records, 5);
    stores.SetData[1].insert(stores.SetData[1].end(), {0x00, 0x00, 0x02});
    const SetListing listing(stores, 1);
    EXPECT_EQ(listing.Records(), 5u);
    // The 27 data bytes minus the 8-byte header leave 19, which hold two whole records; the
    // missing count is R minus that, 5 - 2 = 3.
    EXPECT_EQ(listing.ListableRecords(), 2u);
    EXPECT_EQ(listing.MissingRecords(), 3u);
    meter::Readings r;
    // Record 2 falls one 60 s interval after 10:00:00.
    EXPECT_EQ(listing.Row(2, r).substr(0, 16), "2\t10:01:00\t600\t ");
    EXPECT_EQ(listing.Row(3, r), "");  // never read past the stored bytes
    // A header cut short holds no records at all.
    stores.SetData[1].resize(5);
    EXPECT_EQ(SetListing(stores, 1).ListableRecords(), 0u);
}

TEST(SetListingTest, DamagedStartTimeGivesAnEmptyTimeColumn) {
    const SetStores stores = OneSet("1A:30:05", 5, {Record(0, 500, 450, 250)}, 1);
    const SetListing listing(stores, 1);
    EXPECT_FALSE(listing.HasTimes());
    meter::Readings r;
    // The time field is empty but its tab stays, so the later columns keep their places.
    EXPECT_EQ(listing.Row(1, r).substr(0, 7), "1\t\t500\t");
}

}  // namespace
}  // namespace airv::logger
