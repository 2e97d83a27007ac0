#pragma once
// Saving and printing a list grid: the heading row then every data row.
#include <functional>

namespace airv::ui {

class ListModel;
class Printer;
class RecordFile;

// Writes every grid row as a grid file line (each cell followed by TAB, then
// CR LF, Windows-1252). `progress` gets each row index before the row is
// written. False at the first failed write; rows before it stay written.
bool WriteGridFile(const ListModel& model, RecordFile& file,
                   const std::function<void(int row)>& progress);

// Prints the grid on a started printer document: the rows in their columns,
// the rule after the heading row. `beforeRow` runs before each row and may
// return false to stop (the window went away). The row count is read anew on
// every pass. False when the printout stopped early: a cell longer than its
// column, a printer failure or a stop.
bool PrintGridRows(const ListModel& model, Printer& printer,
                   const std::function<bool(int row)>& beforeRow);

}  // namespace airv::ui
