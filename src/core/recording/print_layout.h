#pragma once
// The printed lines of a list grid, in characters of a fixed-pitch font.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace airv::recording {

// 27 characters for column 0 (a 20-blank margin and 7 for the number), 10
// for column 1, 7 for columns 2..9.
using PrintWidths = std::array<int, 10>;
inline constexpr PrintWidths kPrintWidths = {27, 10, 7, 7, 7, 7, 7, 7, 7, 7};
inline constexpr int kPrintTopBlankLines = 6;
inline constexpr int kPrintMargin = 20;
// A cell up to this many characters that is longer than its column widens
// the column for the whole printout, so every row stays aligned. A longer
// cell (a garbage line from a file) is printed whole in its own row only.
inline constexpr int kPrintWidenLimit = 24;

// Widens `widths` for the cells of one row: a column whose cell is longer
// than the column (and not beyond kPrintWidenLimit) becomes one character
// wider than the cell, so a blank keeps it apart from its left neighbour.
// Widths count characters, not bytes: "°" is one.
void WidenPrintWidths(std::span<const std::string_view> cells, PrintWidths& widths);

// One row of ten cells right-aligned in `widths` (missing cells print
// blank). A cell longer than its column is printed whole after one blank
// and pushes the rest of its row to the right; nothing is ever cut.
std::string PrintRowLine(std::span<const std::string_view> cells,
                         const PrintWidths& widths = kPrintWidths);
// The margin's 20 blanks, then "-" to the end of the last column (73 at
// the design widths).
std::string PrintRule(const PrintWidths& widths = kPrintWidths);
// Appends the printed lines of grid row `gridRow` (0 is the heading row) in
// `widths` to `lines`: the top blank lines and the rule come with the heading
// row. A printout in steps widens `widths` for all its rows first.
void PrintGridRow(int gridRow, std::span<const std::string_view> cells, const PrintWidths& widths,
                  std::vector<std::string>& lines);

// The whole printout of `rows` (rows[0] is the heading row): 6 empty lines,
// the heading, the rule, the rows, in the widths widened for all rows.
std::vector<std::string> PrintLines(std::span<const std::vector<std::string>> rows);

}  // namespace airv::recording
