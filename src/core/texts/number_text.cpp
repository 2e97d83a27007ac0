#include "texts/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace airv::texts {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsMark(std::string_view t) {
    return t == kOverRange || t == kUnderRange || t == kNoReading;
}

// Splits at every occurrence of `sep` and joins the first two pieces with
// `joint`; a text without `sep` comes back unchanged.
std::string JoinFirstTwo(std::string_view text, char sep, char joint) {
    const auto first = text.find(sep);
    if (first == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, first));
    out += joint;
    const std::string_view rest = text.substr(first + 1);
    out += rest.substr(0, rest.find(sep));
    return out;
}

// Adds one unit in the last place of a string of decimal digits.
void IncrementDigits(std::string& digits) {
    for (auto i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

struct Decimal {
    bool negative = false;
    std::string whole;     // digits, at least one
    std::string fraction;  // digits, possibly none
};

// A number text as the decoders write it: optional "-", digits, optional
// point and digits. Anything else (marks, garbage) is not a number.
std::optional<Decimal> ParseDecimal(std::string_view text) {
    Decimal d;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    while (i < text.size() && IsDigit(text[i])) d.whole += text[i++];
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) d.fraction += text[i++];
    }
    if (i != text.size() || (d.whole.empty() && d.fraction.empty())) return std::nullopt;
    if (d.whole.empty()) d.whole.push_back('0');
    return d;
}

// Cuts to one decimal towards minus infinity, exactly on the decimal text
// (a double would turn 2.3 * 10 into 22.999... and cut it to 2.2).
void FloorTenth(Decimal& d) {
    const char tenth = d.fraction.empty() ? '0' : d.fraction[0];
    bool dropped = false;
    for (std::size_t i = 1; i < d.fraction.size(); ++i) dropped = dropped || d.fraction[i] != '0';
    std::string digits = d.whole + tenth;
    if (d.negative && dropped) IncrementDigits(digits);
    d.whole = digits.substr(0, digits.size() - 1);
    d.fraction = digits.substr(digits.size() - 1);
}

bool IsZero(const Decimal& d) {
    for (char c : d.whole + d.fraction)
        if (c != '0') return false;
    return true;
}

}  // namespace

std::string NumberText(double value) {
    return ValueText(meter::ReadingValue::Computed(value));
}

std::string ValueText(const meter::ReadingValue& value) {
    switch (value.GetKind()) {
        case meter::ReadingValue::Kind::OverRange:
            return std::string(kOverRange);
        case meter::ReadingValue::Kind::UnderRange:
            return std::string(kUnderRange);
        case meter::ReadingValue::Kind::NoReading:
            return std::string(kNoReading);
        case meter::ReadingValue::Kind::Number:
            break;
    }
    const std::int64_t digits = value.Digits();
    if (digits == 0) return "0";
    // Laid out as a plain decimal: screens and files never show an exponent.
    std::string out;
    if (digits < 0) out += '-';
    const std::string shown = std::to_string(digits < 0 ? -digits : digits);
    const int count = static_cast<int>(shown.size());
    const int whole = count + value.Exponent();  // digits before the point
    if (whole <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-whole), '0');
        out += shown;
    } else if (whole >= count) {
        out += shown;
        out.append(static_cast<std::size_t>(whole - count), '0');
    } else {
        out += shown.substr(0, static_cast<std::size_t>(whole));
        out += '.';
        out += shown.substr(static_cast<std::size_t>(whole));
    }
    return out;
}

std::string OneDecimal(std::string_view value, int numberFormat) {
    std::string t;
    if (IsMark(value)) {
        t = value;
    } else if (const auto comma = value.find(','); comma != std::string_view::npos) {
        t = value.substr(0, comma);
        t += '.';
        t += value.substr(comma + 1, 1);
    } else if (const auto point = value.find('.'); point != std::string_view::npos) {
        t = value.substr(0, point + 2);
    } else {
        t = value;
        t += ".0";
    }
    return DecimalToDisplay(t, numberFormat);
}

std::string OneDecimal(const meter::ReadingValue& value, int numberFormat) {
    return OneDecimal(ValueText(value), numberFormat);
}

std::string WholeText(const meter::ReadingValue& value, int numberFormat) {
    return DecimalToDisplay(ValueText(value), numberFormat);
}

std::string DecimalToDisplay(std::string_view text, int numberFormat) {
    if (numberFormat == 0) return JoinFirstTwo(text, ',', '.');
    if (numberFormat == 1) return JoinFirstTwo(text, '.', ',');
    return std::string(text);
}

std::string DecimalToPoint(std::string_view text) {
    return JoinFirstTwo(text, ',', '.');
}

std::string RoundedOneDecimal(std::string_view text, int numberFormat) {
    const double value = LeadingNumber(text);
    if (!(value > 0)) return DecimalToDisplay(text, numberFormat);

    // Round the decimal digits, not the binary value, so 0.15 gives 0.2 as
    // the user reads it.
    const std::string plain = NumberText(value);
    const auto point = plain.find('.');
    std::string whole = plain.substr(0, point);
    std::string result;
    if (point == std::string::npos) {
        result = whole + ".0";
    } else {
        std::string kept = whole + plain[point + 1];
        if (point + 2 < plain.size() && plain[point + 2] >= '5') IncrementDigits(kept);
        result = kept.substr(0, kept.size() - 1) + '.' + kept.back();
    }
    return DecimalToDisplay(result, numberFormat);
}

std::string LoggerCell(std::string_view value, bool floorTenth) {
    std::optional<Decimal> d = ParseDecimal(value);
    if (!d) return std::string(value);
    if (floorTenth) FloorTenth(*d);
    // Shortest form: no leading zeros of the whole part, no trailing zeros
    // of the fraction.
    while (d->whole.size() > 1 && d->whole.front() == '0') d->whole.erase(0, 1);
    while (!d->fraction.empty() && d->fraction.back() == '0') d->fraction.pop_back();
    if (IsZero(*d)) return " 0.0";
    std::string out(1, d->negative ? '-' : ' ');
    if (d->whole != "0") out += d->whole;
    out += '.';
    out += d->fraction.empty() ? "0" : d->fraction;
    return out;
}

std::string LoggerCell(const meter::ReadingValue& value, bool floorTenth) {
    return LoggerCell(ValueText(value), floorTenth);
}

bool AcceptNumberKey(char32_t key) {
    return (key >= U'0' && key <= U'9') || key == U',' || key == U'-' || key == U'.' || key == 8;
}

double LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';

    std::string number;
    bool seenPoint = false, seenDigit = false, nonZeroWhole = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            seenDigit = true;
            if (!seenPoint && c != '0') nonZeroWhole = true;
            number += c;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            number += c;
        } else {
            break;
        }
    }
    if (!seenDigit) return 0;

    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                           std::chars_format::fixed);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // A text too long for a double: too big saturates, too small is 0.
        value = nonZeroWhole ? std::numeric_limits<double>::max() : 0.0;
    } else if (ec != std::errc()) {
        return 0;
    }
    return (negative ? -value : value) + 0.0;  // + 0.0 turns -0 into 0
}

}  // namespace airv::texts
