#pragma once
// Realistic record lines for the benchmarks of data files and lists.
#include <cstdint>
#include <cstdio>
#include <string>

#include "recording/data_file.h"
#include "recording/sampling.h"

namespace airv::bench {

// A sample line as a recording writes it, varying like real readings do.
inline std::string SampleLine(std::uint32_t i) {
    const std::string t = recording::TimeOfDayText(8 * 3600 + 2 * static_cast<std::int64_t>(i));
    const int co2 = 400 + static_cast<int>(i * 7 % 1800);
    const int tc = 180 + static_cast<int>(i % 90);  // tenths of a degree
    const int rh = 300 + static_cast<int>(i * 3 % 400);
    const int tf = tc * 9 / 5 + 320;
    char line[128];
    std::snprintf(line, sizeof line, "%s\t%d\t%d.%d\t%d.%d\t%d.%d\t%d.%d\t%d.%d\t%d.%d\t%d.%d",
                  t.c_str(), co2, tc / 10, tc % 10, (tc - 95) / 10, (tc - 95) % 10, (tc - 45) / 10,
                  (tc - 45) % 10, rh / 10, rh % 10, tf / 10, tf % 10, (tf - 171) / 10,
                  (tf - 171) % 10, (tf - 81) / 10, (tf - 81) % 10);
    return line;
}

// Record `n` as file bytes, preceded by the heading where a continuation
// file would start (every 34800 records), as joined files read.
inline std::string RecordBytes(std::uint32_t n) {
    std::string bytes;
    if ((n - 1) % recording::kRecordsPerFile == 0)
        bytes = recording::EncodeLine(recording::HeadingLine());
    bytes += recording::EncodeLine(recording::RecordLine(n, SampleLine(n)));
    return bytes;
}

}  // namespace airv::bench
