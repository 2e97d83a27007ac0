#pragma once
// Moves a list grid's rows to a file or a printer. The lines themselves come
// from the core (recording::GridFileLine, recording::PrintGridRow).
#include <cstddef>
#include <string>

namespace airv::session {
class RecordFile;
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
bool WriteGridFile(const ListModel& model, session::RecordFile& file);

// Prints grid row `row` (with the top blank lines and the rule that go with
// the heading row). False when a cell is longer than its column or the
// printer fails.
bool PrintGridRow(const ListModel& model, int row, Printer& printer);

}  // namespace airv::ui
