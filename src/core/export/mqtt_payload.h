#pragma once
// What the recorder publishes to an MQTT broker, and the JSON line it writes
// to standard output (the same object).
//   <prefix>/<meter>/reading  {"meter":"COM1","time":"...Z","stamp":"14:05:02",
//                              "sample":5,"record":5,"co2_ppm":612,...}
//   <prefix>/<meter>/status   "online" / "offline" (retained; the will says offline)
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/sample.h"

namespace airv::exports {

inline constexpr std::string_view kStatusOnline = "online";
inline constexpr std::string_view kStatusOffline = "offline";

// A JSON string literal with its quotes; invalid UTF-8 is replaced.
std::string JsonString(std::string_view text);

// The reading as one JSON object (no line end). A mark gives null, and the
// marks are listed by field in "marks" (left out when there is none).
std::string SampleJson(const ExportSample& sample);

// Why a topic prefix cannot be published under, or empty when it can: it must
// be non-empty valid UTF-8 without '+', '#' or NUL, at most 32767 bytes.
std::string TopicPrefixProblem(std::string_view prefix);

// <prefix>/<meter>/<leaf>, the meter made one topic level: '/', '+', '#' and
// control characters become '_', an empty name "_". A trailing '/' of the
// prefix is not doubled.
std::string MqttTopic(std::string_view prefix, std::string_view meter, std::string_view leaf);

// A client id every MQTT 3.1.1 broker must accept: at most 23 characters of
// 0-9, a-z, A-Z. "avrec", up to 8 letters and digits of the meter's name, a
// digest of the whole name (two meters never share an id) and the process id
// in base 36 (a second recorder for the same meter does not push the first
// one off the broker).
std::string MqttClientId(std::string_view meter, std::uint32_t processId);

// A name for the discovery topics and ids: letters, digits, '_' and '-'; every
// other byte becomes '_', and a digest is added when anything was replaced,
// so two names never meet.
std::string DiscoveryNodeId(std::string_view meter);

// The retained discovery messages that home-automation hubs read (one per
// quantity, component "sensor"):
//   <discoveryPrefix>/sensor/<node>/<field>/config
struct DiscoveryMessage {
    std::string topic;
    std::string payload;  // JSON; empty to remove the entry
};
struct DiscoveryInfo {
    std::string discoveryPrefix = "homeassistant";
    std::string topicPrefix;  // of the reading and status topics
    std::string meter;
    std::string version;  // the recorder's, in the device block
};
std::vector<DiscoveryMessage> DiscoveryMessages(const DiscoveryInfo& info);
// The same topics with empty payloads, which remove the entries.
std::vector<DiscoveryMessage> DiscoveryRemovals(const DiscoveryInfo& info);

}  // namespace airv::exports
