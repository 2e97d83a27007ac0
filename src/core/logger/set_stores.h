#pragma once
// What the last logger transfer brought, per set. Entries are indexed by the
// set number 1..255; entry 0 is not used. A transfer overwrites the entries
// of its own sets; closing the logger window keeps them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace airv::logger {

inline constexpr std::size_t kSetSlots = 256;

struct SetStores {
    // The set's 8-byte header followed by its records, exactly as received.
    std::array<std::vector<std::uint8_t>, kSetSlots> SetData;
    // R from header bytes 1-2.
    std::array<std::uint16_t, kSetSlots> SetRecords{};
    // "hh:mm:ss" from the three BCD header bytes, each written as two
    // upper-case hexadecimal digits (so a damaged byte shows as it came).
    std::array<std::string, kSetSlots> SetStartTime;
    // Seconds between records, from header bytes 7-8.
    std::array<std::uint16_t, kSetSlots> SetInterval{};
    // False while the set is arriving, and for a set whose transfer broke off.
    std::array<bool, kSetSlots> SetComplete{};

    // Record bytes of set `set` that are held in full (8 bytes each).
    std::uint32_t CompleteRecords(int set) const;
    // Forgets set `set` (a new transfer is about to fill it).
    void Clear(int set);
};

}  // namespace airv::logger
