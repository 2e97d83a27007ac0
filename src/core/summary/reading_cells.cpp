/*
 * Turns list cells into CellReading values: a number kept as whole tenths cut towards zero, a
 * range mark, or no reading. ReadCell is the full reader, built on Trim and SplitNumber;
 * ReadCellAt walks a TAB-separated line, reads the plain number forms itself and hands every other
 * cell to ReadCell, so both give the same reading for the same cell. ReadingOf gives that reading
 * for a typed meter value, and AppendPlainNumber, MarkText and RowSeconds turn cells into plain
 * number text, mark text and times of day.
 */
#include "summary/reading_cells.h"

#include <cmath>

#include <cstring>

#include "recording/sampling.h"

namespace airv::summary {

namespace {

// Longest number text accepted: SplitNumber refuses longer text and ReadCellAt's fraction path
// checks the same bound, so both readers agree.
constexpr std::size_t kLongestNumber = 32;

// Only spaces are trimmed; a TAB or other blank stays in the text and makes it no number.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

struct NumberParts {
    bool negative = false;
    std::string_view whole;     // digits before the separator (may be empty)
    std::string_view fraction;  // digits after it (may be empty)
};

// The parts of a trimmed number text, or nothing when it is not one.
std::optional<NumberParts> SplitNumber(std::string_view text) {
    if (text.empty() || text.size() > kLongestNumber) return std::nullopt;
    NumberParts parts;
    std::size_t i = 0;
    if (text[0] == '-') {
        parts.negative = true;
        i = 1;
    }
    const std::size_t wholeStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    parts.whole = text.substr(wholeStart, i - wholeStart);
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        const std::size_t fractionStart = ++i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        parts.fraction = text.substr(fractionStart, i - fractionStart);
    }
    // A lone "-" or "." leaves both parts empty and is refused; "5." and ".5" keep one side each
    // and pass.
    if (i != text.size() || (parts.whole.empty() && parts.fraction.empty())) return std::nullopt;
    return parts;
}

}  // namespace

CellReading ReadingOf(const meter::ReadingValue& value) {
    using Kind = meter::ReadingValue::Kind;
    switch (value.GetKind()) {
        case Kind::OverRange:
            return {ReadingKind::Over, 0};
        case Kind::UnderRange:
            return {ReadingKind::Under, 0};
        case Kind::NoReading:
            return {ReadingKind::NoReading, 0};
        case Kind::Number:
            break;
    }
    // NaN fails this test too, so it is unreadable like any magnitude of 1e17 or more.
    if (!(std::fabs(value.Number()) < 1e17)) return {ReadingKind::Unreadable, 0};
    // Digits x 10^exponent in tenths: Digits x 10^(exponent + 1), cut.
    std::int64_t tenths = value.Digits();
    // Each step scales by ten, and dividing cuts towards zero for negatives too. Example: 2.347 as
    // digits 2347, exponent -3: the second loop runs twice, 2347 -> 234 -> 23 tenths, that is 2.3.
    for (int e = value.Exponent() + 1; e > 0; --e) tenths *= 10;
    for (int e = value.Exponent() + 1; e < 0 && tenths != 0; ++e) tenths /= 10;
    return {ReadingKind::Number, tenths};
}

CellReading ReadCell(std::string_view cell) {
    const std::string_view text = Trim(cell);
    CellReading reading;
    if (const std::optional<NumberParts> parts = SplitNumber(text)) {
        std::int64_t tenths = 0;
        // 32 characters hold at most 31 digits; beyond 17 whole digits the
        // tenths would overflow, and no reading is that large.
        if (parts->whole.size() > 17) {
            reading.kind = ReadingKind::Unreadable;
            return reading;
        }
        // Digits add up left to right; only the first fraction digit counts and the sign comes
        // last, so "-23,47" gives -234, cut towards zero.
        for (const char c : parts->whole) tenths = tenths * 10 + (c - '0');
        tenths = tenths * 10 + (parts->fraction.empty() ? 0 : parts->fraction[0] - '0');
        reading.kind = ReadingKind::Number;
        reading.tenths = parts->negative ? -tenths : tenths;
        return reading;
    }
    // Marks must match exactly once trimmed; "ol" or "- OL" are unreadable.
    if (text == "OL") {
        reading.kind = ReadingKind::Over;
    } else if (text == "-OL") {
        reading.kind = ReadingKind::Under;
    } else if (text == "----") {
        reading.kind = ReadingKind::NoReading;
    } else {
        reading.kind = ReadingKind::Unreadable;
    }
    return reading;
}

