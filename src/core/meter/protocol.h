#pragma once
// What crosses the serial line, as pure functions over bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace airv::meter {

inline constexpr std::size_t kBurstLength = 15;  // the receiver waits for this many bytes
inline constexpr std::size_t kLiveFrameLength = 9;
inline constexpr std::size_t kSetHeaderLength = 8;
inline constexpr std::size_t kRecordLength = 8;
inline constexpr std::size_t kBlockLength = 256;
inline constexpr std::uint8_t kPacingByte = 0x20;
inline constexpr std::uint32_t kLoggerStart = 0x500;
inline constexpr std::uint32_t kLoggerSize = 0x1FA00;

// Bytes 2..8 of a live frame, or bytes 1 and 3..8 of a logger record: the raw
// material of one reading.
struct RawReading {
    std::uint8_t status = 0;
    std::uint8_t co2High = 0, co2Low = 0;
    std::uint8_t rhHigh = 0, rhLow = 0;
    std::uint8_t tempHigh = 0, tempLow = 0;
};

struct Announcement {
    std::uint8_t setCount = 0;     // N
    std::uint32_t endAddress = 0;  // M, 24 bits
    // (M - 1280) / 129536; may be negative or above 1 for a damaged frame.
    double UsedShare() const;
    bool Full() const { return setCount >= 99; }
    // M - 1280 - 8*N as a signed number, so that a damaged frame cannot wrap.
    std::int64_t RecordBytes() const;
};

enum class BurstKind { Announcement, LiveFrame, OutOfStep };

struct Burst {
    BurstKind kind = BurstKind::OutOfStep;
    Announcement announcement;  // valid when kind == Announcement
    RawReading live;            // valid when kind == LiveFrame
};

// Classifies what one receive step collected. Fewer than 15 bytes is out of step.
Burst ClassifyBurst(std::span<const std::uint8_t> bytes);

// Where an announcement may begin in `bytes`, at `from` or later: the first
// place where the bytes match the announcement's AA 55 pattern as far as they
// go, and that follows a frame's end mark 0x03 (or is the very start, when
// `startFollowsFrameEnd`). The meter announces right after a frame and only
// once, so bytes a receiver is about to drop are looked at with this first.
std::optional<std::size_t> FindAnnouncementStart(std::span<const std::uint8_t> bytes,
                                                 std::size_t from, bool startFollowsFrameEnd);

// Nine bytes with the live frame's start and end marks.
bool IsLiveFrame(std::span<const std::uint8_t> bytes);

struct SetHeader {
    std::uint16_t recordCount = 0;                     // R
    std::uint8_t hours = 0, minutes = 0, seconds = 0;  // BCD-decoded start time
    std::uint16_t intervalSeconds = 0;
};
// The first 8 bytes of `bytes`; fewer read as an all-zero header.
SetHeader ParseSetHeader(std::span<const std::uint8_t> bytes);
// One record from the first 8 bytes of `bytes`; fewer read as all zeros.
RawReading ParseRecord(std::span<const std::uint8_t> bytes);

// How one set of a logger transfer is paced: one pacing byte for the header,
// one per full block of 256 record bytes, one for the rest if there is one.
struct SetPacing {
    std::uint32_t recordBytes = 0;  // R * 8
    std::uint32_t fullBlocks = 0;   // (R * 8) div 256
    std::uint32_t restBytes = 0;    // (R * 8) mod 256
    std::uint32_t pacingBytes = 0;  // 1 + fullBlocks + (restBytes ? 1 : 0)
};
SetPacing PlanSet(std::uint16_t recordCount);

}  // namespace airv::meter
