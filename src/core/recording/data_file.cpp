/*
 * Converts between UTF-8 and Windows-1252, builds the TAB-separated lines the programs write, and
 * reads a data file back as UTF-8 rows. Written lines pass through EncodeLine, which applies the
 * code page and appends CR LF. Reading goes through DataFileReader: Feed finds line ends across
 * chunks, Append holds a partial line in pending_ up to kMaxLineBytes, and Deliver drops heading
 * lines and converts the rest before calling the row sink. SplitCells then cuts a row into its
 * columns.
 */
#include "recording/data_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace airv::recording {

namespace {

// Code points of the bytes 0x80..0x9F; 0 marks the five bytes that Windows-1252
// leaves unassigned. 0xA0..0xFF are the Latin-1 code points themselves.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Writes a code point of up to three bytes; both callers pass values below 0x10000, the byte
// itself or a 16-bit table entry.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Bytes below 0x80 are copied, 0xA0..0xFF become the code point of the same value (0xB0 gives C2
// B0), and 0x80..0x9F go through the table.
void AppendCp1252AsUtf8(std::string& out, std::string_view bytes) {
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else if (b < 0xA0) {
            const char16_t cp = kHighControls[b - 0x80];
            AppendUtf8(out, cp != 0 ? cp : 0xFFFD);
        } else {
            AppendUtf8(out, b);
        }
    }
}

// A linear search of the table; zero entries never match, and a code point not found gives '?'.
char Cp1252ByteOf(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == cp) return static_cast<char>(0x80 + i);
    }
    return '?';
}

bool IsAscii(std::string_view bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++p;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        // C0 and C1 could only begin overlong two-byte forms and F5..FF values past U+10FFFF, so
        // those leads fall to the else branch.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, cp = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, cp = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, cp = lead & 0x07, minimum = 0x10000;
        } else {
            // A stray continuation byte or a lead byte that UTF-8 never uses.
            out.push_back('?');
            ++p;
            continue;
        }
        // The lead must be followed by extra bytes; a sequence cut off by the end of the text
        // fails here.
        bool valid = end - p > extra;
        for (int i = 1; valid && i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                valid = false;
            } else {
                cp = (cp << 6) | (p[i] & 0x3F);
            }
        }
        // Overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and surrogates
        // are rejected.
        if (valid && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            valid = false;
        }
        if (!valid) {
            // One '?' for the bad lead byte; what follows is looked at afresh.
            out.push_back('?');
            ++p;
            continue;
        }
        out.push_back(Cp1252ByteOf(cp));
        p += extra + 1;
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    AppendCp1252AsUtf8(out, bytes);
    return out;
}

std::string EncodeLine(std::string_view utf8Line) {
    std::string line = Utf8ToCp1252(utf8Line);
    line += "\r\n";
    return line;
}

// \xC2\xB0 is the UTF-8 degree sign; each string literal ends right after it because a hex escape
// would also take in the C or F that follows, both hex digits.
std::string HeadingLine() {
    // Fixed names: a recording's heading does not follow the interface language.
    return "No.s\tTime\tppm\t\xC2\xB0"
           "C\tDew\xC2\xB0"
           "C\tWet\xC2\xB0"
           "C\tRH%\t\xC2\xB0"
           "F\tDew\xC2\xB0"
           "F\tWet\xC2\xB0"
           "F";
}

std::string SampleLine(std::string_view time, std::span<const std::string> cells) {
    std::size_t size = time.size();
    for (const std::string& cell : cells) size += 1 + cell.size();
    std::string line;
    line.reserve(size);
    line += time;
    for (const std::string& cell : cells) {
        line += '\t';
        line += cell;
    }
    return line;
}

std::string RecordLine(std::uint64_t recordNumber, std::string_view sampleLine) {
    char digits[24];
    // 24 bytes hold the 20 digits of the largest uint64_t, so to_chars cannot run out of room; 7
    // and "12:00" give "7\t12:00".
    const auto result = std::to_chars(digits, digits + sizeof digits, recordNumber);
    std::string line(digits, result.ptr);
    line.reserve(line.size() + 1 + sampleLine.size());
    line += '\t';
    line += sampleLine;
    return line;
}

namespace {

// Every cell, the last included, is followed by a TAB: "a", "b" give "a\tb\t", and no cells give
// an empty line.
template <typename Cell>
std::string JoinGridCells(std::span<const Cell> cells) {
    std::size_t size = 0;
    for (const auto& cell : cells) size += cell.size() + 1;
    std::string line;
    line.reserve(size);
    for (const auto& cell : cells) {
        line += cell;
        line += '\t';
    }
    return line;
}

}  // namespace

