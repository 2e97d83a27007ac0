// Any meter name and any readings (decoded from frames, or any numbers and
// marks) give well-formed export texts: the line protocol line splits into
// its three parts at unescaped blanks with a number or a range flag in every
// reading field, the JSON parses, every exposition line is a comment or a
// well-formed series, and UTF-8 repair is idempotent.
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
#include "fuzz_input.h"
#include "fuzz_readings.h"

namespace {

using namespace airv::exports;
using airv::meter::ReadingValue;

// Traps the process at once, so the fuzzer records a crash without help from fuzz::Check.
void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// One reading from the input: a mark, an exact decimal or any double.
ReadingValue ValueFrom(airv::fuzz::Input& in) {
    // Five choices, one per case. The default, case 4, takes any double, NaN and infinities
    // included.
    switch (in.Byte() % 5) {
        case 0:
            return ReadingValue::OverRange();
        case 1:
            return ReadingValue::UnderRange();
        case 2:
            return ReadingValue::NoReading();
        case 3: {
            // Any 32-bit signed count of units, with 0 to 3 decimals.
            const auto units = static_cast<std::int32_t>(in.U32());
            return ReadingValue::Exact(units, in.Byte() % 4);
        }
        default:
            return ReadingValue::Computed(in.Double());
    }
}

// Readings decoded from a frame, as the meter sends them, or any values.
airv::meter::Readings ReadingsFrom(airv::fuzz::Input& in) {
    airv::meter::Readings r;
    // An odd byte decodes a frame. Otherwise the eight listed fields are set one by one from the
    // input, and the other fields of Readings keep their defaults.
    if (in.Byte() & 1) {
        r.Decode(airv::fuzz::RawFrom(in));
        return r;
    }
    for (ReadingValue* v :
         {&r.CO2Value, &r.TempC, &r.DewC, &r.WetC, &r.RHValue, &r.TempF, &r.DewF, &r.WetF})
        *v = ValueFrom(in);
    return r;
}

// Minimal JSON grammar check; returns the position after the value or npos.
struct Json {
    // The text checked, and i, the cursor that each method moves past what it accepts.
    std::string_view s;
    std::size_t i = 0;
    void Ws() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\t' || s[i] == '\r')) ++i;
    }
    // Advances only on a match, so a failed try leaves i where the next alternative can start.
    bool Lit(std::string_view t) {
        if (s.substr(i, t.size()) != t) return false;
        i += t.size();
        return true;
    }
    // Accepts a quoted string and leaves i after its closing quote. Raw control bytes below 0x20,
    // unknown escapes and a missing closing quote all fail.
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
                    // The four hex digits are skipped here, and the ++i below skips the u.
                    i += 4;
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return false;
                }
            }
            ++i;
        }
        return false;
    }
    // Accepts an integer or a decimal with no exponent, so "-12.5" passes. A leading zero before
    // another digit, as in "01", fails, as does a bare point, as in "1.". With "1e3", the parse
    // stops after 1 and the caller's end check then fails.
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
    // Nesting deeper than four levels fails. Strings, arrays, objects, null and numbers are
    // recognised by their first character.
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
    // Starts with one empty part, so an empty input gives one empty string. An escaped pair is
    // kept whole in its part and never splits. A lone backslash at the end is kept as a plain
    // character.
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
    // The line must stay on one line and split at unescaped blanks into three parts: the head, the
    // fields and the timestamp.
    const std::string line = InfluxLine(s);
    Check(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos);
    const auto parts = SplitUnescaped(line, ' ');
    Check(parts.size() == 3);
    const auto head = SplitUnescaped(parts[0], ',');
    // The head carries a meter tag only when the meter name is not empty.
    Check(head.size() == (s.meter.empty() ? 1u : 2u));
    if (head.size() == 2) {
        const auto tag = SplitUnescaped(head[1], '=');
        Check(tag.size() == 2 && tag[0] == "meter" && !tag[1].empty());
        // A backslash at the end would take the blank after it as its pair.
        Check(tag[1].back() != '\\');
    }
    const auto fields = SplitUnescaped(parts[1], ',');
    Check(!fields.empty());
    for (const std::string& f : fields) {
        const auto pair = SplitUnescaped(f, '=');
        Check(pair.size() == 2);
        // A reading is a number or a range flag; sample and record integers.
        const std::string& v = pair[1];
        // A field value is a plain number, the flag true, or a plain integer followed by i.
        Check(airv::fuzz::PlainNumber(v) || v == "true" ||
              (v.back() == 'i' &&
               airv::fuzz::PlainNumber(std::string_view(v).substr(0, v.size() - 1))));
    }
    // The timestamp may contain only digits and minus signs.
    Check(!parts[2].empty() && parts[2].find_first_not_of("-0123456789") == std::string::npos);
}

