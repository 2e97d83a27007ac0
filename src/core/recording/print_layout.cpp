/*
 * Lays out grid rows as fixed-width, right-aligned text lines for printing. PrintLines works in
 * two passes: WidenPrintWidths first grows the default widths over every row, then PrintGridRow
 * prints each row with the same widths, so all lines share their columns; row 0 gets blank lines
 * above it and a dashed rule below.
 */
#include "recording/print_layout.h"

#include <algorithm>
#include <cstddef>

namespace airv::recording {

namespace {

// Characters of a UTF-8 text: every byte that is not a continuation byte.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// The views point into row's strings and stay valid only while row does.
std::vector<std::string_view> Views(const std::vector<std::string>& row) {
    return {row.begin(), row.end()};
}

}  // namespace

void WidenPrintWidths(std::span<const std::string_view> cells, PrintWidths& widths) {
    const std::size_t columns = std::min(cells.size(), widths.size());
    for (std::size_t c = 0; c < columns; ++c) {
        const std::size_t length = CharacterCount(cells[c]);
        // A cell within the default width, or longer than kPrintWidenLimit, leaves the column as
        // it is; one in between makes it one wider than the cell, so a space still comes before
        // it.
        if (length <= static_cast<std::size_t>(kPrintWidths[c]) ||
            length > static_cast<std::size_t>(kPrintWidenLimit)) {
            continue;
        }
        widths[c] = std::max(widths[c], static_cast<int>(length) + 1);
    }
}

std::string PrintRowLine(std::span<const std::string_view> cells, const PrintWidths& widths) {
    std::string line;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        // Exactly ten columns are printed; a row with fewer prints them blank.
        const std::string_view cell = column < cells.size() ? cells[column] : std::string_view();
        const auto width = static_cast<std::size_t>(widths[column]);
        const std::size_t length = CharacterCount(cell);
        // Padding goes before the cell: width 8 and "12.5" give four spaces and the text; a cell
        // wider than its column gets one space, so cells never touch.
        line.append(length <= width ? width - length : 1, ' ');
        line += cell;
    }
    return line;
}

std::string PrintRule(const PrintWidths& widths) {
    int total = 0;
    for (int w : widths) total += w;
    // The rule begins after kPrintMargin spaces, and its dashes fill the rest of the summed
    // widths.
    return std::string(kPrintMargin, ' ') +
           std::string(static_cast<std::size_t>(total - kPrintMargin), '-');
}

void PrintGridRow(int gridRow, std::span<const std::string_view> cells, const PrintWidths& widths,
                  std::vector<std::string>& lines) {
    if (gridRow == 0) lines.insert(lines.end(), kPrintTopBlankLines, std::string());
    lines.push_back(PrintRowLine(cells, widths));
    if (gridRow == 0) lines.push_back(PrintRule(widths));
}

std::vector<std::string> PrintLines(std::span<const std::vector<std::string>> rows) {
    PrintWidths widths = kPrintWidths;
    for (const auto& row : rows) WidenPrintWidths(Views(row), widths);
    std::vector<std::string> lines;
    for (std::size_t r = 0; r < rows.size(); ++r)
        PrintGridRow(static_cast<int>(r), Views(rows[r]), widths, lines);
    // The top blank lines come even without a heading row.
    if (lines.empty()) lines.assign(kPrintTopBlankLines, std::string());
    return lines;
}

}  // namespace airv::recording
