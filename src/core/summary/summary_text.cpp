/*
 * Turns a Summary into display text. MakeSummaryTexts builds the cells (span lines, one row per
 * quantity, one per limit) with numbers in the given number format and labels in the given
 * language, and SummaryTextLines lays them out as plain text lines with aligned columns. Tenths
 * are printed from integer digits, means and shares are rounded half away from zero to one
 * decimal, and durations are shown as h:mm:ss. Widths are measured in UTF-8 characters so that
 * labels with degree signs line up.
 */
#include "summary/summary_text.h"

#include <cmath>
#include <cstdio>

#include "texts/number_text.h"
#include "texts/string_table.h"

namespace airv::summary {

namespace {

using texts::Str;

std::string T(Str key, unsigned language) {
    return texts::Text(key, language);
}

Str NameKey(Quantity q, bool celsius) {
    switch (q) {
        case Quantity::CO2:
            return Str::StrCO2ppm;
        case Quantity::Temperature:
            return celsius ? Str::StroC : Str::StroF;
        case Quantity::Humidity:
            return Str::StrRH;
        case Quantity::Dew:
            return celsius ? Str::StrDewoC : Str::StrDewoF;
        case Quantity::Wet:
            return celsius ? Str::StrWetoC : Str::StrWetoF;
    }
    // Reached only for a value outside the enumerators.
    return Str::StrCO2ppm;
}

// Characters, not bytes: "°C" is two columns wide.
std::size_t Columns(const std::string& text) {
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string MomentTime(const std::optional<Moment>& m, unsigned language) {
    if (!m || !m->seconds) return {};
    // Day 0 is the first timed record's day; later days get a day number counted from 1, so day 1
    // fills %1 with 2.
    if (m->day == 0) return m->Time();
    return m->Time() + " " +
           WithArguments(T(Str::StrSummaryDay, language), {std::to_string(m->day + 1)});
}

template <std::size_t N>
void AppendTable(const std::array<std::string, N>& headings,
                 const std::vector<std::array<std::string, N>>& rows,
                 std::vector<std::string>& lines) {
    std::array<std::size_t, N> widths{};
    for (std::size_t c = 0; c < N; ++c) widths[c] = Columns(headings[c]);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < N; ++c) widths[c] = std::max(widths[c], Columns(row[c]));
    // The first column is read left-aligned, the numbers right-aligned.
    auto line = [&](const std::array<std::string, N>& cells) {
        std::string out;
        for (std::size_t c = 0; c < N; ++c) {
            // A column that is empty in the heading and in every row is left out, gap included.
            if (widths[c] == 0) continue;
            const std::string pad(widths[c] - Columns(cells[c]), ' ');
            if (!out.empty()) out += "  ";
            // Each width is the maximum over all cells of its column, so the pad is never
            // negative.
            out += c == 0 ? cells[c] + pad : pad + cells[c];
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    };
    lines.push_back(line(headings));
    for (const auto& row : rows) lines.push_back(line(row));
}

}  // namespace

std::string WithArguments(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // %1 to %9 take the values in order; a placeholder with no value is copied as it stands,
        // and inserted values are not scanned again.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < values.size()) {
                out.append(*(values.begin() + n));
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string TenthsText(std::int64_t tenths, bool wholeWhenExact, int numberFormat) {
    const bool negative = tenths < 0;
    // Negating as unsigned keeps INT64_MIN from overflowing.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(tenths) : static_cast<std::uint64_t>(tenths);
    std::string text = negative ? "-" : "";
    // Example: -5 -> "-0.5"; 10000 with wholeWhenExact -> "1000"; 10005 -> "1000.5".
    text += std::to_string(magnitude / 10);
    if (!(wholeWhenExact && magnitude % 10 == 0)) {
        text += '.';
        text += static_cast<char>('0' + magnitude % 10);
    }
    return texts::DecimalToDisplay(text, numberFormat);
}

std::string MeanText(double tenths, int numberFormat) {
    // Half away from zero; a -0.04 mean shows as 0.0, not -0.0.
    const auto rounded = static_cast<std::int64_t>(std::llround(tenths));
    return TenthsText(rounded, false, numberFormat);
}

std::string DurationText(std::int64_t seconds) {
    // Negative spans show as 0:00:00; hours do not wrap, so 90061 s shows as 25:01:01.
    if (seconds < 0) seconds = 0;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    return buffer;
}

std::string ShareText(double share, int numberFormat) {
    // The share is a fraction, and times 1000 it is in tenths of a percent: 0.16667 -> 166.67 ->
    // 167 -> "16.7 %".
    return MeanText(share * 1000.0, numberFormat) + " %";
}

std::string LimitText(double limit, int numberFormat) {
    return texts::DecimalToDisplay(texts::NumberText(limit), numberFormat);
}

SummaryTexts MakeSummaryTexts(const Summary& summary, int numberFormat, unsigned language) {
    SummaryTexts out;
    // Only the record count is always present; first, last and length need a timed record, and the
    // untimed count needs a positive count.
    out.span.push_back({T(Str::StrRecords, language), std::to_string(summary.records)});
    if (summary.firstSeconds) {
        out.span.push_back({T(Str::StrSummaryFirst, language), summary.FirstTime()});
        std::string last = summary.LastTime();
        // The last time names its day only after a midnight, with day numbers counted from 1 as in
        // MomentTime.
        if (summary.lastDay > 0)
            last += " " + WithArguments(T(Str::StrSummaryDay, language),
                                        {std::to_string(summary.lastDay + 1)});
        out.span.push_back({T(Str::StrSummaryLast, language), last});
        out.span.push_back(
            {T(Str::StrSummaryLength, language), DurationText(summary.lengthSeconds)});
    }
    if (summary.untimed > 0)
        out.span.push_back({T(Str::StrSummaryUntimed, language), std::to_string(summary.untimed)});

    // Ten headings, one for each row cell filled below; the first column's heading is empty.
    out.quantityHeadings = {"",
                            T(Str::StrMin, language),
                            T(Str::StrSummaryAt, language),
                            T(Str::StrMax, language),
                            T(Str::StrSummaryAt, language),
                            T(Str::StrSummaryMean, language),
                            T(Str::StrSummaryCounted, language),
                            "----",
                            "OL",
                            "-OL"};
    for (int q = 0; q < kQuantityCount; ++q) {
        const auto quantity = static_cast<Quantity>(q);
        const QuantitySummary& qs = summary.Of(quantity);
        // CO2 drops a ".0" when the value is exact; the other quantities always show one decimal.
        const bool whole = quantity == Quantity::CO2;
        std::array<std::string, kQuantityColumns> row;
        row[0] = T(NameKey(quantity, summary.celsius), language);
        // Min, max and mean stay empty when no number was counted.
        if (qs.min) row[1] = TenthsText(qs.min->tenths, whole, numberFormat);
        row[2] = MomentTime(qs.min, language);
        if (qs.max) row[3] = TenthsText(qs.max->tenths, whole, numberFormat);
        row[4] = MomentTime(qs.max, language);
        if (const std::optional<double> mean = qs.MeanTenths())
            row[5] = MeanText(*mean, numberFormat);
        row[6] = std::to_string(qs.counted);
        row[7] = std::to_string(qs.noReading);
        row[8] = std::to_string(qs.over);
        row[9] = std::to_string(qs.under);
        out.quantityRows.push_back(std::move(row));
    }

    out.limitHeadings = {T(Str::StrSummaryLimit, language), "", T(Str::StrRecords, language),
                         T(Str::StrTime, language), T(Str::StrSummaryShare, language)};
    for (const LimitSummary& ls : summary.limits) {
        std::array<std::string, kLimitColumns> row;
        // Low alarm limits read "<", guides and high limits ">".
        row[0] = T(NameKey(ls.quantity, summary.celsius), language) +
                 (ls.kind == LimitKind::AlarmLow ? " < " : " > ") +
                 LimitText(ls.limit, numberFormat);
        row[1] = T(ls.kind == LimitKind::Co2Guide ? Str::StrSummaryGuide : Str::StrAlarm, language);
        row[2] = std::to_string(ls.records);
        // Time exists only where the records carry times.
        if (ls.secondsWithReading > 0) row[3] = DurationText(ls.seconds);
        // The share may be of records when no timed interval had a reading.
        if (const std::optional<double> share = ls.Share())
            row[4] = ShareText(*share, numberFormat);
        out.limitRows.push_back(std::move(row));
    }
    return out;
}

std::vector<std::string> SummaryTextLines(const std::string& title, const SummaryTexts& texts) {
    std::vector<std::string> lines;
    lines.push_back(title);
    lines.emplace_back();
    std::size_t labelWidth = 0;
    // Labels are padded to the widest one so the values line up after a two-space gap.
    for (const auto& [label, value] : texts.span) labelWidth = std::max(labelWidth, Columns(label));
    for (const auto& [label, value] : texts.span)
        lines.push_back(label + std::string(labelWidth - Columns(label), ' ') + "  " + value);
    lines.emplace_back();
    AppendTable(texts.quantityHeadings, texts.quantityRows, lines);
    // The limit table, with its blank line, appears only when some limit exists.
    if (!texts.limitRows.empty()) {
        lines.emplace_back();
        AppendTable(texts.limitHeadings, texts.limitRows, lines);
    }
    return lines;
}

}  // namespace airv::summary
