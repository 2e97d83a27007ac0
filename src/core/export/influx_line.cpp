#include "export/influx_line.h"

namespace airv::exports {

namespace {

std::string Escape(std::string_view text, std::string_view specials) {
    const std::string valid = ValidUtf8(text);
    std::string out;
    out.reserve(valid.size() + 4);
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const char c = valid[i];
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            out += '_';
        } else if (c == '\\') {
            // The reader takes a backslash and the byte after it as a pair and
            // keeps both, so one before an ordinary character stands as it is.
            // At the end, or before a character that gets its own escape, it
            // would swallow what follows: it becomes '_'.
            const bool last = i + 1 == valid.size();
            const bool beforeSpecial =
                !last && specials.find(valid[i + 1]) != std::string_view::npos;
            out += last || beforeSpecial ? '_' : '\\';
        } else {
            if (specials.find(c) != std::string_view::npos) out += '\\';
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string InfluxMeasurement(std::string_view text) {
    return Escape(text, ", ");
}

std::string InfluxKey(std::string_view text) {
    return Escape(text, ",= ");
}

std::string InfluxLine(const ExportSample& sample, std::string_view measurement) {
    std::string out = InfluxMeasurement(measurement);
    // An empty tag value is not allowed: the tag is then left out.
    if (!sample.meter.empty()) {
        out += ",meter=";
        out += InfluxKey(sample.meter);
    }
    out += ' ';
    const std::array<ExportValue, kQuantityCount> values = ExportValues(sample);
    for (int i = 0; i < kQuantityCount; ++i) {
        const ExportValue& v = values[static_cast<std::size_t>(i)];
        const std::string_view name = FieldName(static_cast<Quantity>(i));
        switch (v.kind) {
            case meter::ReadingValue::Kind::Number:
                out += name;
                out += '=';
                out += v.text;
                out += ',';
                break;
            // The line protocol has no infinity (InfluxDB refuses "+Inf").
            case meter::ReadingValue::Kind::OverRange:
                out += name;
                out += "_over_range=true,";
                break;
            case meter::ReadingValue::Kind::UnderRange:
                out += name;
                out += "_under_range=true,";
                break;
            case meter::ReadingValue::Kind::NoReading:
                break;
        }
    }
    out += "sample=";
    out += std::to_string(sample.sample);
    out += 'i';
    if (sample.record > 0) {
        out += ",record=";
        out += std::to_string(sample.record);
        out += 'i';
    }
    out += ' ';
    out += std::to_string(sample.unixMs);
    if (sample.unixMs != 0) out += "000000";
    return out;
}

}  // namespace airv::exports
