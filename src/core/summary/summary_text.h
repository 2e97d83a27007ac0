#pragma once
// The texts of a summary, made once for the window, the printout and the
// copied text: numbers with the user's decimal separator, labels from the
// string table.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "summary/summary.h"

namespace airv::summary {

inline constexpr int kQuantityColumns = 10;  // name, Min, at, Max, at, Mean, Counted, ----, OL, -OL
inline constexpr int kLimitColumns = 5;      // limit, kind, Records, Time, Share

struct SummaryTexts {
    // Label and value: records, first and last time, length, records without a time.
    std::vector<std::array<std::string, 2>> span;
    std::array<std::string, kQuantityColumns> quantityHeadings;
    std::vector<std::array<std::string, kQuantityColumns>> quantityRows;
    std::array<std::string, kLimitColumns> limitHeadings;
    std::vector<std::array<std::string, kLimitColumns>> limitRows;
};

SummaryTexts MakeSummaryTexts(const Summary& summary, int numberFormat, unsigned language);

// The summary as lines of plain text, the columns aligned for a fixed-pitch
// font: `title`, the span, the quantities, the limits.
std::vector<std::string> SummaryTextLines(const std::string& title, const SummaryTexts& texts);

// A value in tenths with one decimal ("23.4", "-0.5"); a whole number without
// decimals when `wholeWhenExact` and it is one ("612").
std::string TenthsText(std::int64_t tenths, bool wholeWhenExact, int numberFormat);
// A mean in tenths, rounded to one decimal.
std::string MeanText(double tenths, int numberFormat);
// "h:mm:ss", hours counting on past a day ("26:03:04").
std::string DurationText(std::int64_t seconds);
// "35.2 %".
std::string ShareText(double share, int numberFormat);
// A limit as typed: the shortest text of the number ("1000", "25.5").
std::string LimitText(double limit, int numberFormat);

// `text` with "%1", "%2", ... replaced by the values, in one pass (a value
// that holds "%2" stays as it is).
std::string WithArguments(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace airv::summary
