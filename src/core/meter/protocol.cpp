/*
 * Turns the meter's serial bytes into values and needs no state between calls. ClassifyBurst sorts
 * one received burst into an announcement (alternating AA 55 pattern, then N and the 24-bit end
 * address M) or a live frame. FindAnnouncementStart finds where an announcement may begin in bytes
 * about to be dropped. ParseSetHeader, ParseRecord and PlanSet decode and pace the sets of a
 * logger transfer.
 */
#include "meter/protocol.h"

namespace airv::meter {

namespace {

constexpr std::size_t kAnnouncementPatternLength = 11;
constexpr std::uint8_t kFrameStart = 0x02;
constexpr std::uint8_t kFrameEnd = 0x03;

// The first `count` bytes (at most the pattern's 11) follow the pattern.
bool MatchesAnnouncementPattern(std::span<const std::uint8_t> bytes, std::size_t count) {
    // The loop stops at `count` or at 11, whichever comes first, so a span cut short matches as
    // far as it goes; a count of 0 matches.
    for (std::size_t i = 0; i < count && i < kAnnouncementPatternLength; ++i) {
        const std::uint8_t expected = (i % 2 == 0) ? 0xAA : 0x55;
        if (bytes[i] != expected) return false;
    }
    return true;
}

bool IsAnnouncementPattern(std::span<const std::uint8_t> bytes) {
    return MatchesAnnouncementPattern(bytes, kAnnouncementPatternLength);
}

std::uint16_t Word(std::uint8_t high, std::uint8_t low) {
    return static_cast<std::uint16_t>((high << 8) | low);
}

// Two decimal digits packed in one byte: 0x59 gives 5 * 10 + 9 = 59.
std::uint8_t FromBcd(std::uint8_t b) {
    return static_cast<std::uint8_t>((b >> 4) * 10 + (b & 0x0F));
}

}  // namespace

double Announcement::UsedShare() const {
    return (static_cast<double>(endAddress) - static_cast<double>(kLoggerStart)) /
           static_cast<double>(kLoggerSize);
}

// Example: M = 0x600 (1536) and N = 2 give 1536 - 1280 - 16 = 240 record bytes; an M below 1280
// gives a negative result instead of wrapping.
std::int64_t Announcement::RecordBytes() const {
    return static_cast<std::int64_t>(endAddress) - static_cast<std::int64_t>(kLoggerStart) -
           8 * static_cast<std::int64_t>(setCount);
}

Burst ClassifyBurst(std::span<const std::uint8_t> bytes) {
    Burst burst;
    if (bytes.size() < kBurstLength) return burst;
    // The announcement is tested first; a burst that matches neither test stays OutOfStep.
    if (IsAnnouncementPattern(bytes)) {
        burst.kind = BurstKind::Announcement;
        burst.announcement.setCount = bytes[11];
        burst.announcement.endAddress = (static_cast<std::uint32_t>(bytes[12]) << 16) |
                                        (static_cast<std::uint32_t>(bytes[13]) << 8) | bytes[14];
        return burst;
    }
    if (IsLiveFrame(bytes)) {
        burst.kind = BurstKind::LiveFrame;
        burst.live.status = bytes[1];
        burst.live.co2High = bytes[2];
        burst.live.co2Low = bytes[3];
        burst.live.rhHigh = bytes[4];
        burst.live.rhLow = bytes[5];
        burst.live.tempHigh = bytes[6];
        burst.live.tempLow = bytes[7];
    }
    return burst;
}

std::optional<std::size_t> FindAnnouncementStart(std::span<const std::uint8_t> bytes,
                                                 std::size_t from, bool startFollowsFrameEnd) {
    for (std::size_t p = from; p < bytes.size(); ++p) {
        // At p = 0 no earlier byte is in the span, so the caller says whether the bytes before it
        // ended a frame.
        const bool boundary = p == 0 ? startFollowsFrameEnd : bytes[p - 1] == kFrameEnd;
        // Passing the remaining length lets a pattern cut off by the end of the span still count
        // as a possible start.
        if (boundary && MatchesAnnouncementPattern(bytes.subspan(p), bytes.size() - p)) return p;
    }
    return std::nullopt;
}

bool IsLiveFrame(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kLiveFrameLength && bytes[0] == kFrameStart &&
           bytes[kLiveFrameLength - 1] == kFrameEnd;
}

SetHeader ParseSetHeader(std::span<const std::uint8_t> bytes) {
    SetHeader header;
    if (bytes.size() < kSetHeaderLength) return header;  // a cut piece reads as an empty set
    header.recordCount = Word(bytes[0], bytes[1]);
    header.hours = FromBcd(bytes[3]);
    header.minutes = FromBcd(bytes[4]);
    header.seconds = FromBcd(bytes[5]);
    header.intervalSeconds = Word(bytes[6], bytes[7]);
    return header;
}

RawReading ParseRecord(std::span<const std::uint8_t> bytes) {
    RawReading raw;
    if (bytes.size() < kRecordLength) return raw;
    raw.status = bytes[0];
    raw.co2High = bytes[2];
    raw.co2Low = bytes[3];
    raw.rhHigh = bytes[4];
    raw.rhLow = bytes[5];
    raw.tempHigh = bytes[6];
    raw.tempLow = bytes[7];
    return raw;
}

SetPacing PlanSet(std::uint16_t recordCount) {
    SetPacing plan;
    // Example: R = 70 gives 560 bytes, 2 full blocks and a 48-byte rest, so 4 pacing bytes. R = 32
    // gives exactly one block and no rest, so 2 pacing bytes.
    plan.recordBytes = static_cast<std::uint32_t>(recordCount) * kRecordLength;
    plan.fullBlocks = plan.recordBytes / kBlockLength;
    plan.restBytes = plan.recordBytes % kBlockLength;
    plan.pacingBytes = 1 + plan.fullBlocks + (plan.restBytes != 0 ? 1 : 0);
    return plan;
}

}  // namespace airv::meter
