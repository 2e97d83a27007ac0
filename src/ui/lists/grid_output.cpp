/*
 * Writes a grid's rows to a durable file in chunks of about 256 KiB, or prints them one row at a
 * time. Grid rows count the heading as row 0.
 */
#include "ui/lists/grid_output.h"

#include <QString>
#include <string_view>
#include <vector>

#include "recording/data_file.h"
#include "recording/print_layout.h"
#include "session/durable_file.h"
#include "ui/common/printer.h"
#include "ui/lists/list_model.h"

namespace airv::ui {

namespace {
constexpr std::size_t kWriteChunk = 256 * 1024;
}  // namespace

int AppendGridFileRows(const ListModel& model, int row, int endRow, std::size_t chunkBytes,
                       std::string& out) {
    // Checked before each row, so a chunk can overrun `chunkBytes` by its last row. A row is
    // always added while `out` starts empty and rows remain, so the loop always advances.
    for (; row < endRow && out.size() < chunkBytes; ++row) {
        const auto cells = model.FileCells(row);
        out += recording::GridFileLine(cells);
    }
    return row;
}

bool WriteGridFile(const ListModel& model, session::DurableFile& file) {
    const int rows = model.GridRowCount();
    std::string out;
    for (int row = 0; row < rows;) {
        out.clear();
        row = AppendGridFileRows(model, row, rows, kWriteChunk, out);
        // Each chunk goes out before the next one is built, so memory stays near one chunk.
        if (!file.Write(out)) return false;
    }
    return true;
}

void WidenGridPrintWidths(const ListModel& model, int row, int endRow,
                          recording::PrintWidths& widths) {
    for (; row < endRow; ++row) recording::WidenPrintWidths(model.GridCells(row), widths);
}

bool PrintGridRow(const ListModel& model, int row, const recording::PrintWidths& widths,
                  Printer& printer) {
    const auto cells = model.GridCells(row);
    std::vector<std::string> lines;
    recording::PrintGridRow(row, cells, widths, lines);
    // Stops at the first line the printer refuses.
    for (const std::string& line : lines) {
        if (!printer.PrintLine(QString::fromStdString(line))) return false;
    }
    return true;
}

}  // namespace airv::ui
