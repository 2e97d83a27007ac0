/*
 * Tests the fixed-width printout of a grid of recording rows. PrintLines turns a heading row and
 * data rows into six blank lines, a heading line, a dash rule and one right-aligned line per row.
 * Column widths start from kPrintWidths, and WidenPrintWidths widens a column for a long cell.
 * PrintRowLine lays out a single row, while PrintGridRow prints a job one row at a time, the first
 * row bringing the blank lines and the rule. Widths count UTF-8 characters rather than bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording/print_layout.h"

namespace airv::recording {
namespace {

using Row = std::vector<std::string>;

const Row kHeading = {"No.s",
                      "Time",
                      "ppm",
                      "\xC2\xB0"
                      "C",
                      "Dew\xC2\xB0"
                      "C",
                      "Wet\xC2\xB0"
                      "C",
                      "RH%",
                      "\xC2\xB0"
                      "F",
                      "Dew\xC2\xB0"
                      "F",
                      "Wet\xC2\xB0"
                      "F"};

// Lays out one row through string_view cells, the form PrintRowLine takes, in the default widths
// unless others are given.
std::string Line(const Row& row, const PrintWidths& widths = kPrintWidths) {
    const std::vector<std::string_view> cells(row.begin(), row.end());
    return PrintRowLine(cells, widths);
}

TEST(RecordingPrint, HeadingAndTwoRowsGiveTheFixedLayout) {
    const std::vector<Row> grid = {
        kHeading,
        {"1", "14:05:02", "612", "23.4", "12.1", "16.3", "49.5", "74.1", "53.8", "61.3"},
        {"2", "14:05:04", "-OL", "OL", "----", "", "49.5", "74.1", "53.8", "61.3"},
    };
    const std::vector<std::string> lines = PrintLines(grid);
    ASSERT_EQ(lines.size(), 10u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(lines[i], "") << i;
    // Degree signs count as one character each.
    EXPECT_EQ(lines[6],
              "                       No.s      Time    ppm     \xC2\xB0"
              "C  Dew\xC2\xB0"
              "C  Wet\xC2\xB0"
              "C    RH%     \xC2\xB0"
              "F  Dew\xC2\xB0"
              "F  Wet\xC2\xB0"
              "F");
    // The rule is 20 blanks and 73 dashes, 93 characters in all, the same width as a full row
    // line.
    EXPECT_EQ(lines[7],
              "                    "
              "-------------------------------------------------------------------------");
    EXPECT_EQ(lines[8],
              "                          1  14:05:02    612   23.4   12.1   16.3   49.5   74.1"
              "   53.8   61.3");
    // An empty cell prints as a blank column. Overflow marks and dashes are right-aligned like
    // numbers.
    EXPECT_EQ(lines[9],
              "                          2  14:05:04    -OL     OL   ----          49.5   74.1"
              "   53.8   61.3");
    // The first column is 27 wide, the time column 10, and the eight value columns 7 each.
    EXPECT_EQ(lines[8].size(), 27u + 10u + 8u * 7u);
}

// A cell longer than its column is never cut and never stops the printout:
// its column is widened for every row, one blank wider than the cell.
TEST(RecordingPrint, LongCellWidensItsColumnForEveryRow) {
    struct Case {
        const char* name;
        Row longRow;
        const char* goodLine;  // the row {"1", "14:05:02", "612", ...} in the widened widths
        const char* longLine;
        std::size_t ruleDashes;
    };
    // Example: a cell of 8 characters in the ppm column, which is 7 wide, widens that column to 9.
    // Every row then shifts right by 2 from that column on, and the rule grows from 73 to 75
    // dashes. The time case widens 10 to 12, and the last column widens 7 to 9.
    const Case cases[] = {
        {"8 characters in the ppm column",
         {"2", "14:05:04", "12345678", "23.4", "12.1", "16.3", "49.5", "74.1", "53.8", "61.3"},
         "                          1  14:05:02      612   23.4   12.1   16.3   49.5   74.1   53.8 "
         "  61.3",
         "                          2  14:05:04 12345678   23.4   12.1   16.3   49.5   74.1   53.8 "
         "  61.3",
         75},
        {"11 characters in the time column",
         {"2", "14:05:04:00", "6", "23.4", "12.1", "16.3", "49.5", "74.1", "53.8", "61.3"},
         "                          1    14:05:02    612   23.4   12.1   16.3   49.5   74.1   53.8 "
         "  61.3",
         "                          2 14:05:04:00      6   23.4   12.1   16.3   49.5   74.1   53.8 "
         "  61.3",
         75},
        {"8 characters in the last column",
         {"2", "14:05:04", "6", "1", "1", "1", "1", "1", "1", "-12345.6"},
         "                          1  14:05:02    612   23.4   12.1   16.3   49.5   74.1   53.8   "
         "  61.3",
         "                          2  14:05:04      6      1      1      1      1      1      1 "
         "-12345.6",
         75},
    };
    const Row good = {"1",    "14:05:02", "612",  "23.4", "12.1",
                      "16.3", "49.5",     "74.1", "53.8", "61.3"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Row> grid = {kHeading, good, c.longRow, good};
        const std::vector<std::string> lines = PrintLines(grid);
        ASSERT_EQ(lines.size(), 6u + 1u + 1u + 3u);
        EXPECT_EQ(lines[7], std::string(20, ' ') + std::string(c.ruleDashes, '-'));
        EXPECT_EQ(lines[8], c.goodLine);
        EXPECT_EQ(lines[9], c.longLine);
        EXPECT_EQ(lines[10], c.goodLine);
    }
}

// Beyond the widening limit (a garbage line read from a file) only the row
// itself is pushed right; the other rows keep the layout.
TEST(RecordingPrint, HugeCellPrintsWholeInItsOwnRowOnly) {
    const Row huge = {std::string(40, '9'), "14:05:04", "6", "1", "1", "1", "1", "1", "1", "1"};
    const Row good = {"1",    "14:05:02", "612",  "23.4", "12.1",
                      "16.3", "49.5",     "74.1", "53.8", "61.3"};
    const std::vector<std::string> lines = PrintLines(std::vector<Row>{kHeading, huge, good});
    ASSERT_EQ(lines.size(), 6u + 2u + 2u);
    // The rule keeps its default 93 characters, so no column was widened. The huge row prints a
    // blank, the whole 40-character cell, and then its other cells in the default widths.
    EXPECT_EQ(lines[7].size(), 20u + 73u);
    EXPECT_EQ(lines[8], " " + std::string(40, '9') +
                            "  14:05:04      6      1      1      1      1      1      1      1");
    EXPECT_EQ(lines[9],
              "                          1  14:05:02    612   23.4   12.1   16.3   49.5   74.1"
              "   53.8   61.3");
}

TEST(RecordingPrint, CellsFillingTheirWidthExactlyStillPrint) {
    // Each cell exactly fills its column, the fourth counting three degree signs as one character
    // each. Cells therefore touch with no blank between them, and a column widens only when a cell
    // is longer than it.
    const Row full = {std::string(27, '9'),
                      "1234567890",
                      "1234567",
                      "\xC2\xB0\xC2\xB0\xC2\xB0"
                      "4567",
                      "1234567",
                      "1234567",
                      "1234567",
                      "1234567",
                      "1234567",
                      "1234567"};
    EXPECT_EQ(Line(full), std::string(27, '9') +
                              "12345678901234567\xC2\xB0\xC2\xB0\xC2\xB0"
                              "456712345671234567123456712345671234567"
                              "1234567");
    // They widen nothing.
    PrintWidths widths = kPrintWidths;
    const std::vector<std::string_view> cells(full.begin(), full.end());
    WidenPrintWidths(cells, widths);
    EXPECT_EQ(widths, kPrintWidths);
}

// A printout made row by row (as a stepped job prints it) in widths widened
// over every row first: the heading row brings the blank lines and the rule,
// each other row its one line, all in the widened columns.
TEST(RecordingPrint, RowByRowInWidenedWidthsKeepsTheColumnsAligned) {
    const std::vector<Row> grid = {
        kHeading,
        {"1", "14:05:02", "612", "23.4"},
        {"2", "14:05:04", "12345678", "23.4"},
    };
    // Widths are widened over every row before any row prints, so the heading is already laid out
    // with ppm at 9.
    PrintWidths widths = kPrintWidths;
    for (const Row& row : grid) {
        const std::vector<std::string_view> cells(row.begin(), row.end());
        WidenPrintWidths(cells, widths);
    }
    std::vector<std::string> lines;
    std::vector<std::size_t> counts;
    for (std::size_t r = 0; r < grid.size(); ++r) {
        const std::vector<std::string_view> cells(grid[r].begin(), grid[r].end());
        const std::size_t before = lines.size();
        // PrintGridRow appends to lines. The row at index 0 adds eight lines: six blank lines, the
        // heading and the rule.
        PrintGridRow(static_cast<int>(r), cells, widths, lines);
        counts.push_back(lines.size() - before);
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{6 + 2, 1, 1}));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[7], std::string(20, ' ') + std::string(75, '-'));
    // The six missing cells of each row print as six blank columns of 7, which is 42 blanks.
    EXPECT_EQ(lines[8],
              "                          1  14:05:02      612   23.4" + std::string(42, ' '));
    EXPECT_EQ(lines[9],
              "                          2  14:05:04 12345678   23.4" + std::string(42, ' '));
}

TEST(RecordingPrint, ShortRowsPrintBlankColumns) {
    // One cell right-aligned in the 27-wide first column, then blanks for the time column and the
    // eight value columns.
    EXPECT_EQ(Line(Row{"1"}), std::string(26, ' ') + "1" + std::string(10 + 8 * 7, ' '));
}

}  // namespace
}  // namespace airv::recording
