#include "texts/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace airv::texts {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsMark(std::string_view t) {
    return t == "OL" || t == "-OL" || t == "----";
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

}  // namespace

std::string NumberText(double value) {
    if (!std::isfinite(value)) return "----";
    if (value == 0) return "0";  // also -0

    // 15 significant digits in scientific form, then laid out as a plain
    // decimal: screens and files never show an exponent.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    std::string_view sci(buf);
    const bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    const auto e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (IsDigit(c)) digits += c;
    int exponent = 0;
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out;
    if (negative) out += '-';
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else if (exponent + 1 >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(exponent + 1));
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
