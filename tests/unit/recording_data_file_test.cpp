/*
 * Tests the recording data file layer: conversion between UTF-8 and the Windows-1252 code page,
 * the writers that build heading, record and grid-save lines, DataFileReader, and SplitCells.
 * DataFileReader is fed in chunks; it splits lines, skips headings and cuts overlong lines.
 * SplitCells maps a line onto ten columns. The writer tests build whole files from EncodeLine
 * results. The reader tests feed bytes in arbitrary chunks, and one test reads the writers' output
 * back, so writing and reading are checked against each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "recording/data_file.h"

namespace airv::recording {
namespace {

using Rows = std::vector<std::string>;

// --- code page ------------------------------------------------------------

TEST(RecordingCodePage, Utf8ToCp1252MapsEveryKindOfInput) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string bytes;
    };
    // Code points that have a one-byte equivalent map to that byte. A valid code point that the
    // code page lacks becomes a single '?'. Each byte of a malformed sequence becomes its own '?':
    // a stray continuation, an invalid lead, a truncated tail, a surrogate encoding or a value
    // above U+10FFFF.
    const Case cases[] = {
        {"ascii", "No.s 12,5", "No.s 12,5"},
        {"degree",
         "Dew\xC2\xB0"
         "C",
         "Dew\xB0"
         "C"},
        {"latin1 top", "\xC3\xA9\xC3\xBF", "\xE9\xFF"},
        {"euro and 0x80..0x9F block", "\xE2\x82\xAC\xE2\x80\x9A\xC5\xB8\xE2\x84\xA2",
         "\x80\x82\x9F\x99"},
        {"nul kept", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"not in the code page", "\xE4\xB8\xAD\xF0\x9F\x98\x80", "??"},
        {"lone continuation byte", "a\x80z", "a?z"},
        {"invalid lead bytes", "\xFF\xFE\xC0\xAF", "????"},
        {"truncated at the end", "x\xE2\x82", "x??"},
        {"surrogate half", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.bytes) << c.name;
    }
}

// Cp1252 leaves five bytes unassigned, and those become U+FFFD, which is EF BF BD in UTF-8. Every
// other byte converts to UTF-8 and back to itself.
TEST(RecordingCodePage, EveryByteSurvivesTheRoundTripExceptTheUnassignedFive) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = Cp1252ToUtf8(byte);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            EXPECT_EQ(utf8, "\xEF\xBF\xBD") << b;
        } else {
            EXPECT_EQ(Utf8ToCp1252(utf8), byte) << b;
        }
    }
    // Bytes convert one at a time into sequences of different lengths: B0 and E9 take two bytes
    // each, 80 takes three and 9F takes two.
    EXPECT_EQ(Cp1252ToUtf8("\xB0\x80\x9F\xE9"), "\xC2\xB0\xE2\x82\xAC\xC5\xB8\xC3\xA9");
}

TEST(RecordingCodePage, RandomBytesNeverGrowAndRoundTrip) {
    // The fixed seed keeps the 2000 random strings, each 0 to 39 bytes long, the same on every
    // run.
    std::mt19937 random(61);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 40, '\0');
        for (auto& b : bytes) b = static_cast<char>(random() & 0xFF);
        // Read as UTF-8: at most one byte out per byte in.
        EXPECT_LE(Utf8ToCp1252(bytes).size(), bytes.size());
        // Read as the code page: back unchanged but for the unassigned bytes.
        std::string expected = bytes;
        for (auto& b : expected) {
            const auto u = static_cast<unsigned char>(b);
            // These five become U+FFFD on the way to UTF-8, and U+FFFD has no byte in the code
            // page, so they come back as '?'.
            if (u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D) b = '?';
        }
        EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(bytes)), expected);
    }
}

// --- writers --------------------------------------------------------------

TEST(RecordingWriters, RecordingOfThreeSamplesIsFourExactLines) {
    struct Sample {
        const char* time;
        std::array<std::string, 8> cells;
    };
    const Sample samples[] = {
        {"14:05:02", {"612", "23.4", "12.1", "16.3", "49.5", "74.1", "53.8", "61.3"}},
        {"14:05:04", {"615", "23,4", "12,1", "16,3", "49,5", "74,1", "53,8", "61,3"}},
        {"14:05:06", {"----", "OL", "----", "----", "----", "-OL", "----", "----"}},
    };
    // HeadingLine holds UTF-8 column titles. EncodeLine converts a line to the code page and
    // appends CR LF, so each degree sign appears as the single byte B0 in the expected file.
    std::string file = EncodeLine(HeadingLine());
    for (std::uint64_t n = 1; n <= 3; ++n) {
        const Sample& sample = samples[n - 1];
        // RecordLine puts the sample number and a TAB in front of the line that SampleLine builds
        // from the time and the eight cells. Cells are written as given, whatever their separator
        // or overflow mark.
        file += EncodeLine(RecordLine(n, SampleLine(sample.time, sample.cells)));
    }

    EXPECT_EQ(file,
              "No.s\tTime\tppm\t\xB0"
              "C\tDew\xB0"
              "C\tWet\xB0"
              "C\tRH%\t\xB0"
              "F\tDew\xB0"
              "F\tWet\xB0"
              "F\r\n"
              "1\t14:05:02\t612\t23.4\t12.1\t16.3\t49.5\t74.1\t53.8\t61.3\r\n"
              "2\t14:05:04\t615\t23,4\t12,1\t16,3\t49,5\t74,1\t53,8\t61,3\r\n"
              "3\t14:05:06\t----\tOL\t----\t----\t----\t-OL\t----\t----\r\n");
    // A number above 32767 is still written in plain decimal with no padding.
    EXPECT_EQ(RecordLine(34801, "x"), "34801\tx");
}

TEST(RecordingWriters, GridSaveOfTwoSamplesEndsEveryLineWithTab) {
    const std::vector<std::vector<std::string>> grid = {
        {"No.s", "Time", "ppm",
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
         "F"},
        {"1", "14:05:02", "612", "23.4", "12.1", "16.3", "49.5", "74.1", "53.8", "61.3"},
        {"2", "14:05:04", "", "23.4", "12.1", "16.3", "49.5", "74.1", "53.8", "61.3"},
    };
    std::string file;
    // GridLine puts a TAB after each cell, so a grid line ends in TAB before CR LF, unlike a
    // recorded line. An empty cell leaves two TABs in a row.
    for (const auto& row : grid) file += EncodeLine(GridLine(row));
    EXPECT_EQ(file,
              "No.s\tTime\tppm\t\xB0"
              "C\tDew\xB0"
              "C\tWet\xB0"
              "C\tRH%\t\xB0"
              "F\tDew\xB0"
              "F\tWet\xB0"
              "F\t\r\n"
              "1\t14:05:02\t612\t23.4\t12.1\t16.3\t49.5\t74.1\t53.8\t61.3\t\r\n"
              "2\t14:05:04\t\t23.4\t12.1\t16.3\t49.5\t74.1\t53.8\t61.3\t\r\n");
    // The same save from the rows a list holds (and a logger set lists), as
    // both the list windows and the headless logger download write it.
    std::string fromRows;
    // GridFileLine, given the ten cells that SplitCells takes from a TAB-joined row, must give the
    // same bytes as EncodeLine(GridLine(row)). The empty ppm cell must survive the split in its
    // place.
    for (const std::string& row :
         {HeadingLine(), std::string("1\t14:05:02\t612\t23.4\t12.1\t16.3\t49.5\t74.1\t53.8\t61.3"),
          std::string("2\t14:05:04\t\t23.4\t12.1\t16.3\t49.5\t74.1\t53.8\t61.3")})
        fromRows += GridFileLine(SplitCells(row));
    EXPECT_EQ(fromRows, file);
}

// --- reader ---------------------------------------------------------------

Rows ReadAll(const std::vector<std::string_view>& chunks) {
    // Feeds each chunk in order, then calls Finish so that a last line without a line end is
    // handled too. Returns every row the reader passed to the callback.
    Rows rows;
    DataFileReader reader([&rows](std::string_view line) { rows.emplace_back(line); });
    for (auto chunk : chunks) reader.Feed(chunk);
    reader.Finish();
    return rows;
}

TEST(RecordingReader, SplitsLinesAndSkipsHeadings) {
    struct Case {
        const char* name;
        std::string bytes;
        Rows rows;
    };
    // CR LF, a lone CR and a lone LF each end one line, but LF followed by CR is two line ends
    // with an empty line between. Any line holding a capital N is dropped as a heading, wherever
    // the N appears. Bytes are read as the code page, so FF and B0 come out as UTF-8.
    const Case cases[] = {
        {"CR LF", "No.s\tTime\r\na\tb\r\nc\r\n", {"a\tb", "c"}},
        {"lone CR", "a\rb\rc", {"a", "b", "c"}},
        {"lone LF", "a\nb\n", {"a", "b"}},
        {"mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"empty lines are rows", "\r\n\r\na\r\n\r\n", {"", "", "a", ""}},
        {"no line end at the end", "a\r\nlast", {"a", "last"}},
        {"empty file", "", {}},
        {"only a line end", "\r\n", {""}},
        {"capital N anywhere skips", "1\tNaN\r\n2\tn\r\nN\r\n", {"2\tn"}},
        {"headings inside joined files skipped",
         "No.s\tTime\r\n1\tx\r\nNo.s\tTime\r\n2\ty\r\n",
         {"1\tx", "2\ty"}},
        {"binary and NUL bytes",
         std::string("\x00\x01\xFF\r\n\x7F", 6),
         {std::string("\x00\x01\xC3\xBF", 4), "\x7F"}},
        {"code page converted", "23\xB0\r\n", {"23\xC2\xB0"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadAll({c.bytes}), c.rows) << c.name;
    }
}

// Skipped heading lines and the last, unterminated line all count in LinesSeen, four here, while
// only the two number lines reach the callback.
TEST(RecordingReader, CountsSkippedLinesAsSeen) {
    int rows = 0;
    DataFileReader reader([&rows](std::string_view) { ++rows; });
    reader.Feed("No.s\r\n1\r\n2\r\nN");
    reader.Finish();
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(reader.LinesSeen(), 4u);
}

TEST(RecordingReader, ChunkBoundariesAnywhereGiveTheSameRows) {
    const std::string file = "No.s\tTime\r\n1\t14:05:02\t\xB0\r\n\r\n2\rN3\n4\r\r\n5\n\r6\r\n7";
    const Rows whole = ReadAll({file});
    // "N3" is dropped as a heading. "4\r\r\n" gives "4" and an empty row, and "5\n\r" gives "5"
    // and an empty row.
    ASSERT_EQ(whole, (Rows{"1\t14:05:02\t\xC2\xB0", "", "2", "4", "", "5", "", "6", "7"}));
    const std::string_view view = file;
    // Cuts the file into three chunks at every pair of positions, empty chunks and cuts between CR
    // and LF included. Every split must give the rows of one whole feed, so a CR that ends a chunk
    // cannot count as a finished line end before the next byte is seen.
    for (std::size_t i = 0; i <= file.size(); ++i) {
        for (std::size_t j = i; j <= file.size(); ++j) {
            EXPECT_EQ(ReadAll({view.substr(0, i), view.substr(i, j - i), view.substr(j)}), whole)
                << "cut at " << i << " and " << j;
        }
    }
    std::vector<std::string_view> bytes;
    // One byte per chunk.
    for (std::size_t i = 0; i < file.size(); ++i) bytes.push_back(view.substr(i, 1));
    EXPECT_EQ(ReadAll(bytes), whole);
}

TEST(RecordingReader, AHugeLineInChunksEndsAsOneCutRow) {
    // 20 MB without a line end (a damaged file), then an ordinary line.
    const std::size_t size = 20u << 20;
    std::string file(size, '7');
    for (std::size_t i = 0; i < size; i += 4099) file[i] = '\t';
    file += "\r\n1\t14:05:02\r\n";
    Rows rows;
    std::size_t longest = 0;
    DataFileReader reader([&](std::string_view line) {
        longest = std::max(longest, line.size());
        rows.emplace_back(line.size() > 20 ? "long" : std::string(line));
    });
    const std::string_view view = file;
    // 64 KiB chunks put the 4096-byte cut inside the first chunk, and the rest of the line spans
    // some 320 further chunks.
    for (std::size_t at = 0; at < view.size(); at += 64 * 1024) {
        reader.Feed(view.substr(at, 64 * 1024));
    }
    reader.Finish();
    // The line is delivered once, cut to its first 4096 bytes, and the rest up to its CR LF forms
    // no new rows. LinesSeen counts the long line as one line.
    EXPECT_EQ(rows, (Rows{"long", "1\t14:05:02"}));
    EXPECT_EQ(longest, 4096u);
    EXPECT_EQ(reader.LinesSeen(), 2u);
}

TEST(RecordingReader, LinesAroundTheBoundAreCutAlikeInAnyChunks) {
    const struct {
        std::size_t length;
        const char* ending;
        std::size_t kept;
    } cases[] = {
        {4095, "\r\n", 4095}, {4096, "\r\n", 4096}, {4097, "\r\n", 4096},
        {9000, "\n", 4096},   {9000, "", 4096},     {4096, "", 4096},
    };
    for (const auto& c : cases) {
        std::string file(c.length, 'a');
        // The 'z' sits at index 4095, the last byte kept, or at index 0 for shorter lines, so a
        // cut one byte off changes the row.
        file[4095 < c.length ? 4095 : 0] = 'z';
        file += c.ending;
        file += "next\r\n";
        const Rows whole = ReadAll({file});
        // Without a line end, "next" belongs to the long line's cut-off rest.
        const bool ended = *c.ending != '\0';
        ASSERT_EQ(whole.size(), ended ? 2u : 1u) << c.length;
        EXPECT_EQ(whole[0], file.substr(0, c.kept)) << c.length;
        if (ended) {
            EXPECT_EQ(whole[1], "next") << c.length;
        }
        const std::string_view view = file;
        // Cuts at 1, on either side of the 4096 bound, at the line's length and three bytes before
        // the end. Any cut past the end of the file is skipped.
        for (std::size_t cut : {std::size_t{1}, std::size_t{4095}, std::size_t{4096},
                                std::size_t{4097}, c.length, file.size() - 3}) {
            if (cut > file.size()) continue;
            EXPECT_EQ(ReadAll({view.substr(0, cut), view.substr(cut)}), whole)
                << c.length << " cut at " << cut;
        }
    }
}

TEST(RecordingReader, ReadsBackWhatTheWritersWrote) {
    std::string file = EncodeLine(HeadingLine());
    file += EncodeLine(RecordLine(1, "14:05:02\t612\t23.4\t12.1\t16.3\t49.5\t74.1\t53.8\t61.3"));
    const std::vector<std::string> gridRow = {"1",    "14:05:04", "615",  "23,4", "12,1",
                                              "16,3", "49,5",     "74,1", "53,8", "61,3"};
    file += EncodeLine(GridLine(gridRow));
    // The heading is skipped. Splitting each row gives back the cells that were written, and the
    // grid line's trailing TAB adds no cell.
    const Rows rows = ReadAll({file});
    ASSERT_EQ(rows.size(), 2u);
    const auto recorded = SplitCells(rows[0]);
    EXPECT_EQ(recorded[1], "14:05:02");
    EXPECT_EQ(recorded[9], "61.3");
    const auto saved = SplitCells(rows[1]);
    for (std::size_t i = 0; i < gridRow.size(); ++i) EXPECT_EQ(saved[i], gridRow[i]);
}

// --- cells ----------------------------------------------------------------

TEST(RecordingCells, FillsTenColumnsFromTheLeft) {
    struct Case {
        const char* name;
        std::string line;
        std::array<std::string_view, 10> cells;
    };
    // A TAB ends each cell. Cells after the tenth are dropped, missing cells are empty, and a
    // trailing TAB adds nothing, so grid lines and recorded lines split alike.
    const Case cases[] = {
        {"ten cells",
         "0\t1\t2\t3\t4\t5\t6\t7\t8\t9",
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {"grid line's trailing TAB dropped",
         "0\t1\t2\t3\t4\t5\t6\t7\t8\t9\t",
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {"extra cells dropped",
         "0\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11",
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {"missing cells empty", "a\tb", {"a", "b", "", "", "", "", "", "", "", ""}},
        {"empty cells kept in place", "\t\tc\t", {"", "", "c", "", "", "", "", "", "", ""}},
        {"empty line", "", {"", "", "", "", "", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitCells(c.line), c.cells) << c.name;
    }
}

}  // namespace
}  // namespace airv::recording
