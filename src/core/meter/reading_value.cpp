#include "meter/reading_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace airv::meter {

ReadingValue ReadingValue::FromDecimal(std::int64_t digits, int exponent, double nearest) {
    ReadingValue v(Kind::Number);
    if (digits == 0) {
        exponent = 0;
    } else {
        while (digits % 10 == 0) {
            digits /= 10;
            ++exponent;
        }
    }
    v.digits_ = digits;
    v.exponent_ = exponent;
    v.number_ = nearest + 0.0;  // no -0
    return v;
}

ReadingValue ReadingValue::Exact(std::int64_t units, int decimals) {
    // Both operands are exact doubles (units below 2^53, a power of ten up
    // to 10^22), so the one division rounds once: to the double nearest to
    // the decimal, as reading its text would give.
    double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    return FromDecimal(units, -decimals, static_cast<double>(units) / scale);
}

ReadingValue ReadingValue::Computed(double value) {
    if (!std::isfinite(value)) return NoReading();
    if (value == 0) return FromDecimal(0, 0, 0);
    // 15 significant digits: d.dddddddddddddde[+-]x
    char buf[64];
    const int length = std::snprintf(buf, sizeof buf, "%.14e", value);
    const char* const end = buf + length;
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::int64_t digits = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits = digits * 10 + (*p - '0');
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    // The printed decimal read back is the double nearest to it; at the top
    // of the range the rounded digits can lie beyond the largest double.
    double nearest = value;
    double parsed = 0;
    if (std::from_chars(buf, end, parsed).ec == std::errc()) nearest = parsed;
    return FromDecimal(negative ? -digits : digits, exponent - 14, nearest);
}

}  // namespace airv::meter
