/*
 * Turns a ListModel's grid into output. WriteGridFile joins each row's cells with tabs, encodes
 * them as a grid file line, and collects the lines in a buffer that goes to the file in chunks of
 * about 256 KiB. PrintGridRows makes two passes: first it widens the column widths to fit every
 * row, then it prints blank top lines, the rows, and a rule under the heading row.
 */
#include "ui/recording/grid_output.h"

#include <QString>
#include <array>
#include <string>

#include "recording/data_file.h"
#include "recording/print_layout.h"
#include "ui/common/printer.h"
#include "ui/lists/list_model.h"
#include "ui/recording/record_file.h"

namespace airv::ui {

namespace {
// The buffer is flushed once it reaches this size. The extra 4096 bytes reserved let the line that
// crosses the limit usually fit without a reallocation.
constexpr std::size_t kWriteChunk = 256 * 1024;
}  // namespace

bool WriteGridFile(const ListModel& model, RecordFile& file,
                   const std::function<void(int row)>& progress) {
    std::string out;
    out.reserve(kWriteChunk + 4096);
    std::string utf8;
    const int rows = model.GridRowCount();
    for (int r = 0; r < rows; ++r) {
        if (progress) progress(r);
        const auto cells = model.GridCells(r);
        utf8.clear();
        // Every cell, the last one included, is followed by a tab before the line is encoded.
        for (std::string_view cell : cells) {
            utf8.append(cell);
            utf8.push_back('\t');
        }
        out += recording::EncodeLine(utf8);
        if (out.size() >= kWriteChunk) {
            if (!file.Write(out)) return false;
            out.clear();
        }
    }
    // Writes the remainder. An empty buffer (no rows, or a chunk flush that just emptied it)
    // counts as success without a write.
    return out.empty() || file.Write(out);
}

bool PrintGridRows(const ListModel& model, Printer& printer,
                   const std::function<bool(int row)>& beforeRow) {
    // Columns widen for cells longer than the layout's widths, so that such a
    // cell is printed whole and the rows stay aligned.
    recording::PrintWidths widths = recording::kPrintWidths;
    // The first pass only measures, so the final widths are known before any line is printed.
    for (int r = 0; r < model.GridRowCount(); ++r) {
        const auto cells = model.GridCells(r);
        recording::WidenPrintWidths(cells, widths);
    }
    for (int i = 0; i < recording::kPrintTopBlankLines; ++i) {
        if (!printer.PrintLine(QString())) return false;
    }
    // The row count is read again on each pass, so rows added during printing are printed too.
    for (int r = 0; r <= model.GridRowCount() - 1; ++r) {
        const auto cells = model.GridCells(r);
        const std::string line = recording::PrintRowLine(cells, widths);
        // The row is formatted before the stop check. When the check returns false, that row is
        // not printed.
        if (beforeRow && !beforeRow(r)) return false;
        if (!printer.PrintLine(QString::fromStdString(line))) return false;
        // The rule goes only under row 0, the heading row, and uses the widened widths.
        if (r == 0 && !printer.PrintLine(QString::fromStdString(recording::PrintRule(widths)))) {
            return false;
        }
    }
    return true;
}

}  // namespace airv::ui
