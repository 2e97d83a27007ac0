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

// The state of one push export.
struct ExportHealth {
    std::string name;  // "influxdb", "mqtt": the `export` label
    std::uint64_t dropped = 0;
    std::uint64_t queued = 0;
    std::uint64_t delivered = 0;
    bool connected = false;
    std::int64_t lastSuccessUnixMs = 0;  // 0: nothing delivered yet
};

// What the endpoint knows about one meter.
struct MeterMetrics {
    std::string meter;
    std::optional<ExportSample> last;  // the newest sample, if any yet
    std::uint64_t recordsWritten = 0;
    std::uint64_t samples = 0;
    bool answering = false;
    std::vector<ExportHealth> exports;
};

// Label value escaping: backslash, double quote and line feed; invalid UTF-8
// is replaced.
std::string PrometheusLabelValue(std::string_view text);

// A reading as a sample value: the number, "+Inf" for over range ("OL"),
// "-Inf" for over range below ("-OL"), and empty for no reading ("----"),
// which is left out rather than shown as a number.
std::string PrometheusValue(const ExportValue& v);

// One block per metric family (HELP, TYPE, then one series per meter), the
// health of each push export, and airvantis_build_info with `version`.
std::string PrometheusText(std::span<const MeterMetrics> meters, std::string_view version = {});

// The content type of the text above.
inline constexpr std::string_view kPrometheusContentType =
    "text/plain; version=0.0.4; charset=utf-8";

}  // namespace airv::exports
