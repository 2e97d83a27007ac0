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

TEST(RecordingPrint, HeadingAndTwoRowsGiveTheFixedLayout) {
    const std::vector<Row> grid = {
        kHeading,
        {"1", "14:05:02", "612", "23.4", "12.1", "16.3", "49.5", "74.1", "53.8", "61.3"},
        {"2", "14:05:04", "-OL", "OL", "----", "", "49.5", "74.1", "53.8", "61.3"},
    };
    const PrintOut out = PrintLines(grid);
    EXPECT_TRUE(out.complete);
    ASSERT_EQ(out.lines.size(), 10u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out.lines[i], "") << i;
    // Degree signs count as one character each.
    EXPECT_EQ(out.lines[6],
              "                       No.s      Time    ppm     \xC2\xB0"
              "C  Dew\xC2\xB0"
              "C  Wet\xC2\xB0"
              "C    RH%     \xC2\xB0"
              "F  Dew\xC2\xB0"
              "F  Wet\xC2\xB0"
              "F");
    EXPECT_EQ(out.lines[7],
              "                    "
              "-------------------------------------------------------------------------");
    EXPECT_EQ(out.lines[8],
              "                          1  14:05:02    612   23.4   12.1   16.3   49.5   74.1"
              "   53.8   61.3");
    EXPECT_EQ(out.lines[9],
              "                          2  14:05:04    -OL     OL   ----          49.5   74.1"
              "   53.8   61.3");
    EXPECT_EQ(out.lines[8].size(), 27u + 10u + 8u * 7u);
}

TEST(RecordingPrint, TooLongCellEndsThePrintoutAtItsRow) {
    struct Case {
        const char* name;
        Row badRow;
    };
    const Case cases[] = {
        {"8 characters in a 7 column",
         {"2", "14:05:04", "12345678", "23.4", "12.1", "16.3", "49.5", "74.1", "53.8", "61.3"}},
        {"11 characters in the time column",
         {"2", "14:05:04:00", "6", "23.4", "12.1", "16.3", "49.5", "74.1", "53.8", "61.3"}},
        {"28 characters in the number column",
         {std::string(28, '9'), "14:05:04", "6", "1", "1", "1", "1", "1", "1", "1"}},
        {"last column", {"2", "14:05:04", "6", "1", "1", "1", "1", "1", "1", "-12345.6"}},
    };
    const Row good = {"1",    "14:05:02", "612",  "23.4", "12.1",
                      "16.3", "49.5",     "74.1", "53.8", "61.3"};
    for (const auto& c : cases) {
        const std::vector<Row> grid = {kHeading, good, c.badRow, good};
        const PrintOut out = PrintLines(grid);
        EXPECT_FALSE(out.complete) << c.name;
        EXPECT_EQ(out.lines.size(), 6u + 1u + 1u + 1u) << c.name;
        std::string line;
        EXPECT_FALSE(PrintRowLine(c.badRow, line)) << c.name;
    }
}

TEST(RecordingPrint, CellsFillingTheirWidthExactlyStillPrint) {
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
    std::string line;
    ASSERT_TRUE(PrintRowLine(full, line));
    EXPECT_EQ(line, std::string(27, '9') +
                        "12345678901234567\xC2\xB0\xC2\xB0\xC2\xB0"
                        "456712345671234567123456712345671234567"
                        "1234567");
}

TEST(RecordingPrint, ShortRowsPrintBlankColumns) {
    std::string line;
    ASSERT_TRUE(PrintRowLine(Row{"1"}, line));
    EXPECT_EQ(line, std::string(26, ' ') + "1" + std::string(10 + 8 * 7, ' '));
}

}  // namespace
}  // namespace airv::recording
