#pragma once
// Moves a list grid's rows to a file or a printer. The lines themselves come
// from the core (recording::GridFileLine, recording::PrintGridRow).
#include <cstddef>
#include <string>

#include "recording/print_layout.h"

namespace airv::session {
class DurableFile;
}

namespace airv::ui {

class ListModel;
class Printer;

// Appends the file bytes of grid rows from `row` on (row 0 is the heading
// row) to `out`, up to `endRow` (exclusive) or until `out` holds `chunkBytes`.
// Returns the next row to write.
int AppendGridFileRows(const ListModel& model, int row, int endRow, std::size_t chunkBytes,
                       std::string& out);

// The whole grid as a grid file in one go. False at the first failed write.
bool WriteGridFile(const ListModel& model, session::DurableFile& file);

// Widens `widths` for grid rows `row` up to `endRow` (exclusive): a cell
// longer than its column widens the column for the whole printout.
void WidenGridPrintWidths(const ListModel& model, int row, int endRow,
                          recording::PrintWidths& widths);

// Prints grid row `row` in `widths` (with the top blank lines and the rule
// that go with the heading row). False when the printer fails.
bool PrintGridRow(const ListModel& model, int row, const recording::PrintWidths& widths,
                  Printer& printer);

}  // namespace airv::ui