void CheckJson(const ExportSample& s) {
    const std::string json = SampleJson(s);
    // The whole text must be one JSON value, followed only by whitespace.
    Json p{json};
    Check(p.Value(0));
    p.Ws();
    Check(p.i == json.size());
    Check(json.find('\n') == std::string::npos);  // one JSON line
}

void CheckPrometheus(const ExportSample& s) {
    // Metrics for one meter, whose last sample is s and whose export list holds one entry.
    MeterMetrics m;
    m.meter = s.meter;
    m.last = s;
    m.exports = {{s.stamp, 1}};
    const std::vector<MeterMetrics> meters = {m};
    const std::string text = PrometheusText(meters);
    Check(!text.empty() && text.back() == '\n');
    std::size_t start = 0;
    // The text ends in a newline, so each line, the last included, finds its own line end.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        // Lines that start with "# " are comments and are skipped.
        if (line.substr(0, 2) == "# ") continue;
        const std::size_t brace = line.find('{');
        // Every series line needs a non-empty name of lowercase letters, digits and underscores,
        // followed by a brace.
        Check(brace != std::string_view::npos && brace > 0);
        for (char c : line.substr(0, brace))
            Check(c == '_' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
        // Labels: name="value" pairs with escaped values, then "} value".
        std::size_t i = brace + 1;
        for (;;) {
            const std::size_t eq = line.find("=\"", i);
            Check(eq != std::string_view::npos);
            i = eq + 2;
            // Walks a label value up to its closing quote. The only escapes allowed are \\, \" and
            // \n.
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
            // After each closing quote comes either the closing brace or a comma and the next
            // label.
            if (line[i] == '}') break;
            Check(line[i] == ',');
            ++i;
        }
        Check(line.substr(i, 2) == "} " && line.size() > i + 2);
        // A number, or over range as an infinity.
        const std::string_view value = line.substr(i + 2);
        Check(value == "+Inf" || value == "-Inf" || airv::fuzz::PlainNumber(value));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Meter, byte 0x00, stamp, byte 0x00, then the bytes of the readings.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The input splits at its first two zero bytes into meter, stamp and reading bytes. For
    // example, "m\0s\0xyz" gives "m", "s" and "xyz". With fewer zero bytes, the later pieces stay
    // empty, and the third piece keeps any further zero bytes.
    std::string_view pieces[3];
    std::size_t start = 0;
    for (int k = 0; k < 3; ++k) {
        const std::size_t zero = k < 2 ? input.find('\0', start) : std::string_view::npos;
        pieces[k] = input.substr(start, zero == std::string_view::npos ? zero : zero - start);
        if (zero == std::string_view::npos) break;
        start = zero + 1;
    }
    airv::fuzz::Input in(reinterpret_cast<const std::uint8_t*>(pieces[2].data()), pieces[2].size());
    // The numeric arguments are derived from the input size, so they change with its length. When
    // the size is a multiple of 3, the last one is 0.
    const ExportSample s =
        MakeExportSample(std::string(pieces[0]), ReadingsFrom(in), std::string(pieces[1]),
                         static_cast<std::int64_t>(size) * 987'654'321 - 1'000'000'000, size,
                         size % 3 == 0 ? 0 : size);

    // Every exported value is either a plain number or one of the three mark texts.
    for (const ExportValue& v : ExportValues(s)) {
        if (v.IsNumber()) {
            Check(airv::fuzz::PlainNumber(v.text));
        } else {
            Check(v.text == "OL" || v.text == "-OL" || v.text == "----");
        }
    }
    // Repairing text that has already been repaired must leave it unchanged.
    const std::string once = ValidUtf8(s.meter);
    Check(ValidUtf8(once) == once);
    CheckInflux(s);
    CheckJson(s);
    CheckPrometheus(s);
    // A reading topic under the prefix "p" must raise no prefix problem, whatever the meter name.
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
    // Every discovery message needs a topic with no prefix problem and a payload that is exactly
    // one JSON value.
    for (const DiscoveryMessage& m : DiscoveryMessages(info)) {
        Check(TopicPrefixProblem(m.topic).empty());
        Json p{m.payload};
        Check(p.Value(0));
        Check(p.i == m.payload.size());
    }
    return 0;
}
