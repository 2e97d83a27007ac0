// Any meter name and any cell texts give well-formed export texts: the
// line protocol line splits into its three parts at unescaped blanks, the
// JSON parses, every exposition line is a comment or a well-formed series,
// and UTF-8 repair is idempotent.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/influx_line.h"
#include "export/mqtt_payload.h"
#include "export/prometheus_text.h"
#include "export/sample.h"

namespace {

using namespace airv::exports;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// Minimal JSON grammar check; returns the position after the value or npos.
struct Json {
    std::string_view s;
    std::size_t i = 0;
    void Ws() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\t' || s[i] == '\r')) ++i;
    }
    bool Lit(std::string_view t) {
        if (s.substr(i, t.size()) != t) return false;
        i += t.size();
        return true;
    }
    bool String() {
        if (!Lit("\"")) return false;
        while (i < s.size()) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (c == '"') {
                ++i;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                ++i;
                if (i >= s.size()) return false;
                const char e = s[i];
                if (e == 'u') {
                    for (int k = 1; k <= 4; ++k)
                        if (i + k >= s.size() ||
                            !std::isxdigit(static_cast<unsigned char>(s[i + k])))
                            return false;
                    i += 4;
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return false;
                }
            }
            ++i;
        }
        return false;
    }
    bool Number() {
        const std::size_t start = i;
        if (i < s.size() && s[i] == '-') ++i;
        if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        if (s[i] == '0' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))
            return false;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        if (i < s.size() && s[i] == '.') {
            ++i;
            if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        }
        return i > start;
    }
    bool Value(int depth) {
        if (depth > 4) return false;
        Ws();
        if (i >= s.size()) return false;
        if (s[i] == '"') return String();
        if (s[i] == '[') {
            ++i;
            for (;;) {
                if (!Value(depth + 1)) return false;
                Ws();
                if (Lit("]")) return true;
                if (!Lit(",")) return false;
            }
        }
        if (s[i] == 'n') return Lit("null");
        if (s[i] == '{') {
            ++i;
            Ws();
            if (Lit("}")) return true;
            for (;;) {
                Ws();
                if (!String()) return false;
                Ws();
                if (!Lit(":")) return false;
                if (!Value(depth + 1)) return false;
                Ws();
                if (Lit("}")) return true;
                if (!Lit(",")) return false;
            }
        }
        return Number();
    }
};

// Splits at blanks and commas that no backslash escapes.
std::vector<std::string> SplitUnescaped(std::string_view s, char sep) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            parts.back() += s[i];
            parts.back() += s[++i];
        } else if (s[i] == sep) {
            parts.emplace_back();
        } else {
            parts.back() += s[i];
        }
    }
    return parts;
}

void CheckInflux(const ExportSample& s) {
    const std::string line = InfluxLine(s);
    Check(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos);
    const auto parts = SplitUnescaped(line, ' ');
    Check(parts.size() == 3);
    const auto head = SplitUnescaped(parts[0], ',');
    Check(head.size() == (s.meter.empty() ? 1u : 2u));
    if (head.size() == 2) {
        const auto tag = SplitUnescaped(head[1], '=');
        Check(tag.size() == 2 && tag[0] == "meter" && !tag[1].empty());
        // A backslash at the end would take the blank after it as its pair.
        Check(tag[1].back() != '\\');
    }
    const auto fields = SplitUnescaped(parts[1], ',');
    Check(!fields.empty());
    for (const std::string& f : fields) Check(SplitUnescaped(f, '=').size() == 2);
    Check(!parts[2].empty() && parts[2].find_first_not_of("-0123456789") == std::string::npos);
}

void CheckJson(const ExportSample& s) {
    const std::string json = SampleJson(s);
    Json p{json};
    Check(p.Value(0));
    p.Ws();
    Check(p.i == json.size());
    Check(json.find('\n') == std::string::npos);  // one JSON line
}

void CheckPrometheus(const ExportSample& s) {
    MeterMetrics m;
    m.meter = s.meter;
    m.last = s;
    m.exports = {{s.stamp, 1}};
    const std::vector<MeterMetrics> meters = {m};
    const std::string text = PrometheusText(meters);
    Check(!text.empty() && text.back() == '\n');
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (line.substr(0, 2) == "# ") continue;
        const std::size_t brace = line.find('{');
        Check(brace != std::string_view::npos && brace > 0);
        for (char c : line.substr(0, brace))
            Check(c == '_' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
        // Labels: name="value" pairs with escaped values, then "} value".
        std::size_t i = brace + 1;
        for (;;) {
            const std::size_t eq = line.find("=\"", i);
            Check(eq != std::string_view::npos);
            i = eq + 2;
            while (i < line.size() && line[i] != '"') {
                if (line[i] == '\\') {
                    Check(i + 1 < line.size());
                    Check(line[i + 1] == '\\' || line[i + 1] == '"' || line[i + 1] == 'n');
                    ++i;
                }
                ++i;
            }
            Check(i < line.size());
            ++i;
            if (line[i] == '}') break;
            Check(line[i] == ',');
            ++i;
        }
        Check(line.substr(i, 2) == "} " && line.size() > i + 2);
        // A number, or over range as an infinity.
        const std::string_view value = line.substr(i + 2);
        Check(value == "+Inf" || value == "-Inf" || ReadCell(value).isNumber);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Pieces separated by byte 0x00: meter, stamp, then the eight cells.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t zero = input.find('\0', start);
        pieces.push_back(input.substr(start, zero == std::string_view::npos ? zero : zero - start));
        if (zero == std::string_view::npos) break;
        start = zero + 1;
    }
    ExportSample s;
    s.meter = std::string(pieces[0]);
    if (pieces.size() > 1) s.stamp = std::string(pieces[1]);
    for (std::size_t k = 0; k < s.cells.size() && k + 2 < pieces.size(); ++k)
        s.cells[k] = std::string(pieces[k + 2]);
    s.sample = size;
    s.record = size % 3 == 0 ? 0 : size;
    s.unixMs = static_cast<std::int64_t>(size) * 987'654'321 - 1'000'000'000;

    for (const auto& cell : s.cells) {
        const CellValue v = ReadCell(cell);
        if (v.isNumber) Check(!v.number.empty() && v.number.size() <= 32);
    }
    const std::string once = ValidUtf8(s.meter);
    Check(ValidUtf8(once) == once);
    CheckInflux(s);
    CheckJson(s);
    CheckPrometheus(s);
    Check(TopicPrefixProblem(MqttTopic("p", s.meter, "reading")).empty());
    // Names for MQTT receivers: client ids any 3.1.1 broker takes, discovery
    // topics of one level per name, payloads that parse.
    const std::string id = MqttClientId(s.meter, static_cast<std::uint32_t>(size * 2654435761u));
    Check(!id.empty() && id.size() <= 23);
    for (char c : id) Check(std::isalnum(static_cast<unsigned char>(c)));
    for (char c : DiscoveryNodeId(s.meter))
        Check(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
    DiscoveryInfo info;
    info.topicPrefix = "p";
    info.meter = s.meter;
    info.version = s.stamp;
    for (const DiscoveryMessage& m : DiscoveryMessages(info)) {
        Check(TopicPrefixProblem(m.topic).empty());
        Json p{m.payload};
        Check(p.Value(0));
        Check(p.i == m.payload.size());
    }
    return 0;
}
