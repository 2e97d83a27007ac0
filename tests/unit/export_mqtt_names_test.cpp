// Names that every MQTT receiver takes: client ids within what MQTT 3.1.1
// brokers must accept, and the discovery entries home-automation hubs read.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "export/mqtt_payload.h"

namespace airv::exports {
namespace {

// 9 meter names × 3 pids give 27 ids. Each must be 1 to 23 ASCII letters or digits, and all must
// differ. This holds for names that are empty, 300 bytes long, carry a control byte or UTF-8, or
// differ only in punctuation.
TEST(MqttClientId, AtMost23LettersAndDigitsAndDistinct) {
    // The UTF-8 literal is split so the hex escape cannot swallow the 'c' that follows, since 'c'
    // is a hex digit.
    const std::string meters[] = {"COM1",
                                  "COM2",
                                  "ttyUSB0",
                                  "",
                                  "floor 2 / room 7 \"north\"",
                                  "floor 2 / room 7 \"south\"",
                                  std::string("bad\x01name"),
                                  std::string(300, 'x'),
                                  "K\xc3\xbc"
                                  "che"};
    // The largest uint32 gives the widest decimal pid, which still has to fit within 23
    // characters.
    const std::uint32_t pids[] = {1, 4'194'304, 4'294'967'295u};
    std::set<std::string> seen;
    for (const std::string& meter : meters) {
        for (std::uint32_t pid : pids) {
            const std::string id = MqttClientId(meter, pid);
            EXPECT_GE(id.size(), 1u) << meter;
            EXPECT_LE(id.size(), 23u) << meter << " " << pid << ": " << id;
            for (char c : id)
                EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                            (c >= 'A' && c <= 'Z'))
                    << meter << ": " << id;
            // insert().second is false when the same id was produced before.
            EXPECT_TRUE(seen.insert(id).second) << "twice: " << id;
        }
    }
    // For a plain name the id begins with "avrec" followed by the meter name. Only those first 9
    // characters are checked, since the pid follows.
    EXPECT_EQ(MqttClientId("COM1", 4242).substr(0, 9), "avrecCOM1");
}

// DiscoveryMessages yields five configs in a fixed order, one per quantity. Each topic is built
// from the node id and quantity, and the state and availability topics sit under the topic prefix.
TEST(MqttDiscovery, OneRetainedConfigPerQuantityInTheHubsForm) {
    DiscoveryInfo info;
    info.topicPrefix = "building/floor2";
    info.meter = "COM1";
    info.version = "1.4.0";
    const auto messages = DiscoveryMessages(info);
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0].topic, "homeassistant/sensor/COM1/co2_ppm/config");
    // Compared byte for byte, so key order and the absence of whitespace are part of the contract.
    EXPECT_EQ(messages[0].payload,
              "{\"name\":\"CO2\",\"unique_id\":\"airvantis_COM1_co2_ppm\","
              "\"device_class\":\"carbon_dioxide\",\"unit_of_measurement\":\"ppm\","
              "\"state_class\":\"measurement\",\"state_topic\":\"building/floor2/COM1/reading\","
              "\"value_template\":\"{{ value_json.co2_ppm }}\","
              "\"availability_topic\":\"building/floor2/COM1/status\","
              "\"payload_available\":\"online\",\"payload_not_available\":\"offline\","
              "\"device\":{\"identifiers\":[\"airvantis_COM1\"],\"name\":\"COM1\","
              "\"manufacturer\":\"Airvantis\",\"model\":\"ZQ61\",\"sw_version\":\"1.4.0\"}}");
    const std::string expectTopics[] = {
        "homeassistant/sensor/COM1/co2_ppm/config",
        "homeassistant/sensor/COM1/temperature_c/config",
        "homeassistant/sensor/COM1/humidity_percent/config",
        "homeassistant/sensor/COM1/dew_point_c/config",
        "homeassistant/sensor/COM1/wet_bulb_c/config",
    };
    for (std::size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(messages[i].topic, expectTopics[i]);
    // The literal is split after the hex escapes so the 'C' is not read as another hex digit.
    EXPECT_NE(messages[1].payload.find("\"device_class\":\"temperature\","
                                       "\"unit_of_measurement\":\"\xc2\xb0"
                                       "C\""),
              std::string::npos)
        << messages[1].payload;
    EXPECT_NE(messages[2].payload.find("\"unit_of_measurement\":\"%\""), std::string::npos);
    // Removals mirror the configs topic for topic, in the same order, each with an empty payload.
    const auto removals = DiscoveryRemovals(info);
    ASSERT_EQ(removals.size(), messages.size());
    for (std::size_t i = 0; i < removals.size(); ++i) {
        EXPECT_EQ(removals[i].topic, messages[i].topic);
        EXPECT_TRUE(removals[i].payload.empty());
    }
}

// Names made only of letters, digits, '_' and '-' pass through unchanged. Anything else, including
// the empty name, becomes a non-empty node id in that alphabet, distinct from every other case.
TEST(MqttDiscovery, NodeIdsStayWithinTheTopicAlphabet) {
    struct Case {
        std::string meter;
        bool kept;  // unchanged
    };
    const Case cases[] = {{"COM1", true}, {"room_7-north", true}, {"room 7", false},
                          {"a/b", false}, {"a+b#", false},        {"", false}};
    std::set<std::string> seen;
    for (const Case& c : cases) {
        const std::string node = DiscoveryNodeId(c.meter);
        EXPECT_EQ(node == c.meter, c.kept) << c.meter << " -> " << node;
        EXPECT_FALSE(node.empty());
        // The cast to unsigned char keeps bytes above 0x7F from reaching isalnum as negative
        // values.
        for (char ch : node)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-')
                << node;
        EXPECT_TRUE(seen.insert(node).second) << node;
    }
    // Names that differ only in the replaced characters stay apart.
    EXPECT_NE(DiscoveryNodeId("a b"), DiscoveryNodeId("a/b"));
}

}  // namespace
}  // namespace airv::exports
