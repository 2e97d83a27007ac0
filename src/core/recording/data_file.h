#pragma once
// The data file: TAB-separated cells, Windows-1252 bytes, CR LF line ends.
// Everything here takes and gives UTF-8; the code page is met only in
// EncodeLine and DataFileReader.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace airv::recording {

inline constexpr int kColumnCount = 10;
inline constexpr std::uint32_t kRecordsPerFile = 34800;
// The longest line a reader keeps, in file bytes. A record line is well under
// 200 bytes; a longer line is kept cut to this length and the rest of it is
// skipped, so a damaged file or a device read as a file cannot fill memory.
inline constexpr std::size_t kMaxLineBytes = 4096;

// UTF-8 -> Windows-1252; a character without a 1252 byte becomes '?'.
std::string Utf8ToCp1252(std::string_view utf8);
// Windows-1252 -> UTF-8 (the five unassigned bytes map to U+FFFD).
std::string Cp1252ToUtf8(std::string_view bytes);

// One file line from a UTF-8 line: the 1252 bytes followed by CR LF.
std::string EncodeLine(std::string_view utf8Line);

// "No.s" TAB "Time" ... TAB "Wet°F" (UTF-8, no TAB at the end, no CR LF).
std::string HeadingLine();
// One home for each line the programs write:
// - a sample: time TAB each cell (no TAB at the end, no CR LF);
std::string SampleLine(std::string_view time, std::span<const std::string> cells);
// - a record of a data file or a list row: recordNumber TAB sampleLine (no TAB
//   at the end, no CR LF);
std::string RecordLine(std::uint64_t recordNumber, std::string_view sampleLine);
// - a grid row: every cell followed by one TAB (no CR LF);
std::string GridLine(std::span<const std::string> cells);
std::string GridLine(std::span<const std::string_view> cells);
// - a line of a saved grid (a list save): GridLine, encoded, CR LF.
std::string GridFileLine(std::span<const std::string_view> cells);

// Splits file bytes into lines (CR LF, lone CR and lone LF each end a line;
// the end of the data ends the last one; a CR at the end of one chunk and an
// LF at the start of the next are one line end) and hands every line that holds no
// capital 'N' to `row`, converted to UTF-8. Streaming: bytes may arrive in
// chunks, a line may be split across chunks. A line longer than kMaxLineBytes
// gives one row of its first kMaxLineBytes bytes.
class DataFileReader {
  public:
    using RowSink = std::function<void(std::string_view utf8Line)>;
    explicit DataFileReader(RowSink row);
    void Feed(std::string_view bytes);
    void Finish();  // the end of the file ends a last line without CR LF
    // Lines ended so far, skipped heading lines included.
    std::uint64_t LinesSeen() const { return linesSeen_; }

  private:
    void EndLine();
    void Append(const char* from, const char* to);
    void Deliver(std::string_view rawLine);
    RowSink row_;
    std::string pending_;
    std::string scratch_;  // reused for lines that need converting
    bool afterCR_ = false;
    bool skipping_ = false;  // the rest of a line already given as a cut row
    std::uint64_t linesSeen_ = 0;
};

// Splits a TAB-separated line into at most kColumnCount cells; missing cells
// stay empty, cells beyond the last column are dropped.
std::array<std::string_view, kColumnCount> SplitCells(std::string_view line);

}  // namespace airv::recording
