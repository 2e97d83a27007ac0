#pragma once
// `airvantis-rec --convert FILE.arvd --csv OUT.csv`: a data file as CSV, with
// dates rebuilt (see summary/csv_export.h). Needs no meter and no event loop.
#include <cstdio>

#include "recorder/options.h"

namespace airv::recorder {

// Writes the CSV and tells the outcome on `messages`; returns the exit code
// (kExitOk, or kExitWriteFailed when the data file could not be read or the
// CSV not written; a CSV file cut short is removed).
int ConvertToCsv(const Options& options, std::FILE* messages);

}  // namespace airv::recorder
