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
//
// Pinned the same way, what is computed from the numbers of a reading: the
// alarm marks and beeps of each cycle (two sets of limits, both display
// units, marks carried from frame to frame within a group) and the real-time
// graph's height of each curve (two sets of scales); and what the exports
// send of a sample of the reading (line protocol, JSON, metrics page), from
// a recording with either separator.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "alarms/alarms.h"
#include "export/influx_line.h"
#include "export/mqtt_payload.h"
#include "export/prometheus_text.h"
#include "export/sample.h"
#include "graphs/heights.h"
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
    void AddBits(float number) {
        char bytes[sizeof number];
        std::memcpy(bytes, &number, sizeof number);
        Add(std::string_view(bytes, sizeof bytes));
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
        h.Add(airv::texts::RoundedOneDecimal(airv::texts::ValueText(r.TempC), numberFormat));
        h.Add(airv::texts::RoundedOneDecimal(airv::texts::ValueText(r.TempF), numberFormat));
    }
    h.Add(airv::logger::ListRow(k, "12:34:56", r));
}

// Alarm limits: the start values with every alarm on, and a tight set that
// most of the battery leaves.
airv::alarms::AlarmLimits WideLimits() {
    airv::alarms::AlarmLimits l;
    l.TempAlarmOn = l.HumAlarmOn = l.DewAlarmOn = l.WetAlarmOn = l.CO2AlarmOn = true;
    return l;
}

airv::alarms::AlarmLimits TightLimits() {
    airv::alarms::AlarmLimits l = WideLimits();
    l.TempHighC = 25, l.TempLowC = 20, l.TempHighF = 77, l.TempLowF = 68;
    l.DewHighC = 12.5, l.DewLowC = 5, l.DewHighF = 54.5, l.DewLowF = 41;
    l.WetHighC = 18, l.WetLowC = 10.1, l.WetHighF = 64.4, l.WetLowF = 50.1;
    l.HumHigh = 60, l.HumLow = 30.5;
    l.CO2High = 1000, l.CO2Low = 400;
    return l;
}

// What is computed from the numbers of one frame, added to `h`. `marks`
// carries the flashing marks from the frame before.
void AddUses(Hasher& h, const airv::meter::RawReading& raw,
             std::array<airv::alarms::MarkSet, 4>& marks) {
    airv::meter::Readings r;
    r.Decode(raw);
    const airv::alarms::AlarmLimits limits[2] = {WideLimits(), TightLimits()};
    for (int set = 0; set < 4; ++set) {
        const int beeps = airv::alarms::EvaluateCycle(limits[set / 2], r, set % 2 == 0,
                                                      marks[static_cast<std::size_t>(set)]);
        std::string shown = std::to_string(beeps);
        for (const airv::alarms::Marks& m : marks[static_cast<std::size_t>(set)])
            shown += std::string(m.over ? "O" : "-") + (m.under ? "U" : "-");
        h.Add(shown);
    }

    using airv::graphs::Curve;
    using airv::graphs::Scale;
    struct Scales {
        Scale temp, rh, co2;
    };
    const Scales scales[2] = {{{-20, 60}, {0, 100}, {0, 6000}},
                              {{15, 30.5f}, {20, 80}, {400, 1200}}};
    for (const Scales& s : scales) {
        h.AddBits(airv::graphs::StripHeight(Curve::Temperature, r.TempC, s.temp, 283));
        h.AddBits(airv::graphs::StripHeight(Curve::Humidity, r.RHValue, s.rh, 283));
        h.AddBits(airv::graphs::StripHeight(Curve::WetBulb, r.WetC, s.temp, 283));
        h.AddBits(airv::graphs::StripHeight(Curve::DewPoint, r.DewC, s.temp, 283));
        h.AddBits(airv::graphs::StripHeight(Curve::CO2, r.CO2Value, s.co2, 283));
    }
}

// What the exports send of a sample of one frame, added to `h`: the sample
// as the headless recorder builds it from a recording in each separator.
void AddExports(Hasher& h, const airv::meter::RawReading& raw, std::uint32_t k) {
    // Every third frame (3 is prime to the 22 humidity and status cases of a
    // temperature word), which keeps the run short.
    if (k % 3 != 0) return;
    airv::meter::Readings r;
    r.Decode(raw);
    // Pinned from a recording in each separator (point, then comma). The
    // exports now take the readings and never see the separator, so the
    // sample of either recording must still give what was pinned for it.
    for (const char* recordedWith : {"point", "comma"}) {
        SCOPED_TRACE(recordedWith);
        const airv::exports::ExportSample e = airv::exports::MakeExportSample(
            "room 1", r, "12:34:56", 1'797'000'000'000 + k, k, k % 2 == 0 ? 0 : k);
        h.Add(airv::exports::InfluxLine(e));
        h.Add(airv::exports::SampleJson(e));
        airv::exports::MeterMetrics m;
        m.meter = e.meter;
        m.last = e;
        m.samples = k;
        m.answering = true;
        const std::vector<airv::exports::MeterMetrics> meters = {m};
        h.Add(airv::exports::PrometheusText(meters, "1.0"));
    }
}

// One call of `add` per frame of the battery; `groupStart` before each of
// the 256 groups.
using FrameHashing = std::function<void(Hasher&, const airv::meter::RawReading&, std::uint32_t)>;

std::array<std::uint64_t, 256> BatteryHashes(const FrameHashing& add,
                                             const std::function<void()>& groupStart = {}) {
    std::array<std::uint64_t, 256> hashes{};
    std::uint32_t k = 0;
    for (unsigned high = 0; high < 256; ++high) {
        if (groupStart) groupStart();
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
                    add(h, raw, k);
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

const std::uint64_t kPinnedUses[256] = {
#include "golden/reading_uses_hashes.inc"
};

const std::uint64_t kPinnedExports[256] = {
#include "golden/reading_exports_hashes.inc"
};

void ExpectPinned(const std::array<std::uint64_t, 256>& hashes, const std::uint64_t (&pinned)[256],
                  const char* what) {
    if (std::getenv("AIRV_PRINT_GOLDEN") != nullptr) {
        for (std::uint64_t v : hashes)
            std::printf("0x%016llxull,\n", static_cast<unsigned long long>(v));
    }
    int differing = 0;
    for (unsigned high = 0; high < 256; ++high) {
        if (hashes[high] == pinned[high]) continue;
        ++differing;
        ADD_FAILURE() << what << " differ for temperature words 0x" << std::hex << high
                      << "00 to 0x" << high << "ff";
        if (differing >= 8) break;
    }
    EXPECT_EQ(differing, 0);
}

TEST(ReadingTextsGolden, EveryTextOfTheBatteryIsAsPinned) {
    ExpectPinned(BatteryHashes(AddTexts), kPinned, "texts");
}

TEST(ReadingTextsGolden, EveryAlarmMarkAndGraphHeightOfTheBatteryIsAsPinned) {
    std::array<airv::alarms::MarkSet, 4> marks{};
    const std::array<std::uint64_t, 256> hashes =
        BatteryHashes([&marks](Hasher& h, const airv::meter::RawReading& raw,
                               std::uint32_t) { AddUses(h, raw, marks); },
                      [&marks] { marks = {}; });
    ExpectPinned(hashes, kPinnedUses, "alarm marks or graph heights");
}

TEST(ReadingTextsGolden, EveryExportOfTheBatteryIsAsPinned) {
    ExpectPinned(BatteryHashes(AddExports), kPinnedExports, "exports");
}

}  // namespace
