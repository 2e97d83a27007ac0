#include "export/prometheus_text.h"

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

std::string PrometheusText(std::span<const MeterMetrics> meters) {
    std::string out;
    for (const Gauge& g : kGauges) {
        Family(out, g.name, "gauge", g.help);
        for (const MeterMetrics& m : meters) {
            if (!m.last) continue;
            const CellValue v = ReadCell(m.last->cells[static_cast<int>(g.quantity)]);
            if (v.isNumber) Series(out, g.name, m.meter, v.number);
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
    bool anyExport = false;
    for (const MeterMetrics& m : meters) anyExport = anyExport || !m.exports.empty();
    if (anyExport) {
        Family(
            out, "airvantis_export_dropped_total", "counter",
            "Samples an export dropped because its queue was full or the receiver refused them.");
        for (const MeterMetrics& m : meters)
            for (const ExportCounter& e : m.exports)
                Series(out, "airvantis_export_dropped_total", m.meter, std::to_string(e.dropped),
                       "export", e.name);
    }
    return out;
}

}  // namespace airv::exports
