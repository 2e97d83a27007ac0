// Every text made from a reading, over a battery of frames: each temperature
// word with a spread of humidities and CO2 values, with and without the
// no-reading bit, in both units and with both decimal separators. The texts
// are hashed in 256 groups (by the temperature word's high byte) and compared
// with the hashes the program gave when these texts were first pinned, so a
// change of how readings are held inside cannot change one byte a user sees
// or a file holds.
//
// Pinned texts per frame: the main window's texts (both units), the eight
// record cells, the unit switch's one-decimal form of the temperatures, and
// the logger list row of the same bytes as a record.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "logger/set_listing.h"
#include "meter/protocol.h"
#include "meter/readings.h"
#include "recording/sample_texts.h"
#include "texts/number_text.h"

namespace {

constexpr std::uint16_t kHumidities[] = {0, 1, 9, 99, 100, 451, 999, 1000, 1001, 4095, 65535};
constexpr std::uint16_t kCo2s[] = {0, 1, 400, 999, 5999, 6000, 6001, 65535};

struct Hasher {
    std::uint64_t value = 1469598103934665603ull;  // FNV-1a
    void Add(std::string_view text) {
        for (const char c : text) {
            value ^= static_cast<unsigned char>(c);
            value *= 1099511628211ull;
        }
        value ^= 0xFF;  // an end mark, so "ab"+"c" differs from "a"+"bc"
        value *= 1099511628211ull;
    }
};

// The texts of one frame, added to `h`.
void AddTexts(Hasher& h, const airv::meter::RawReading& raw, std::uint32_t k) {
    airv::meter::Readings r;
    r.Decode(raw);
    for (const int numberFormat : {0, 1}) {
        for (const bool celsius : {true, false}) {
            const airv::recording::ReadingTexts t =
                airv::recording::MakeReadingTexts(r, celsius, numberFormat);
            h.Add(t.air);
            h.Add(t.rh);
            h.Add(t.temperature);
            h.Add(t.dew);
            h.Add(t.wet);
        }
        const airv::recording::ReadingTexts t =
            airv::recording::MakeReadingTexts(r, true, numberFormat);
        for (const std::string& cell : t.Cells()) h.Add(cell);
        h.Add(airv::texts::RoundedOneDecimal(r.TempC, numberFormat));
        h.Add(airv::texts::RoundedOneDecimal(r.TempF, numberFormat));
    }
    h.Add(airv::logger::ListRow(k, "12:34:56", r));
}

std::array<std::uint64_t, 256> BatteryHashes() {
    std::array<std::uint64_t, 256> hashes{};
    std::uint32_t k = 0;
    for (unsigned high = 0; high < 256; ++high) {
        Hasher h;
        for (unsigned low = 0; low < 256; ++low) {
            for (const std::uint16_t rh : kHumidities) {
                for (const std::uint8_t status : {std::uint8_t{0x00}, std::uint8_t{0x80}}) {
                    ++k;
                    const std::uint16_t co2 = kCo2s[k % std::size(kCo2s)];
                    airv::meter::RawReading raw;
                    raw.status = status;
                    raw.co2High = static_cast<std::uint8_t>(co2 >> 8);
                    raw.co2Low = static_cast<std::uint8_t>(co2 & 0xFF);
                    raw.rhHigh = static_cast<std::uint8_t>(rh >> 8);
                    raw.rhLow = static_cast<std::uint8_t>(rh & 0xFF);
                    raw.tempHigh = static_cast<std::uint8_t>(high);
                    raw.tempLow = static_cast<std::uint8_t>(low);
                    AddTexts(h, raw, k);
                }
            }
        }
        hashes[high] = h.value;
    }
    return hashes;
}

const std::uint64_t kPinned[256] = {
#include "golden/reading_texts_hashes.inc"
};

TEST(ReadingTextsGolden, EveryTextOfTheBatteryIsAsPinned) {
    const std::array<std::uint64_t, 256> hashes = BatteryHashes();
    if (std::getenv("AIRV_PRINT_GOLDEN") != nullptr) {
        for (std::uint64_t v : hashes)
            std::printf("0x%016llxull,\n", static_cast<unsigned long long>(v));
    }
    int differing = 0;
    for (unsigned high = 0; high < 256; ++high) {
        if (hashes[high] == kPinned[high]) continue;
        ++differing;
        ADD_FAILURE() << "texts differ for temperature words 0x" << std::hex << high << "00 to 0x"
                      << high << "ff";
        if (differing >= 8) break;
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
