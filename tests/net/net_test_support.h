/*
 * Builds numbered export samples that carry the same readings and timestamps 2000 ms apart, so
 * tests can tell samples apart by their number.
 */
#pragma once
// Samples for the export tests.
#include <QString>
#include <string>

#include "export/sample.h"
#include "support/reading_values.h"

namespace airv::net::testing {

inline exports::ExportSample SampleNumber(std::uint64_t n, const std::string& meter = "COM1") {
    exports::ExportSample s;
    s.meter = meter;
    // A fixed base plus n times 2000, so sample 1 is 2000 ms past the base and sample 5 is 10000
    // ms past it.
    s.unixMs = 1'765'942'200'000 + static_cast<std::int64_t>(n) * 2000;
    s.stamp = "03:30:00";
    // Both sample and record carry n, which the tests read back from the published JSON.
    s.sample = n;
    s.record = n;
    s.readings = airv::testing::RecordReadings(
        {"612", "23.4", "12.1", "16.3", "49.5", "74.1", "53.8", "61.3"});
    return s;
}

}  // namespace airv::net::testing
