#pragma once
// What the recorder publishes to an MQTT broker, and the JSON line it writes
// to standard output (the same object).
//   <prefix>/<meter>/reading  {"meter":"COM1","time":"...Z","stamp":"14:05:02",
//                              "sample":5,"record":5,"co2_ppm":612,...}
//   <prefix>/<meter>/status   "online" / "offline" (retained; the will says offline)
#include <string>
#include <string_view>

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

}  // namespace airv::exports
