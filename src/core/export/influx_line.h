#pragma once
// InfluxDB line protocol: one line per sample.
//   airvantis,meter=COM1 co2_ppm=612,temperature_c=23.4,...,sample=5i,record=5i 1765942200123000000
#include <string>
#include <string_view>

#include "export/sample.h"

namespace airv::exports {

// The measurement name: comma and space escaped.
std::string InfluxMeasurement(std::string_view text);
// Tag keys, tag values and field keys: comma, equals sign and space escaped.
// The format can carry neither line ends nor a backslash at the end of a name
// or before an escaped character: control characters and such backslashes
// become '_'; any other backslash is kept and read back unchanged. Invalid
// UTF-8 is replaced.
std::string InfluxKey(std::string_view text);

// One line without its line end. A reading over range is the boolean field
// <name>_over_range=true ("OL") or <name>_under_range=true ("-OL"), since the
// format has no infinity; "----" is left out;
// `sample` (and `record` when one was written) are integer fields, so a line
// always has a field. Timestamp in nanoseconds.
std::string InfluxLine(const ExportSample& sample, std::string_view measurement = "airvantis");

}  // namespace airv::exports
