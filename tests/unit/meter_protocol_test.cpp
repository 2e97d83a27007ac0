/*
 * Checks the meter's byte protocol: ClassifyBurst sorts a 15-byte burst into a live frame, an
 * announcement or an out-of-step burst, and ParseSetHeader and ParseRecord read 8-byte set headers
 * and records. PlanSet splits a set's record bytes into 256-byte blocks. Announcement's helpers
 * derive fullness, record size and used share from the announced set count and end address.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "meter/protocol.h"

namespace airv::meter {
namespace {

// Turns every char of s into a byte, embedded zeros included; the literals below pass their length
// explicitly so those zeros are not taken as the end of the string.
std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// A live frame is recognised from its first nine bytes: start byte 0x02, seven reading bytes
// copied in order into status, CO2, humidity and temperature, then end byte 0x03. The six trailing
// bytes of the next frame do not change the result.
TEST(MeterProtocolTest, LiveFrameCarriesTheReadingBytes) {
    // A live frame plus the first six bytes of the next one, as one burst.
    const auto burst = ClassifyBurst(
        Bytes(std::string("\x02\x00\x01\xF4\x01\xC2\x00\xFA\x03\x02\x00\x01\xF4\x01\xC2", 15)));
    ASSERT_EQ(burst.kind, BurstKind::LiveFrame);
    EXPECT_EQ(burst.live.status, 0x00);
    EXPECT_EQ(burst.live.co2High, 0x01);
    EXPECT_EQ(burst.live.co2Low, 0xF4);
    EXPECT_EQ(burst.live.rhHigh, 0x01);
    EXPECT_EQ(burst.live.rhLow, 0xC2);
    EXPECT_EQ(burst.live.tempHigh, 0x00);
    EXPECT_EQ(burst.live.tempLow, 0xFA);
}

// Only the start and end bytes are tested. The alternating fill between them is copied through as
// reading bytes, and an all-0xFF tail still leaves the burst a live frame.
TEST(MeterProtocolTest, LiveFrameBytesTwoToEightAreNotChecked) {
    const auto burst = ClassifyBurst(
        Bytes(std::string("\x02\xAA\x55\xAA\x55\xAA\x55\xAA\x03\xFF\xFF\xFF\xFF\xFF\xFF", 15)));
    ASSERT_EQ(burst.kind, BurstKind::LiveFrame);
    EXPECT_EQ(burst.live.status, 0xAA);
    EXPECT_EQ(burst.live.tempLow, 0xAA);
}

// Eleven alternating 0xAA/0x55 bytes mark an announcement. Byte 11 is the set count and bytes 12
// to 14 are a big-endian end address, 0x000560 = 1376. RecordBytes is the address less 1280 less 8
// per set, 1376 - 1280 - 16 = 80, and UsedShare is the 96 bytes past 1280 over 129536.
TEST(MeterProtocolTest, AnnouncementGivesSetCountAndEndAddress) {
    const auto burst = ClassifyBurst(
        Bytes(std::string("\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x02\x00\x05\x60", 15)));
    ASSERT_EQ(burst.kind, BurstKind::Announcement);
    EXPECT_EQ(burst.announcement.setCount, 2);
    EXPECT_EQ(burst.announcement.endAddress, 1376u);
    EXPECT_DOUBLE_EQ(burst.announcement.UsedShare(), 96.0 / 129536.0);
    EXPECT_EQ(burst.announcement.RecordBytes(), 80);
    EXPECT_FALSE(burst.announcement.Full());
}

// Full holds at 99 sets even with a tiny address, and not at 98 even with the largest 24-bit
// address. Neither helper clamps: an address under 1280 gives a negative record size and share,
// and 0xFFFFFF gives a share above one.
TEST(MeterProtocolTest, AnnouncementFullnessAndDamagedAddress) {
    Announcement a;
    a.setCount = 99;
    a.endAddress = 0x000100;  // below the logger start: must not wrap
    EXPECT_TRUE(a.Full());
    EXPECT_EQ(a.RecordBytes(), 256 - 1280 - 8 * 99);
    EXPECT_LT(a.UsedShare(), 0.0);
    a.setCount = 98;
    a.endAddress = 0xFFFFFF;
    EXPECT_FALSE(a.Full());
    EXPECT_GT(a.UsedShare(), 1.0);
}

// Each case must be OutOfStep: a burst not starting with 0x02, a frame whose ninth byte is not
// 0x03, either kind one byte short of 15, a broken or phase-shifted announcement pattern, and no
// bytes at all.
TEST(MeterProtocolTest, OutOfStepBursts) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"starts inside a frame",
         std::string("\x01\xF4\x01\xC2\x00\xFA\x03\x02\x00\x01\xF4\x01\xC2\x00\xFA", 15)},
        {"end mark missing",
         std::string("\x02\x00\x01\xF4\x01\xC2\x00\xFA\x04\x00\x00\x00\x00\x00\x00", 15)},
        {"fourteen bytes of a good frame",
         std::string("\x02\x00\x01\xF4\x01\xC2\x00\xFA\x03\x02\x00\x01\xF4\x01", 14)},
        {"fourteen bytes of announcement",
         std::string("\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x02\x00\x05", 14)},
        {"announcement pattern broken at byte 11",
         std::string("\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAB\x02\x00\x05\x60", 15)},
        {"announcement pattern swapped",
         std::string("\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x55\x02\x00\x05\x60", 15)},
        {"empty", std::string()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyBurst(Bytes(c.bytes)).kind, BurstKind::OutOfStep) << c.name;
}

// The cases fix the layout. Bytes 0-1 are a big-endian record count and byte 2 is ignored, since
// 0x77 and 0x00 both pass. Bytes 3-5 are hours, minutes and seconds in BCD, so 0x23 reads 23, and
// bytes 6-7 are a big-endian interval, 0x0E10 = 3600. Seven bytes give an all-zero header rather
// than a partial one.
TEST(MeterProtocolTest, SetHeaderDecodesCountBcdTimeAndInterval) {
    const struct {
        std::string bytes;
        int records, hours, minutes, seconds, interval;
    } cases[] = {
        {std::string("\x00\x28\x77\x23\x59\x58\x00\x3C", 8), 40, 23, 59, 58, 60},
        {std::string("\x01\x00\x00\x00\x00\x00\x0E\x10", 8), 256, 0, 0, 0, 3600},
        {std::string("\xFF\xFF\x00\x12\x05\x09\xFF\xFF", 8), 65535, 12, 5, 9, 65535},
        {std::string("\x00\x28\x77\x23\x59\x58\x00", 7), 0, 0, 0, 0, 0},  // cut short
    };
    for (const auto& c : cases) {
        const SetHeader h = ParseSetHeader(Bytes(c.bytes));
        EXPECT_EQ(h.recordCount, c.records);
        EXPECT_EQ(h.hours, c.hours);
        EXPECT_EQ(h.minutes, c.minutes);
        EXPECT_EQ(h.seconds, c.seconds);
        EXPECT_EQ(h.intervalSeconds, c.interval);
    }
}

// A record is 8 bytes: status, one skipped byte, then the CO2, humidity and temperature high/low
// pairs. Shorter input yields an all-zero reading.
TEST(MeterProtocolTest, RecordSkipsItsSecondByte) {
    const RawReading r = ParseRecord(Bytes(std::string("\x80\x99\x17\x71\x01\xC2\x80\x32", 8)));
    EXPECT_EQ(r.status, 0x80);
    EXPECT_EQ(r.co2High, 0x17);
    EXPECT_EQ(r.co2Low, 0x71);
    EXPECT_EQ(r.rhHigh, 0x01);
    EXPECT_EQ(r.rhLow, 0xC2);
    EXPECT_EQ(r.tempHigh, 0x80);
    EXPECT_EQ(r.tempLow, 0x32);

    const RawReading cut = ParseRecord(Bytes(std::string("\x80\x99\x17\x71\x01\xC2\x80", 7)));
    EXPECT_EQ(cut.status, 0x00);
    EXPECT_EQ(cut.co2High, 0x00);
    EXPECT_EQ(cut.tempHigh, 0x00);
}

// recordBytes is 8 per record, split into 256-byte blocks and a remainder. pacingBytes is
// fullBlocks, plus one if restBytes is nonzero, plus one more. For 40 records, 320 = 256 + 64, so
// 1 + 1 + 1 = 3; 0 records still give 1.
TEST(MeterProtocolTest, SetPacingPlan) {
    const struct {
        std::uint16_t records;
        std::uint32_t bytes, blocks, rest, pacing;
    } cases[] = {
        {40, 320, 1, 64, 3},
        {32, 256, 1, 0, 2},
        {0, 0, 0, 0, 1},
        {1, 8, 0, 8, 2},
        {65535, 524280, 2047, 248, 2049},
    };
    for (const auto& c : cases) {
        const SetPacing p = PlanSet(c.records);
        EXPECT_EQ(p.recordBytes, c.bytes) << c.records;
        EXPECT_EQ(p.fullBlocks, c.blocks) << c.records;
        EXPECT_EQ(p.restBytes, c.rest) << c.records;
        EXPECT_EQ(p.pacingBytes, c.pacing) << c.records;
    }
}

}  // namespace
}  // namespace airv::meter
