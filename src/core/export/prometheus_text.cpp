/*
 * Renders one scrape of the text exposition format from a list of per-meter snapshots. Each metric
 * family is written as a HELP and TYPE pair by Family, followed by its series lines from Series,
 * which escapes label values through PrometheusLabelValue. Reading gauges take their values from
 * PrometheusValue, so marks become infinities and missing readings drop the line. Export health
 * families appear only when some meter has an export, and the build info line always closes the
 * output.
 */
#include "export/prometheus_text.h"

#include <cstdio>

namespace airv::exports {

namespace {

struct Gauge {
    const char* name;
    const char* help;
    Quantity quantity;
};

// Temperatures in the base unit of the format; °F is derived by the reader.
constexpr Gauge kGauges[] = {
    {"airvantis_co2_ppm", "CO2 concentration in ppm.", Quantity::CO2},
    {"airvantis_temperature_celsius", "Air temperature in degrees Celsius.", Quantity::TempC},
    {"airvantis_relative_humidity_percent", "Relative humidity in percent.", Quantity::RH},
    {"airvantis_dew_point_celsius", "Dew point in degrees Celsius.", Quantity::DewC},
    {"airvantis_wet_bulb_celsius", "Wet-bulb temperature in degrees Celsius.", Quantity::WetC},
};

// The name, type and help are written without escaping. This holds because every caller passes
// constant strings without line feeds.
void Family(std::string& out, const char* name, const char* type, const char* help) {
    out += "# HELP ";
    out += name;
    out += ' ';
    out += help;
    out += "\n# TYPE ";
    out += name;
    out += ' ';
    out += type;
    out += '\n';
}

// This writes one line such as x{meter="COM1"} 5; the optional second label is added only when
// extraLabel is non-empty. Only label values are escaped; the name and value are copied as given.
void Series(std::string& out, const char* name, const std::string& meter, std::string_view value,
            std::string_view extraLabel = {}, std::string_view extraValue = {}) {
    out += name;
    out += "{meter=\"";
    out += PrometheusLabelValue(meter);
    out += '"';
    if (!extraLabel.empty()) {
        out += ',';
        out += extraLabel;
        out += "=\"";
        out += PrometheusLabelValue(extraValue);
        out += '"';
    }
    out += "} ";
    out += value;
    out += '\n';
}

}  // namespace

// Only backslash, double quote and line feed are escaped, after UTF-8 repair; for example, a"b
// becomes a\"b. Tabs and carriage returns pass through.
std::string PrometheusLabelValue(std::string_view text) {
    const std::string valid = ValidUtf8(text);
    std::string out;
    out.reserve(valid.size());
    for (char c : valid) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string PrometheusValue(const ExportValue& v) {
    switch (v.kind) {
        case meter::ReadingValue::Kind::Number:
            return v.text;
        case meter::ReadingValue::Kind::OverRange:
            return "+Inf";
        case meter::ReadingValue::Kind::UnderRange:
            return "-Inf";
        case meter::ReadingValue::Kind::NoReading:
            break;
    }
    // An empty result tells PrometheusText to leave the series out.
    return {};
}

std::string PrometheusText(std::span<const MeterMetrics> meters, std::string_view version) {
    std::string out;
    std::vector<std::array<ExportValue, kQuantityCount>> values;
    values.reserve(meters.size());
    // Values are computed once per meter because five gauge families read them. A meter without a
    // sample gets default ExportValues of kind NoReading, so its gauges are skipped while its
    // counters still appear.
    for (const MeterMetrics& m : meters)
        values.push_back(m.last ? ExportValues(*m.last)
                                : std::array<ExportValue, kQuantityCount>{});
    // All series of one family are written together right after its HELP and TYPE, so the loop
    // runs family by family and meter by meter inside.
    for (const Gauge& g : kGauges) {
        Family(out, g.name, "gauge", g.help);
        for (std::size_t i = 0; i < meters.size(); ++i) {
            const std::string value =
                PrometheusValue(values[i][static_cast<std::size_t>(g.quantity)]);
            if (!value.empty()) Series(out, g.name, meters[i].meter, value);
        }
    }
    Family(out, "airvantis_meter_answering", "gauge",
           "1 while the meter sends readings, 0 while it is silent.");
    for (const MeterMetrics& m : meters)
        Series(out, "airvantis_meter_answering", m.meter, m.answering ? "1" : "0");
    Family(out, "airvantis_samples_total", "counter", "Samples taken.");
    for (const MeterMetrics& m : meters)
        Series(out, "airvantis_samples_total", m.meter, std::to_string(m.samples));
    Family(out, "airvantis_records_written_total", "counter", "Records written to the data file.");
    for (const MeterMetrics& m : meters)
        Series(out, "airvantis_records_written_total", m.meter, std::to_string(m.recordsWritten));
    // When no meter has an export, even the export families' HELP and TYPE lines are left out.
    bool anyExport = false;
    for (const MeterMetrics& m : meters) anyExport = anyExport || !m.exports.empty();
    if (anyExport) {
        struct ExportFamily {
            const char* name;
            const char* type;
            const char* help;
            std::string (*value)(const ExportHealth&);
        };
        static const ExportFamily kFamilies[] = {
            {"airvantis_export_queued", "gauge",
             "Samples an export holds: waiting, or sent and not yet confirmed.",
             [](const ExportHealth& e) { return std::to_string(e.queued); }},
            {"airvantis_export_delivered_total", "counter",
             "Samples an export's receiver confirmed.",
             [](const ExportHealth& e) { return std::to_string(e.delivered); }},
            {"airvantis_export_dropped_total", "counter",
             "Samples an export dropped because its queue was full or the receiver refused them.",
             [](const ExportHealth& e) { return std::to_string(e.dropped); }},
            {"airvantis_export_connected", "gauge",
             "1 while the last exchange with the export's receiver went well, else 0.",
             [](const ExportHealth& e) { return std::string(e.connected ? "1" : "0"); }},
            {"airvantis_export_last_success_timestamp_seconds", "gauge",
             "Unix time of the export's last confirmed delivery; 0 before the first.",
             [](const ExportHealth& e) {
                 // Milliseconds become seconds, with three fraction digits only when the value is
                 // not a whole second; for example, 1765942200123 gives "1765942200.123" and 5000
                 // gives "5".
                 const std::int64_t ms = e.lastSuccessUnixMs;
                 std::string t = std::to_string(ms / 1000);
                 const auto frac = static_cast<int>(ms % 1000);
                 if (frac != 0) {
                     char buf[8];
                     std::snprintf(buf, sizeof buf, ".%03d", frac);
                     t += buf;
                 }
                 return t;
             }},
        };
        // Each export line carries both the meter label and the export's name as the "export"
        // label, so two exports of one meter stay separate series.
        for (const ExportFamily& f : kFamilies) {
            Family(out, f.name, f.type, f.help);
            for (const MeterMetrics& m : meters)
                for (const ExportHealth& e : m.exports)
                    Series(out, f.name, m.meter, f.value(e), "export", e.name);
        }
    }
    Family(out, "airvantis_build_info", "gauge", "Always 1; the version of airvantis-rec.");
    out += "airvantis_build_info{version=\"";
    // An empty version is shown as "unknown", so the label is never empty.
    out += PrometheusLabelValue(version.empty() ? std::string_view("unknown") : version);
    out += "\"} 1\n";
    return out;
}

}  // namespace airv::exports
