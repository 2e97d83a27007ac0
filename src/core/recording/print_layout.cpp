#include "recording/print_layout.h"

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

template <typename Cell>
bool RowLine(std::span<const Cell> cells, std::string& line) {
    line.clear();
    for (std::size_t column = 0; column < std::size(kPrintWidths); ++column) {
        // Exactly ten columns are printed; a row with fewer prints them blank.
        const std::string_view cell =
            column < cells.size() ? std::string_view(cells[column]) : std::string_view();
        const auto width = static_cast<std::size_t>(kPrintWidths[column]);
        const std::size_t length = CharacterCount(cell);
        if (length > width) return false;
        line.append(width - length, ' ');
        line += cell;
    }
    return true;
}

}  // namespace

bool PrintRowLine(std::span<const std::string> cells, std::string& line) {
    return RowLine(cells, line);
}

bool PrintRowLine(std::span<const std::string_view> cells, std::string& line) {
    return RowLine(cells, line);
}

std::string PrintRule() {
    return std::string(20, ' ') + std::string(73, '-');
}

bool PrintGridRow(int gridRow, std::span<const std::string_view> cells,
                  std::vector<std::string>& lines) {
    if (gridRow == 0) lines.insert(lines.end(), kPrintTopBlankLines, std::string());
    std::string line;
    if (!PrintRowLine(cells, line)) return false;
    lines.push_back(std::move(line));
    if (gridRow == 0) lines.push_back(PrintRule());
    return true;
}

PrintOut PrintLines(std::span<const std::vector<std::string>> rows) {
    PrintOut out;
    std::vector<std::string_view> views;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        views.assign(rows[r].begin(), rows[r].end());
        if (!PrintGridRow(static_cast<int>(r), views, out.lines)) {
            out.complete = false;
            break;
        }
    }
    // The top blank lines come even when the heading row itself is too long.
    if (out.lines.empty()) out.lines.assign(kPrintTopBlankLines, std::string());
    return out;
}

}  // namespace airv::recording
