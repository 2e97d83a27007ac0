// The simulator's own encoder against the frames the meter is known to send.
#include <gtest/gtest.h>

#include "sim/sim_frames.h"

namespace {

using airv::sim::SimReading;
using airv::sim::TempRange;

// Each frame is compared as spaced hex text, so a failure prints expected and actual bytes side by
// side; every expected frame is 9 bytes long.
TEST(SimFrames, LiveFramesMatchTheMeterBytes) {
    const struct {
        const char* name;
        SimReading reading;
        QByteArray bytes;
    } cases[] = {
        {"500 ppm 45 % 25 C",
         {500, 25.0, 45.0, false, TempRange::Normal},
         QByteArray("\x02\x00\x01\xF4\x01\xC2\x00\xFA\x03", 9)},
        {"minus 5 C",
         {500, -5.0, 45.0, false, TempRange::Normal},
         QByteArray("\x02\x00\x01\xF4\x01\xC2\x80\x32\x03", 9)},
        {"no reading",
         {500, 0.0, 0.0, true, TempRange::Normal},
         QByteArray("\x02\x80\x01\xF4\x00\x00\x00\x00\x03", 9)},
        {"over range",
         {6001, 25.0, 45.0, false, TempRange::OverPositive},
         QByteArray("\x02\x00\x17\x71\x01\xC2\x40\xFA\x03", 9)},
        {"negative over range",
         {6000, 25.0, 45.0, false, TempRange::OverNegative},
         QByteArray("\x02\x00\x17\x70\x01\xC2\xC0\xFA\x03", 9)},
        {"rounded tenths",
         {0, 24.96, 30.04, false, TempRange::Normal},
         QByteArray("\x02\x00\x00\x00\x01\x2C\x00\xFA\x03", 9)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(airv::sim::EncodeLiveFrame(c.reading).toHex(' '), c.bytes.toHex(' ')) << c.name;
}

// EncodeAnnouncement takes a set count and an address, here 2 and 1376, and must produce exactly
// these 15 bytes; the hex text shows the first differing byte on failure.
TEST(SimFrames, Announcement) {
    EXPECT_EQ(
        airv::sim::EncodeAnnouncement(2, 1376).toHex(' '),
        QByteArray("\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x02\x00\x05\x60", 15).toHex(' '));
}

}  // namespace
