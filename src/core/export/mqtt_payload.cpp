#include "export/mqtt_payload.h"

#include <cstdio>

namespace airv::exports {

std::string JsonString(std::string_view text) {
    const std::string valid = ValidUtf8(text);
    std::string out = "\"";
    for (char c : valid) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20 || u == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", u);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

std::string SampleJson(const ExportSample& sample) {
    std::string out = "{\"meter\":";
    out += JsonString(sample.meter);
    out += ",\"time\":";
    out += JsonString(UtcTimeText(sample.unixMs));
    out += ",\"stamp\":";
    out += JsonString(sample.stamp);
    out += ",\"sample\":";
    out += std::to_string(sample.sample);
    if (sample.record > 0) {
        out += ",\"record\":";
        out += std::to_string(sample.record);
    }
    std::string marks;
    for (int i = 0; i < kQuantityCount; ++i) {
        const std::string_view name = FieldName(static_cast<Quantity>(i));
        const CellValue v = ReadCell(sample.cells[i]);
        out += ",\"";
        out += name;
        out += "\":";
        if (v.isNumber) {
            out += v.number;
            continue;
        }
        out += "null";
        marks += marks.empty() ? "{\"" : ",\"";
        marks += name;
        marks += "\":";
        marks += JsonString(v.mark);
    }
    if (!marks.empty()) {
        out += ",\"marks\":";
        out += marks;
        out += '}';
    }
    out += '}';
    return out;
}

std::string TopicPrefixProblem(std::string_view prefix) {
    if (prefix.empty()) return "the topic prefix is empty";
    if (prefix.size() > 32767) return "the topic prefix is too long";
    if (ValidUtf8(prefix) != prefix) return "the topic prefix is not valid UTF-8";
    for (char c : prefix) {
        if (c == '+' || c == '#') return "the topic prefix holds a wildcard ('+' or '#')";
        if (c == '\0') return "the topic prefix holds a NUL character";
    }
    return {};
}

std::string MqttTopic(std::string_view prefix, std::string_view meter, std::string_view leaf) {
    std::string out(prefix);
    if (out.empty() || out.back() != '/') out += '/';
    const std::string name = ValidUtf8(meter);
    if (name.empty()) out += '_';
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        out += (c == '/' || c == '+' || c == '#' || u < 0x20 || u == 0x7F) ? '_' : c;
    }
    out += '/';
    out += leaf;
    return out;
}

}  // namespace airv::exports