std::string GridLine(std::span<const std::string> cells) {
    return JoinGridCells(cells);
}

std::string GridLine(std::span<const std::string_view> cells) {
    return JoinGridCells(cells);
}

std::string GridFileLine(std::span<const std::string_view> cells) {
    return EncodeLine(GridLine(cells));
}

DataFileReader::DataFileReader(RowSink row) : row_(std::move(row)) {}

// A line wholly inside this chunk is delivered straight from the chunk, cut to kMaxLineBytes,
// without copying; a line begun in an earlier chunk is completed in pending_. An empty line
// between two line ends is delivered as an empty row.
void DataFileReader::Feed(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    if (p == end) return;
    if (afterCR_) {
        // The LF of a CR LF split across two chunks.
        afterCR_ = false;
        if (*p == '\n') ++p;
    }
    // The next CR and the next LF are searched for once each and only searched
    // again when passed, so a file of one kind of line end costs one pass.
    const char* nextCR = nullptr;
    const char* nextLF = nullptr;
    auto find = [end](const char* from, char c) {
        const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return hit != nullptr ? static_cast<const char*>(hit) : end;
    };
    while (p < end) {
        if (nextCR == nullptr || nextCR < p) nextCR = find(p, '\r');
        if (nextLF == nullptr || nextLF < p) nextLF = find(p, '\n');
        const char* eol = nextCR < nextLF ? nextCR : nextLF;
        // No line end left: the rest waits in pending_ for a later chunk or Finish.
        if (eol == end) {
            Append(p, end);
            return;
        }
        // This line end closes a tail already dropped after its cut row, so no row is given for
        // it.
        if (skipping_) {
            skipping_ = false;
        } else if (pending_.empty()) {
            Deliver(std::string_view(
                p, std::min<std::size_t>(static_cast<std::size_t>(eol - p), kMaxLineBytes)));
        } else {
            Append(p, eol);
            // Append may itself have cut and delivered the row and set skipping_; the line end
            // then only closes that tail.
            if (skipping_) {
                skipping_ = false;
            } else {
                EndLine();
            }
        }
        p = eol + 1;
        // eol lies before end, so reading it is in bounds; a CR that is the chunk's last byte is
        // remembered so that an LF opening the next chunk does not end a second line.
        if (*eol == '\r') {
            if (p == end) {
                afterCR_ = true;
                return;
            }
            if (*p == '\n') ++p;
        }
    }
}

// A pending line is delivered without a line end; when skipping_ is set its cut row has already
// gone.
void DataFileReader::Finish() {
    if (!skipping_ && !pending_.empty()) EndLine();
    skipping_ = false;
    afterCR_ = false;
}

void DataFileReader::Append(const char* from, const char* to) {
    if (skipping_) return;
    const std::size_t room = kMaxLineBytes - pending_.size();
    const auto size = static_cast<std::size_t>(to - from);
    if (size <= room) {
        pending_.append(from, to);
        return;
    }
    // Over the bound: the row is what fits; the rest of the line is dropped.
    pending_.append(from, room);
    EndLine();
    skipping_ = true;
}

void DataFileReader::EndLine() {
    Deliver(pending_);
    pending_.clear();
}

// The view given to row_ lasts only for the call: it points into the chunk, pending_ or scratch_,
// each of which changes afterwards.
void DataFileReader::Deliver(std::string_view raw) {
    ++linesSeen_;
    // Heading lines are recognised by their capital N, as they always were.
    if (std::memchr(raw.data(), 'N', raw.size()) != nullptr) return;
    // ASCII bytes are the same in both encodings, so such a line goes to the sink unconverted.
    if (IsAscii(raw)) {
        row_(raw);
        return;
    }
    scratch_.clear();
    AppendCp1252AsUtf8(scratch_, raw);
    row_(scratch_);
}

// For "a\tb", cells 0 and 1 are "a" and "b" and the other eight stay empty; with more than ten
// cells the tenth ends at its TAB and the rest of the line is dropped.
std::array<std::string_view, kColumnCount> SplitCells(std::string_view line) {
    std::array<std::string_view, kColumnCount> cells{};
    std::size_t start = 0;
    for (int column = 0; column < kColumnCount; ++column) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            cells[static_cast<std::size_t>(column)] = line.substr(start);
            break;
        }
        cells[static_cast<std::size_t>(column)] = line.substr(start, tab - start);
        start = tab + 1;
    }
    return cells;
}

}  // namespace airv::recording
