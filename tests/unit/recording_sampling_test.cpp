/*
 * Checks the timing helpers of a recording: time-of-day text and parsing, the stamp given to each
 * new sample, SamplingRhythm's choice of when to sample, the reading of a typed sampling interval,
 * and list file names. The rhythm tests fix the order a caller must keep: Tick once per step, and
 * Sampled only after a sample was actually taken, because an unconfirmed moment stays due.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "recording/sampling.h"

namespace airv::recording {
namespace {

// Seconds since midnight; At(14, 5, 2) is 14·3600 + 5·60 + 2 = 50702.
constexpr std::int64_t At(int h, int m, int s) {
    return h * 3600 + m * 60 + s;
}

// TimeOfDayText wraps into one day both ways, so 86461 reads 00:01:01 and -1 reads 23:59:59;
// ParseTimeOfDay wants exactly two in-range digits per field joined by colons, with nothing around
// them, or gives nullopt.
TEST(RecordingTimeOfDay, FormatsAndParses) {
    EXPECT_EQ(TimeOfDayText(0), "00:00:00");
    EXPECT_EQ(TimeOfDayText(At(14, 5, 2)), "14:05:02");
    EXPECT_EQ(TimeOfDayText(At(23, 59, 59)), "23:59:59");
    EXPECT_EQ(TimeOfDayText(86400 + 61), "00:01:01");
    EXPECT_EQ(TimeOfDayText(-1), "23:59:59");

    EXPECT_EQ(ParseTimeOfDay("14:05:02"), At(14, 5, 2));
    EXPECT_EQ(ParseTimeOfDay("23:59:59"), At(23, 59, 59));
    for (const char* bad :
         {"", "24:00:00", "12:60:00", "12:00:60", "1:05:02", "14-05-02", "14:05:0x", "14:05:02 "}) {
        EXPECT_EQ(ParseTimeOfDay(bad), std::nullopt) << bad;
    }
}

// The stamp is the previous one plus the sampling time, wrapped into the day; the clock's time
// replaces it only when the two seconds fields, compared as plain numbers 0 to 59, differ by more
// than three. So 01 against 04 stays, 01 against 05 and 59 against 00 resync, and differing
// minutes or hours are kept.
TEST(RecordingTimeOfDay, NextStampAdvancesAndResynchronisesOnSecondsOnly) {
    struct Case {
        const char* name;
        const char* previous;
        std::uint32_t samplingTime;
        std::int64_t now;
        const char* stamp;
    };
    const Case cases[] = {
        {"in step", "14:05:00", 2, At(14, 5, 2), "14:05:02"},
        {"02 against 58 resyncs", "14:05:00", 2, At(14, 5, 58), "14:05:58"},
        {"30 against 27 stays", "14:05:28", 2, At(14, 5, 27), "14:05:30"},
        {"3 ahead stays", "14:05:00", 1, At(14, 5, 4), "14:05:01"},
        {"4 ahead resyncs", "14:05:00", 1, At(14, 5, 5), "14:05:05"},
        {"4 behind resyncs", "14:05:09", 1, At(14, 5, 6), "14:05:06"},
        {"whole minutes off stay", "14:03:00", 2, At(14, 5, 3), "14:03:02"},
        {"one second across a minute resyncs", "14:05:58", 1, At(14, 6, 0), "14:06:00"},
        {"wraps past midnight", "23:59:59", 2, At(0, 0, 1), "00:00:01"},
        {"wrap kept when only the hour differs", "23:59:59", 2, At(12, 0, 2), "00:00:01"},
        {"a day's interval", "10:00:00", 86400, At(10, 0, 1), "10:00:00"},
        {"unreadable stamp takes the clock", "", 2, At(9, 8, 7), "09:08:07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NextStamp(c.previous, c.samplingTime, c.now), c.stamp) << c.name;
    }
}

// With Sampled() after each moment, Tick fires on the first tick and then every T-th: T=3 over ten
// ticks gives "S..S..S..S".
TEST(RecordingRhythm, SamplesEveryTTicks) {
    for (std::uint32_t t : {1u, 2u, 3u, 7u}) {
        SamplingRhythm rhythm;
        rhythm.SetSamplingTime(t);
        std::string pattern;
        for (int tick = 0; tick < 3 * static_cast<int>(t) + 1; ++tick) {
            const bool moment = rhythm.Tick();
            pattern += moment ? 'S' : '.';
            if (moment) rhythm.Sampled();
        }
        std::string expected;
        for (int i = 0; i < 3; ++i) expected += "S" + std::string(t - 1, '.');
        expected += 'S';
        EXPECT_EQ(pattern, expected) << "T=" << t;
    }
}

// A fresh rhythm has an interval of 2 and its first Tick is already a moment, so a recording
// samples at once.
TEST(RecordingRhythm, DefaultsToTwoSecondsAndSamplesAtOnce) {
    SamplingRhythm rhythm;
    EXPECT_EQ(rhythm.SamplingTime(), 2u);
    EXPECT_TRUE(rhythm.Tick());
}

// After the first sample, exactly 86400 further ticks bring the next moment; the ASSERT_LE bound
// ends the loop if the moment never comes.
TEST(RecordingRhythm, LongestIntervalCountsAllTheWay) {
    SamplingRhythm rhythm;
    rhythm.SetSamplingTime(86400);
    ASSERT_TRUE(rhythm.Tick());
    rhythm.Sampled();
    std::uint32_t ticks = 1;
    while (!rhythm.Tick()) {
        ++ticks;
        ASSERT_LE(ticks, 86400u);
    }
    EXPECT_EQ(ticks, 86400u);
}

// SetSamplingTime restarts the count: 40 ticks into a 100-tick interval, the tick after setting 5
// samples at once.
TEST(RecordingRhythm, NewSamplingTimeSamplesOnTheNextTick) {
    SamplingRhythm rhythm;
    rhythm.SetSamplingTime(100);
    ASSERT_TRUE(rhythm.Tick());
    rhythm.Sampled();
    for (int i = 0; i < 40; ++i) ASSERT_FALSE(rhythm.Tick());
    rhythm.SetSamplingTime(5);
    EXPECT_EQ(rhythm.SamplingTime(), 5u);
    EXPECT_TRUE(rhythm.Tick());
}

// Without Sampled() the moment stays due and Tick keeps returning true; the next three ticks count
// from the confirmation.
TEST(RecordingRhythm, UnconfirmedMomentRepeatsOnTheNextTick) {
    SamplingRhythm rhythm;
    rhythm.SetSamplingTime(3);
    ASSERT_TRUE(rhythm.Tick());
    rhythm.Sampled();
    EXPECT_FALSE(rhythm.Tick());
    EXPECT_FALSE(rhythm.Tick());
    EXPECT_TRUE(rhythm.Tick());  // fails: no Sampled()
    EXPECT_TRUE(rhythm.Tick());  // tried again
    rhythm.Sampled();
    EXPECT_FALSE(rhythm.Tick());
    EXPECT_FALSE(rhythm.Tick());
    EXPECT_TRUE(rhythm.Tick());
}

// A decimal number with point or comma, spaces around it allowed, is rounded half to even and
// clamped to 1..86400; anything else, inf and nan included, gives nullopt. Entries past the double
// range still land on the right side: 1e-999 gives 1, 1e999 gives 86400.
TEST(RecordingSampleEntry, RoundsHalfToEvenAndClamps) {
    struct Case {
        std::string entry;
        std::optional<std::uint32_t> seconds;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"2x", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"2", 2u},
        {" 10 ", 10u},
        {"2.5", 2u},
        {"3.5", 4u},
        {"2.6", 3u},
        {"2,5", 2u},
        {"3,5", 4u},
        {"0", 1u},
        {"-5", 1u},
        {"0.4", 1u},
        {"100000", 86400u},
        {"86400", 86400u},
        {"86399.5", 86400u},
        {"1e9", 86400u},
        {"1e999", 86400u},
        {"+7", 7u},
        // Beyond the range of a double on either side: the size decides.
        {"1e-999", 1u},
        {"-1e-999", 1u},
        {"0,000000000000000000000001e-300", 1u},
        {"1" + std::string(400, '0') + "e-5", 86400u},
        {"0." + std::string(400, '0') + "1e300", 1u},
        {"0." + std::string(400, '0') + "1e99999999999999999999", 86400u},
        {"5" + std::string(400, '0') + "e-99999999999999999999", 1u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SamplingTimeFromEntry(c.entry), c.seconds) << '"' << c.entry.substr(0, 40) << '"';
    }
}

// "-" and the sequence go before the first dot of the last path part, or at its end; dots in
// folders stay, so "/x/.arvd" becomes "/x/-1.arvd".
TEST(RecordingFileNames, ContinuationNameSplitsAtTheFirstDotOfTheName) {
    struct Case {
        const char* chosen;
        std::uint32_t sequence;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\data\\room.arvd", 1, "C:\\data\\room-1.arvd"},
        {"C:\\data\\room.arvd", 2, "C:\\data\\room-2.arvd"},
        {"C:\\my.data\\room.arvd", 1, "C:\\my.data\\room-1.arvd"},
        {"C:\\data\\room", 1, "C:\\data\\room-1"},
        {"/home/u/my.dir/room.tar.arvd", 1, "/home/u/my.dir/room-1.tar.arvd"},
        {"/home/u/my.dir/room", 12, "/home/u/my.dir/room-12"},
        {"/x/.arvd", 1, "/x/-1.arvd"},
        {"room.arvd", 3, "room-3.arvd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ContinuationName(c.chosen, c.sequence), c.name) << c.chosen;
    }
}

// The five numbers are zero padded to two digits each in the order given, then ".arvd" follows.
TEST(RecordingFileNames, AutomaticListName) {
    EXPECT_EQ(AutomaticListFileName(3, 7, 14, 5, 2), "0307140502.arvd");
    EXPECT_EQ(AutomaticListFileName(12, 31, 23, 59, 59), "1231235959.arvd");
}

}  // namespace
}  // namespace airv::recording
