/*
 * Counts and forgets the stored data of one logger set; set numbers outside 1..255 are ignored.
 */
#include "logger/set_stores.h"

#include <algorithm>

#include "meter/protocol.h"

namespace airv::logger {

std::uint32_t SetStores::CompleteRecords(int set) const {
    if (set < 1 || set >= static_cast<int>(kSetSlots)) return 0;
    const std::size_t bytes = SetData[static_cast<std::size_t>(set)].size();
    if (bytes < meter::kSetHeaderLength) return 0;
    // Trailing partial bytes are not counted, and the result never exceeds the header's R: a
    // header plus 20 bytes holds 2 records.
    const std::size_t held = (bytes - meter::kSetHeaderLength) / meter::kRecordLength;
    return static_cast<std::uint32_t>(
        std::min<std::size_t>(held, SetRecords[static_cast<std::size_t>(set)]));
}

void SetStores::Clear(int set) {
    if (set < 1 || set >= static_cast<int>(kSetSlots)) return;
    const auto i = static_cast<std::size_t>(set);
    SetData[i].clear();
    SetRecords[i] = 0;
    SetStartTime[i].clear();
    SetInterval[i] = 0;
    SetComplete[i] = false;
}

}  // namespace airv::logger
