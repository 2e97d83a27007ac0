#pragma once
// The printed lines of a list grid, in characters of a fixed-pitch font.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace airv::recording {

// 27 characters for column 0, 10 for column 1, 7 for columns 2..9.
inline constexpr int kPrintWidths[10] = {27, 10, 7, 7, 7, 7, 7, 7, 7, 7};
inline constexpr int kPrintTopBlankLines = 6;

// One row of ten cells right-aligned in their widths; returns false when a
// cell is longer than its column (the printout ends at that row). Widths
// count characters, not bytes: "°" is one.
bool PrintRowLine(std::span<const std::string> cells, std::string& line);
bool PrintRowLine(std::span<const std::string_view> cells, std::string& line);
// Appends the printed lines of grid row `gridRow` (0 is the heading row) to
// `lines`: the top blank lines and the rule come with the heading row. False
// when a cell is too long; the row itself is then not appended.
bool PrintGridRow(int gridRow, std::span<const std::string_view> cells,
                  std::vector<std::string>& lines);
// 20 blanks then 73 '-'.
std::string PrintRule();

struct PrintOut {
    std::vector<std::string> lines;  // 6 empty lines, the heading, the rule, the rows
    bool complete = true;            // false when a cell was too long
};
// rows[0] is the heading row.
PrintOut PrintLines(std::span<const std::vector<std::string>> rows);

}  // namespace airv::recording
