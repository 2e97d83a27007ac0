#include "recording/print_layout.h"

#include <cstddef>

namespace airv::recording {

namespace {

// Characters of a UTF-8 text: every byte that is not a continuation byte.
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

}  // namespace

bool PrintRowLine(std::span<const std::string> cells, std::string& line) {
    line.clear();
    static const std::string kEmpty;
    for (std::size_t column = 0; column < std::size(kPrintWidths); ++column) {
        // Exactly ten columns are printed; a row with fewer prints them blank.
        const std::string& cell = column < cells.size() ? cells[column] : kEmpty;
        const auto width = static_cast<std::size_t>(kPrintWidths[column]);
        const std::size_t length = CharacterCount(cell);
        if (length > width) return false;
        line.append(width - length, ' ');
        line += cell;
    }
    return true;
}

std::string PrintRule() {
    return std::string(20, ' ') + std::string(73, '-');
}

PrintOut PrintLines(std::span<const std::vector<std::string>> rows) {
    PrintOut out;
    out.lines.assign(kPrintTopBlankLines, std::string());
    std::string line;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!PrintRowLine(rows[r], line)) {
            out.complete = false;
            break;
        }
        out.lines.push_back(line);
        if (r == 0) out.lines.push_back(PrintRule());
    }
    return out;
}

}  // namespace airv::recording
