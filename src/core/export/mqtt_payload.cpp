/*
 * Builds what the recorder sends over MQTT: the JSON reading object, topic names, a broker client
 * id and the retained discovery config messages. JsonString escapes every string piece, and
 * SampleJson joins those pieces with the texts from ExportValues into one object. MqttTopic turns
 * a meter name into a single topic level, and DiscoveryMessages reuses it for its state and
 * availability topics. MqttClientId and DiscoveryNodeId both reduce a name to a narrow alphabet
 * and add a digest of the whole name, so the result still depends on the characters the reduction
 * dropped. DiscoveryRemovals is DiscoveryMessages with the payloads cleared, so the two always
 * name the same topics.
 */
#include "export/mqtt_payload.h"

#include <cstdio>

namespace airv::exports {

std::string JsonString(std::string_view text) {
    // Repairing first means every byte from 0x80 up that is copied below belongs to well-formed
    // UTF-8, which JSON strings may hold as it is.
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
                    // The buffer of 8 holds the six characters of the escape plus the terminator.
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

// The fixed fields come first, with "record" only when it is positive. Then each of the eight
// quantities follows in record order, so every field name is always present.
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
    // Holds the inner marks object while it is built. Its opening brace comes with the first entry
    // and its closing brace after the loop, so an empty string means no "marks" key is written at
    // all.
    std::string marks;
    const std::array<ExportValue, kQuantityCount> values = ExportValues(sample);
    for (int i = 0; i < kQuantityCount; ++i) {
        const std::string_view name = FieldName(static_cast<Quantity>(i));
        const ExportValue& v = values[static_cast<std::size_t>(i)];
        out += ",\"";
        out += name;
        out += "\":";
        // Only Kind::Number is written bare, as the data file's cell has it. Each other kind
        // writes null and files its mark text under the same field name; for example, a marked
        // temperature gives "temperature_c":null and "marks":{"temperature_c":<mark>}.
        if (v.IsNumber()) {
            out += v.text;
            continue;
        }
        out += "null";
        marks += marks.empty() ? "{\"" : ",\"";
        marks += name;
        marks += "\":";
        marks += JsonString(v.text);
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
    // The checks run in this order, and only the first failing one is reported.
    if (prefix.empty()) return "the topic prefix is empty";
    if (prefix.size() > 32767) return "the topic prefix is too long";
    // Repairing changes the text exactly when some byte sequence is invalid, so any difference
    // means the prefix was not valid UTF-8.
    if (ValidUtf8(prefix) != prefix) return "the topic prefix is not valid UTF-8";
    for (char c : prefix) {
        if (c == '+' || c == '#') return "the topic prefix holds a wildcard ('+' or '#')";
        if (c == '\0') return "the topic prefix holds a NUL character";
    }
    return {};
}

std::string MqttTopic(std::string_view prefix, std::string_view meter, std::string_view leaf) {
    std::string out(prefix);
    // The prefix is copied unchanged, and only a missing trailing '/' is added. For example, "lab"
    // and "lab/" both give "lab/COM1/reading", and an empty prefix gives a topic starting with
    // "/".
    if (out.empty() || out.back() != '/') out += '/';
    const std::string name = ValidUtf8(meter);
    // An empty name becomes "_", so the meter level is never empty; for example, prefix "lab" and
    // meter "" give "lab/_/status".
    if (name.empty()) out += '_';
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Each byte that would split the level, act as a wildcard, or is a control byte becomes
        // '_'. Bytes of multibyte characters pass through, since they are all 0x80 or above.
        out += (c == '/' || c == '+' || c == '#' || u < 0x20 || u == 0x7F) ? '_' : c;
    }
    out += '/';
    out += leaf;
    return out;
}

namespace {

// FNV-1a: a stable digest of a name for ids (not for secrecy).
std::uint32_t Digest(std::string_view text) {
    // Each byte is XORed in and then multiplied, with unsigned wraparound taking the product
    // modulo 2^32, so every byte and its position affect the result.
    std::uint32_t h = 2166136261u;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// Digits are produced least significant first and inserted at the front. The do-while gives "0"
// for zero, and padding only widens, never cuts; for example, v = 37 and width 4 give "0011".
std::string Base36(std::uint64_t v, std::size_t width) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[v % 36]);
        v /= 36;
    } while (v > 0);
    while (out.size() < width) out.insert(out.begin(), '0');
    return out;
}

