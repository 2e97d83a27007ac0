/*
 * Holds the helpers shared by the export formats: building an ExportSample, turning its readings
 * into kind-and-text pairs, naming the fields, repairing UTF-8 and formatting UTC times.
 * ExportValues takes each kind from the typed reading and each text from the data file's cell
 * formatter. As a result, every format writes the same digits and can tell marks from numbers
 * without parsing any text.
 */
#include "export/sample.h"

#include <cstdio>
#include <utility>

#include "recording/civil_date.h"
#include "recording/sample_texts.h"

namespace airv::exports {

namespace {

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not valid.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    // The lead byte sets the length and the allowed range of the second byte, and later bytes must
    // be 0x80 to 0xBF. For example, E0 80 80 is refused as overlong, while C0, C1, F5 and up,
    // stray continuation bytes and a sequence cut off by the end all give 0.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t len;
    unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;  // no overlong forms
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < len; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return len;
}

}  // namespace

std::string_view FieldName(Quantity q) {
    static constexpr std::string_view kNames[kQuantityCount] = {
        "co2_ppm",          "temperature_c", "dew_point_c", "wet_bulb_c",
        "humidity_percent", "temperature_f", "dew_point_f", "wet_bulb_f"};
    // The enum value indexes the table directly, so kNames must list the names in the same order
    // as the Quantity enumerators.
    return kNames[static_cast<int>(q)];
}

ExportSample MakeExportSample(std::string meter, const meter::Readings& readings, std::string stamp,
                              std::int64_t unixMs, std::uint64_t sample, std::uint64_t record) {
    ExportSample e;
    e.meter = std::move(meter);
    e.unixMs = unixMs;
    e.stamp = std::move(stamp);
    e.sample = sample;
    e.record = record;
    e.readings = readings;
    return e;
}

std::array<ExportValue, kQuantityCount> ExportValues(const ExportSample& sample) {
    // The cells with a point: what a data file in the point form holds.
    const recording::SampleCells cells = recording::CellsOf(sample.readings, 0);
    const std::array<meter::ReadingValue, kQuantityCount> values = sample.readings.RecordOrder();
    std::array<ExportValue, kQuantityCount> out;
    // The cell texts and the typed values are paired index by index, so both must come in record
    // order.
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i].kind = values[i].GetKind();
        out[i].text = cells[i];
    }
    return out;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = Utf8Length(text, i);
        // Each invalid byte is replaced on its own, and the scan moves one byte on. For example,
        // "a\xFFb" gives a, U+FFFD, b, and a trailing E2 82 gives two replacement characters.
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

std::string UtcTimeText(std::int64_t unixMs) {
    std::int64_t days = unixMs / 86'400'000;
    std::int64_t msOfDay = unixMs % 86'400'000;
    // Division truncates toward zero, so a time before the epoch leaves a negative remainder;
    // borrowing a day fixes it. For example, -1 ms gives days -1 and msOfDay 86399999, which is
    // 23:59:59.999 on the day before the epoch.
    if (msOfDay < 0) {
        msOfDay += 86'400'000;
        --days;
    }
    const recording::CivilDate date = recording::CivilFromDays(days);
    const auto ms = static_cast<unsigned>(msOfDay);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02u:%02u:%02u.%03uZ",
                  static_cast<long long>(date.year), date.month, date.day, ms / 3'600'000,
                  ms / 60'000 % 60, ms / 1000 % 60, ms % 1000);
    return buf;
}

}  // namespace airv::exports