const char* CellEnd(const char* from, const char* end) {
    const void* tab = std::memchr(from, '\t', static_cast<std::size_t>(end - from));
    return tab != nullptr ? static_cast<const char*>(tab) : end;
}

const char* ReadCellAt(const char* from, const char* end, CellReading& reading) {
    // The plain number form, digits and at most one separator, is read here;
    // anything else (blanks, marks, long or damaged cells) by ReadCell.
    const char* p = from;
    // No trimming here: a leading blank stops the digit loop at once and the cell goes to ReadCell
    // below.
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const char* const wholeStart = p;
    // 17 digits at most: the tenths of more would overflow.
    const char* const wholeLimit = end - p > 17 ? p + 17 : end;
    std::int64_t whole = 0;
    for (; p != wholeLimit; ++p) {
        // Unsigned subtraction turns characters below '0' into large values, so one comparison
        // rejects every non-digit.
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9) break;
        whole = whole * 10 + digit;
    }
    // A whole-number cell: "612" gives 6120 tenths. It is at most 18 characters long, so it needs
    // no length check.
    if (p != wholeStart && (p == end || *p == '\t')) {
        reading.kind = ReadingKind::Number;
        reading.tenths = negative ? -whole * 10 : whole * 10;
        return p;
    }
    // p is not at end here, because that case returned above, so *p can be read; an empty whole
    // part, as in ".5", leaves the cell to ReadCell.
    if (p != wholeStart && (*p == '.' || *p == ',')) {
        ++p;
        unsigned tenth = 0;
        // Only the first fraction digit counts: "23.47" gives 234, and "5." gives 50.
        if (p != end) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit <= 9) tenth = digit;
        }
        while (p != end && IsDigit(*p)) ++p;
        // The same 32-character bound as ReadCell, so a cell with a long fraction is left to
        // ReadCell, which finds it unreadable.
        if ((p == end || *p == '\t') && p - from <= static_cast<std::ptrdiff_t>(kLongestNumber)) {
            const std::int64_t tenths = whole * 10 + tenth;
            reading.kind = ReadingKind::Number;
            reading.tenths = negative ? -tenths : tenths;
            return p;
        }
    }
    // Everything else (blanks, marks, an 18th whole digit, trailing characters) is read by
    // ReadCell over the whole cell, and the caller goes on from its TAB.
    const char* const cellEnd = CellEnd(from, end);
    reading = ReadCell(std::string_view(from, static_cast<std::size_t>(cellEnd - from)));
    return cellEnd;
}

bool AppendPlainNumber(std::string_view cell, std::string& out) {
    const std::optional<NumberParts> parts = SplitNumber(Trim(cell));
    if (!parts) return false;
    if (parts->negative) out += '-';
    std::string_view whole = parts->whole;
    while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
    if (whole.empty()) {
        out += '0';
    } else {
        out.append(whole);
    }
    if (!parts->fraction.empty()) {
        out += '.';
        out.append(parts->fraction);
    }
    return true;
}

std::string_view MarkText(ReadingKind kind) {
    switch (kind) {
        case ReadingKind::Number:
            return {};
        case ReadingKind::Over:
            return "OL";
        case ReadingKind::Under:
            return "-OL";
        case ReadingKind::NoReading:
            return "----";
        case ReadingKind::Unreadable:
            return "invalid";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

std::optional<std::int64_t> RowSeconds(std::string_view timeCell) {
    return recording::ParseTimeOfDay(Trim(timeCell));
}

}  // namespace airv::summary