bool IsAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string MqttClientId(std::string_view meter, std::uint32_t processId) {
    std::string id = "avrec";
    for (char c : meter) {
        // The length is checked before appending, so at most 8 name characters follow the
        // 5-character "avrec". Any other byte is skipped, not replaced.
        if (id.size() >= 13) break;
        if (IsAlnum(c)) id += c;
    }
    // 4 base-36 digits of the digest, then the process id (at most 5 digits
    // for a Linux pid, 7 for any 32-bit number): 13 + 4 + 7 = 24 at the very
    // most, so the name part gives way when the pid is long.
    const std::string digest = Base36(Digest(meter) % (36u * 36 * 36 * 36), 4);
    // The pid is written without padding; for example, pid 1234 (34×36+10) gives "ya", so meter
    // "COM1" gives "avrecCOM1", 4 digest digits and "ya", 15 characters in all.
    const std::string pid = Base36(processId, 1);
    // Only the name part is cut from its end, so the digest and pid stay whole. For example, 13 +
    // 4 + 7 = 24 for the largest 32-bit pid cuts the name part to 12.
    if (id.size() + digest.size() + pid.size() > 23) id.resize(23 - digest.size() - pid.size());
    return id + digest + pid;
}

std::string DiscoveryNodeId(std::string_view meter) {
    std::string out;
    // Starting as true for an empty name gives the digest suffix, so the id is never empty.
    bool replaced = meter.empty();
    for (char c : meter) {
        if (IsAlnum(c) || c == '_' || c == '-') {
            out += c;
        } else {
            out += '_';
            replaced = true;
        }
    }
    // The digest is of the name as given, not of the replaced text; for example, "COM1" stays
    // "COM1", while "lab 2" becomes "lab_2_" plus the unpadded base-36 digest.
    if (replaced) out += "_" + Base36(Digest(meter), 1);
    return out;
}

namespace {

struct DiscoveredQuantity {
    Quantity quantity;
    const char* name;
    const char* deviceClass;
    const char* unit;
};

// Only these five quantities are announced, with Fahrenheit left out. Each topic and value
// template takes its field name from FieldName, so they match the keys SampleJson writes.
constexpr DiscoveredQuantity kDiscovered[] = {
    {Quantity::CO2, "CO2", "carbon_dioxide", "ppm"},
    {Quantity::TempC, "Temperature", "temperature", "\u00b0C"},
    {Quantity::RH, "Humidity", "humidity", "%"},
    {Quantity::DewC, "Dew point", "temperature", "\u00b0C"},
    {Quantity::WetC, "Wet-bulb temperature", "temperature", "\u00b0C"},
};

std::string ConfigTopic(const DiscoveryInfo& info, const std::string& node, Quantity q) {
    std::string topic = info.discoveryPrefix;
    // This uses the same trailing-slash rule as MqttTopic. The node and field parts hold only
    // letters, digits, '_' and '-'.
    if (topic.empty() || topic.back() != '/') topic += '/';
    topic += "sensor/";
    topic += node;
    topic += '/';
    topic += FieldName(q);
    topic += "/config";
    return topic;
}

}  // namespace

std::vector<DiscoveryMessage> DiscoveryMessages(const DiscoveryInfo& info) {
    const std::string node = DiscoveryNodeId(info.meter);
    // Both topics come from MqttTopic with the same prefix and meter as the published readings and
    // status, so the hub subscribes to exactly those.
    const std::string state = MqttTopic(info.topicPrefix, info.meter, "reading");
    const std::string availability = MqttTopic(info.topicPrefix, info.meter, "status");
    std::string device = "{\"identifiers\":[" + JsonString("airvantis_" + node) +
                         "],\"name\":" + JsonString(info.meter) +
                         ",\"manufacturer\":\"Airvantis\",\"model\":\"ZQ61\"";
    // sw_version is written only when a version is known.
    if (!info.version.empty()) device += ",\"sw_version\":" + JsonString(info.version);
    device += '}';
    std::vector<DiscoveryMessage> out;
    for (const DiscoveredQuantity& d : kDiscovered) {
        const std::string field(FieldName(d.quantity));
        std::string p = "{\"name\":";
        p += JsonString(d.name);
        p += ",\"unique_id\":" + JsonString("airvantis_" + node + "_" + field);
        // The device class and unit are constants from kDiscovered and go in without JsonString.
        p += ",\"device_class\":\"";
        p += d.deviceClass;
        p += "\",\"unit_of_measurement\":\"";
        p += d.unit;
        p += "\",\"state_class\":\"measurement\"";
        p += ",\"state_topic\":" + JsonString(state);
        p += ",\"value_template\":" + JsonString("{{ value_json." + field + " }}");
        p += ",\"availability_topic\":" + JsonString(availability);
        p += ",\"payload_available\":\"online\",\"payload_not_available\":\"offline\"";
        // device carries its own closing brace; the '}' added here closes the payload object.
        p += ",\"device\":" + device + '}';
        out.push_back({ConfigTopic(info, node, d.quantity), std::move(p)});
    }
    return out;
}

std::vector<DiscoveryMessage> DiscoveryRemovals(const DiscoveryInfo& info) {
    // Building from DiscoveryMessages with the same info gives the same topics in the same order;
    // only the payloads are emptied.
    std::vector<DiscoveryMessage> out = DiscoveryMessages(info);
    for (DiscoveryMessage& m : out) m.payload.clear();
    return out;
}

}  // namespace airv::exports
