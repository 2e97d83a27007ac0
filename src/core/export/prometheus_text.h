#pragma once
// The text exposition format of a metrics endpoint: what one scrape returns.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/sample.h"

namespace airv::exports {

struct ExportCounter {
    std::string name;  // "influxdb", "mqtt": the `export` label
    std::uint64_t dropped = 0;
};

// What the endpoint knows about one meter.
struct MeterMetrics {
    std::string meter;
    std::optional<ExportSample> last;  // the newest sample, if any yet
    std::uint64_t recordsWritten = 0;
    std::uint64_t samples = 0;
    bool answering = false;
    std::vector<ExportCounter> exports;
};

// Label value escaping: backslash, double quote and line feed; invalid UTF-8
// is replaced.
std::string PrometheusLabelValue(std::string_view text);

// One block per metric family (HELP, TYPE, then one series per meter). A
// reading that is a mark is left out rather than shown as a number, so a
// "----" is absent, not zero.
std::string PrometheusText(std::span<const MeterMetrics> meters);

// The content type of the text above.
inline constexpr std::string_view kPrometheusContentType =
    "text/plain; version=0.0.4; charset=utf-8";

}  // namespace airv::exports
