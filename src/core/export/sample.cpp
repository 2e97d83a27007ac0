#include "export/sample.h"

#include <cstdio>

#include "recording/civil_date.h"

namespace airv::exports {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not valid.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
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
    return kNames[static_cast<int>(q)];
}

CellValue ReadCell(std::string_view cell) {
    CellValue v;
    std::size_t i = 0;
    const bool negative = !cell.empty() && cell[0] == '-';
    if (negative) ++i;
    const std::size_t intStart = i;
    while (i < cell.size() && IsDigit(cell[i])) ++i;
    const std::size_t intEnd = i;
    std::size_t fracStart = i, fracEnd = i;
    if (i < cell.size() && (cell[i] == '.' || cell[i] == ',')) {
        fracStart = ++i;
        while (i < cell.size() && IsDigit(cell[i])) ++i;
        fracEnd = i;
    }
    const bool number = cell.size() <= 32 && i == cell.size() && intEnd > intStart &&
                        (fracStart == intEnd || fracEnd > fracStart);
    if (!number) {
        v.mark = ValidUtf8(cell);
        return v;
    }
    v.isNumber = true;
    std::size_t firstDigit = intStart;
    while (firstDigit + 1 < intEnd && cell[firstDigit] == '0') ++firstDigit;
    if (negative) v.number += '-';
    v.number.append(cell.substr(firstDigit, intEnd - firstDigit));
    if (fracEnd > fracStart) {
        v.number += '.';
        v.number.append(cell.substr(fracStart, fracEnd - fracStart));
    }
    return v;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = Utf8Length(text, i);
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
