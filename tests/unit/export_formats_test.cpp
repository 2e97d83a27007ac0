/*
 * Checks the recorder's machine-read outputs built from an ExportSample: the value texts and kinds
 * shared by every format, InfluxDB line protocol, JSON, MQTT topics and Prometheus text, along
 * with the UTF-8 repair and UTC time text they rely on. Each format gets the Typical sample or a
 * copy with marks. The tests thus show how each format carries over range, under range and no
 * reading: as separate boolean fields, as nulls with a marks object, or as infinities and left-out
 * series. The last test shows that no output changes with the string table's language.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/influx_line.h"
#include "export/mqtt_payload.h"
#include "export/prometheus_text.h"
#include "export/sample.h"
#include "support/raw_reading.h"
#include "support/reading_values.h"
#include "texts/languages.h"
#include "texts/string_table.h"

namespace airv::exports {
namespace {

using testing::RecordReadings;

// A sample whose eight values are all numbers, in the order CO2, °C temperature, dew, wet,
// humidity, then the three °F values. This matches the Influx field order below.
ExportSample Typical() {
    ExportSample s;
    s.meter = "COM1";
    s.unixMs = 1'765'942'200'123;  // 2025-12-17T03:30:00.123Z
    s.stamp = "03:30:00";
    s.sample = 5;
    s.record = 5;
    s.readings = RecordReadings({"612", "23.4", "12.1", "16.3", "49.5", "74.1", "53.8", "61.3"});
    return s;
}

// Numbers are written as the data file's cells with a point; marks are told
// by their kind, not read from a text.
TEST(ExportValues, NumbersAsTheRecordHoldsThemAndMarksApart) {
    using Kind = meter::ReadingValue::Kind;
    // Each case gives the text and kind expected for each of the eight values, in the readings'
    // order.
    struct Case {
        const char* name;
        meter::Readings readings;
        std::array<const char*, kQuantityCount> texts;
        std::array<Kind, kQuantityCount> kinds;
    };
    const Kind N = Kind::Number;
    meter::Readings decoded;
    decoded.Decode(testing::Raw(0x00, 612, 495, 234));  // dew and wet carry many digits
    // Texts are cut towards zero to one decimal, never rounded: -3.75 gives -3.7, 0.99 gives 0.9,
    // and -0.05 gives -0.0 with its sign kept. CO2 is written whole, and 100 gains .0. A default
    // Readings holds no reading in any value.
    const Case cases[] = {
        {"decoded: cut to one decimal, CO2 whole",
         decoded,
         {"612", "23.4", "12.2", "16.6", "49.5", "74.1", "54.0", "61.9"},
         {N, N, N, N, N, N, N, N}},
        {"cut towards zero, sign kept",
         RecordReadings({"0", "-0.05", "-3.75", "0.99", "100", "31.1", "-0.04", "32"}),
         {"0", "-0.0", "-3.7", "0.9", "100.0", "31.1", "-0.0", "32.0"},
         {N, N, N, N, N, N, N, N}},
        {"marks",
         RecordReadings({"OL", "-OL", "----", "OL", "----", "-OL", "----", "OL"}),
         {"OL", "-OL", "----", "OL", "----", "-OL", "----", "OL"},
         {Kind::OverRange, Kind::UnderRange, Kind::NoReading, Kind::OverRange, Kind::NoReading,
          Kind::UnderRange, Kind::NoReading, Kind::OverRange}},
        {"a silent meter",
         meter::Readings{},
         {"----", "----", "----", "----", "----", "----", "----", "----"},
         {Kind::NoReading, Kind::NoReading, Kind::NoReading, Kind::NoReading, Kind::NoReading,
          Kind::NoReading, Kind::NoReading, Kind::NoReading}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportSample s = MakeExportSample("m", c.readings, "01:02:03", 1, 2, 3);
        const std::array<ExportValue, kQuantityCount> values = ExportValues(s);
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i].text, c.texts[i]) << i;
            EXPECT_EQ(values[i].kind, c.kinds[i]) << i;
        }
    }
}

// ValidUtf8 keeps well-formed text. In the expected outputs, each byte of an ill-formed sequence
// becomes one replacement character, so a rejected sequence of n bytes gives n replacements.
TEST(ExportText, Utf8RepairAndUtcTimes) {
    struct Utf8Case {
        std::string in, out;
    };
    const std::string bad = "\xEF\xBF\xBD";
    const Utf8Case utf8[] = {
        {"plain", "plain"},
        {"Wet\xC2\xB0"
         "C",
         "Wet\xC2\xB0"
         "C"},                                        // °
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},     // 4-byte
        {"a\xB0z", "a" + bad + "z"},                  // a lone 1252 degree sign
        {"\xC0\xAF", bad + bad},                      // overlong '/'
        {"\xED\xA0\x80", bad + bad + bad},            // surrogate
        {"\xE2\x82", bad + bad},                      // cut short
        {"\xF4\x90\x80\x80", bad + bad + bad + bad},  // above U+10FFFF
    };
    for (const auto& c : utf8) EXPECT_EQ(ValidUtf8(c.in), c.out) << c.in;

    struct TimeCase {
        std::int64_t ms;
        const char* text;
    };
    // UtcTimeText always writes three millisecond digits and a Z. A negative count goes back
    // before the epoch, so -1 gives 23:59:59.999 of the day before.
    const TimeCase times[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1'765'942'200'123, "2025-12-17T03:30:00.123Z"},
        {951'782'400'000, "2000-02-29T00:00:00.000Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        {4'102'444'799'999, "2099-12-31T23:59:59.999Z"},
    };
    for (const auto& c : times) EXPECT_EQ(UtcTimeText(c.ms), c.text) << c.ms;
}

// Numbers go out as the record holds them, sample and record as integers with the i suffix, and
// the time in nanoseconds, so 1765942200123 ms becomes 1765942200123000000.
TEST(ExportInflux, TypicalLine) {
    EXPECT_EQ(InfluxLine(Typical()),
              "airvantis,meter=COM1 co2_ppm=612,temperature_c=23.4,dew_point_c=12.1,"
              "wet_bulb_c=16.3,humidity_percent=49.5,temperature_f=74.1,dew_point_f=53.8,"
              "wet_bulb_f=61.3,sample=5i,record=5i 1765942200123000000");
}

// A record of 0 leaves the record field out. With no readings and no meter, only the sample field
// remains, the measurement passed as the second argument is escaped, and no meter tag is written.
TEST(ExportInflux, MarksAndNoRecord) {
    ExportSample s = Typical();
    s.readings = RecordReadings({"OL", "23.4", "----", "----", "49.5", "-OL", "----", "----"});
    s.record = 0;
    s.unixMs = 0;
    // Over range is a boolean field of its own (InfluxDB refuses an infinite
    // number); "----" is left out.
    EXPECT_EQ(InfluxLine(s),
              "airvantis,meter=COM1 co2_ppm_over_range=true,temperature_c=23.4,"
              "humidity_percent=49.5,temperature_f_under_range=true,sample=5i 0");
    s.readings = meter::Readings{};
    s.meter.clear();
    EXPECT_EQ(InfluxLine(s, "my room"), "my\\ room sample=5i 0");
}

// InfluxKey puts a backslash before a space, comma or equals sign and turns CR, LF and TAB into an
// underscore. A backslash stays before an ordinary character or a second backslash. A backslash
// that would end the key, or escape the character after it, becomes an underscore. Invalid UTF-8
// is repaired, and quotes are kept.
TEST(ExportInflux, EscapesNamesSoNothingEndsEarly) {
    struct Case {
        const char* raw;
        const char* key;
    };
    const Case cases[] = {
        {"room 1", "room\\ 1"},
        {"a,b=c", "a\\,b\\=c"},
        {"line\nbreak\r\t", "line_break__"},
        {"back\\slash", "back\\slash"},
        {"two\\\\kept", "two\\\\kept"},
        {"ends\\", "ends_"},
        {"\\,", "_\\,"},
        {"a\\ b", "a_\\ b"},
        {"a\\=", "a_\\="},
        {"K\xFC"
         "che",
         "K\xEF\xBF\xBD"
         "che"},
        {"\"quoted\"", "\"quoted\""},
    };
    for (const auto& c : cases) EXPECT_EQ(InfluxKey(c.raw), c.key) << c.raw;
    // Measurement names escape space and comma but leave the equals sign as it is.
    EXPECT_EQ(InfluxMeasurement("a b,c=d"), "a\\ b\\,c=d");

    // A meter name full of separators must be escaped, so the tag set does not end early.
    ExportSample s = Typical();
    s.meter = "lab 2,east=x";
    const std::string line = InfluxLine(s);
    EXPECT_EQ(line.rfind("airvantis,meter=lab\\ 2\\,east\\=x co2_ppm=612,", 0), 0u) << line;
}

// In JSON a mark turns its value into null and is listed under the value's name in a marks object
// at the end. A record of 0 leaves the record key out, and numbers stay unquoted.
TEST(ExportJson, TypicalAndMarks) {
    EXPECT_EQ(SampleJson(Typical()),
              "{\"meter\":\"COM1\",\"time\":\"2025-12-17T03:30:00.123Z\",\"stamp\":\"03:30:00\","
              "\"sample\":5,\"record\":5,\"co2_ppm\":612,\"temperature_c\":23.4,"
              "\"dew_point_c\":12.1,\"wet_bulb_c\":16.3,\"humidity_percent\":49.5,"
              "\"temperature_f\":74.1,\"dew_point_f\":53.8,\"wet_bulb_f\":61.3}");
    ExportSample s = Typical();
    s.record = 0;
    s.readings = RecordReadings({"OL", "-0.5", "----", "----", "49.5", "-OL", "----", "----"});
    const std::string json = SampleJson(s);
    EXPECT_NE(json.find("\"sample\":5,\"co2_ppm\":null,\"temperature_c\":-0.5,"), std::string::npos)
        << json;
    EXPECT_EQ(json.find("\"record\""), std::string::npos) << json;
    EXPECT_NE(json.find(",\"marks\":{\"co2_ppm\":\"OL\",\"dew_point_c\":\"----\","
                        "\"wet_bulb_c\":\"----\",\"temperature_f\":\"-OL\","
                        "\"dew_point_f\":\"----\",\"wet_bulb_f\":\"----\"}}"),
              std::string::npos)
        << json;
}

TEST(ExportJson, StringEscapes) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"COM1", "\"COM1\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"l1\nl2\r\t", "\"l1\\nl2\\r\\t\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
        {"\xB0", "\"\xEF\xBF\xBD\""},
        {"\xC2\xB0"
         "C",
         "\"\xC2\xB0"
         "C\""},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonString(c.in), c.out) << c.in;
}

// MqttTopic joins prefix, meter and suffix with slashes and does not double a trailing slash. '/',
// '+', '#' and TAB in the meter become '_', and an empty meter becomes a single '_'.
// TopicPrefixProblem returns an empty text only for a usable prefix. Empty, wildcard, NUL-holding,
// invalid UTF-8 and over-long prefixes are refused, while a leading slash is allowed.
TEST(ExportMqtt, TopicsAndPrefixes) {
    struct Case {
        const char* prefix;
        const char* meter;
        const char* topic;
    };
    const Case cases[] = {
        {"airvantis", "COM1", "airvantis/COM1/reading"},
        {"building/floor2/", "room 3", "building/floor2/room 3/reading"},
        {"a", "x/y+z#", "a/x_y_z_/reading"},
        {"a", "", "a/_/reading"},
        {"a", "tab\there", "a/tab_here/reading"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MqttTopic(c.prefix, c.meter, "reading"), c.topic) << c.meter;

    struct PrefixCase {
        std::string prefix;
        bool ok;
    };
    const PrefixCase prefixes[] = {
        {"airvantis", true},
        {"site/a/b", true},
        {"/leading", true},
        {"", false},
        {"a/+/b", false},
        {"a/#", false},
        {std::string("a\0b", 3), false},
        {"\xff", false},
        {std::string(32768, 'x'), false},
    };
    for (const auto& c : prefixes)
        EXPECT_EQ(TopicPrefixProblem(c.prefix).empty(), c.ok) << c.prefix.substr(0, 20);
}

// Each family appears once with HELP and TYPE, followed by one series per meter in input order. A
// "----" value leaves that meter's series out, OL becomes +Inf and -OL becomes -Inf. Label values
// escape quote, backslash and newline, and fields left at their defaults show as 0. Export
// families list only meters with exports, and the last success time is given in seconds with the
// milliseconds as a fraction.
TEST(ExportPrometheus, FamiliesSeriesOverRangeAndLeftOutMarks) {
    MeterMetrics a;
    a.meter = "COM1";
    a.last = Typical();
    a.recordsWritten = 5;
    a.samples = 7;
    a.answering = true;
    // Each export entry holds, in order: name, dropped, queued, delivered, connected, and last
    // success in milliseconds, as the expected text shows.
    a.exports = {{"influxdb", 0, 2, 40, true, 1'765'942'200'123}, {"mqtt", 3, 0, 0, false, 0}};
    MeterMetrics b;
    b.meter = "say \"x\"\\\n";
    b.last = Typical();
    b.last->readings =
        RecordReadings({"OL", "-1.5", "----", "----", "----", "----", "----", "----"});
    MeterMetrics c;
    c.meter = "cold";
    c.last = Typical();
    c.last->readings =
        RecordReadings({"612", "-OL", "----", "----", "49.5", "-OL", "----", "----"});
    const std::vector<MeterMetrics> meters = {a, b, c};
    const std::string text = PrometheusText(meters, "1.2.3");
    EXPECT_EQ(text,
              "# HELP airvantis_co2_ppm CO2 concentration in ppm.\n"
              "# TYPE airvantis_co2_ppm gauge\n"
              "airvantis_co2_ppm{meter=\"COM1\"} 612\n"
              "airvantis_co2_ppm{meter=\"say \\\"x\\\"\\\\\\n\"} +Inf\n"
              "airvantis_co2_ppm{meter=\"cold\"} 612\n"
              "# HELP airvantis_temperature_celsius Air temperature in degrees Celsius.\n"
              "# TYPE airvantis_temperature_celsius gauge\n"
              "airvantis_temperature_celsius{meter=\"COM1\"} 23.4\n"
              "airvantis_temperature_celsius{meter=\"say \\\"x\\\"\\\\\\n\"} -1.5\n"
              "airvantis_temperature_celsius{meter=\"cold\"} -Inf\n"
              "# HELP airvantis_relative_humidity_percent Relative humidity in percent.\n"
              "# TYPE airvantis_relative_humidity_percent gauge\n"
              "airvantis_relative_humidity_percent{meter=\"COM1\"} 49.5\n"
              "airvantis_relative_humidity_percent{meter=\"cold\"} 49.5\n"
              "# HELP airvantis_dew_point_celsius Dew point in degrees Celsius.\n"
              "# TYPE airvantis_dew_point_celsius gauge\n"
              "airvantis_dew_point_celsius{meter=\"COM1\"} 12.1\n"
              "# HELP airvantis_wet_bulb_celsius Wet-bulb temperature in degrees Celsius.\n"
              "# TYPE airvantis_wet_bulb_celsius gauge\n"
              "airvantis_wet_bulb_celsius{meter=\"COM1\"} 16.3\n"
              "# HELP airvantis_meter_answering 1 while the meter sends readings, 0 while it is "
              "silent.\n"
              "# TYPE airvantis_meter_answering gauge\n"
              "airvantis_meter_answering{meter=\"COM1\"} 1\n"
              "airvantis_meter_answering{meter=\"say \\\"x\\\"\\\\\\n\"} 0\n"
              "airvantis_meter_answering{meter=\"cold\"} 0\n"
              "# HELP airvantis_samples_total Samples taken.\n"
              "# TYPE airvantis_samples_total counter\n"
              "airvantis_samples_total{meter=\"COM1\"} 7\n"
              "airvantis_samples_total{meter=\"say \\\"x\\\"\\\\\\n\"} 0\n"
              "airvantis_samples_total{meter=\"cold\"} 0\n"
              "# HELP airvantis_records_written_total Records written to the data file.\n"
              "# TYPE airvantis_records_written_total counter\n"
              "airvantis_records_written_total{meter=\"COM1\"} 5\n"
              "airvantis_records_written_total{meter=\"say \\\"x\\\"\\\\\\n\"} 0\n"
              "airvantis_records_written_total{meter=\"cold\"} 0\n"
              "# HELP airvantis_export_queued Samples an export holds: waiting, or sent and not "
              "yet confirmed.\n"
              "# TYPE airvantis_export_queued gauge\n"
              "airvantis_export_queued{meter=\"COM1\",export=\"influxdb\"} 2\n"
              "airvantis_export_queued{meter=\"COM1\",export=\"mqtt\"} 0\n"
              "# HELP airvantis_export_delivered_total Samples an export's receiver confirmed.\n"
              "# TYPE airvantis_export_delivered_total counter\n"
              "airvantis_export_delivered_total{meter=\"COM1\",export=\"influxdb\"} 40\n"
              "airvantis_export_delivered_total{meter=\"COM1\",export=\"mqtt\"} 0\n"
              "# HELP airvantis_export_dropped_total Samples an export dropped because its queue "
              "was full or the receiver refused them.\n"
              "# TYPE airvantis_export_dropped_total counter\n"
              "airvantis_export_dropped_total{meter=\"COM1\",export=\"influxdb\"} 0\n"
              "airvantis_export_dropped_total{meter=\"COM1\",export=\"mqtt\"} 3\n"
              "# HELP airvantis_export_connected 1 while the last exchange with the export's "
              "receiver went well, else 0.\n"
              "# TYPE airvantis_export_connected gauge\n"
              "airvantis_export_connected{meter=\"COM1\",export=\"influxdb\"} 1\n"
              "airvantis_export_connected{meter=\"COM1\",export=\"mqtt\"} 0\n"
              "# HELP airvantis_export_last_success_timestamp_seconds Unix time of the export's "
              "last confirmed delivery; 0 before the first.\n"
              "# TYPE airvantis_export_last_success_timestamp_seconds gauge\n"
              "airvantis_export_last_success_timestamp_seconds{meter=\"COM1\",export="
              "\"influxdb\"} 1765942200.123\n"
              "airvantis_export_last_success_timestamp_seconds{meter=\"COM1\",export="
              "\"mqtt\"} 0\n"
              "# HELP airvantis_build_info Always 1; the version of airvantis-rec.\n"
              "# TYPE airvantis_build_info gauge\n"
              "airvantis_build_info{version=\"1.2.3\"} 1\n");
}

// A meter with no last sample and no exports gets only its state series: no reading series and no
// export families.
TEST(ExportPrometheus, BeforeTheFirstSampleOnlyTheStateIsShown) {
    MeterMetrics m;
    m.meter = "COM2";
    const std::vector<MeterMetrics> meters = {m};
    const std::string text = PrometheusText(meters);
    EXPECT_EQ(text.find("airvantis_co2_ppm{"), std::string::npos);
    EXPECT_NE(text.find("airvantis_meter_answering{meter=\"COM2\"} 0\n"), std::string::npos);
    EXPECT_EQ(text.find("export_dropped"), std::string::npos);
}

// The recorder's exports are read by machines: whatever language the string
// table holds, names, help texts and payloads stay as they are in English.
TEST(ExportLanguage, NoExportDependsOnTheLanguage) {
    MeterMetrics m;
    m.meter = "COM1";
    m.last = Typical();
    m.answering = true;
    const std::vector<MeterMetrics> meters = {m};
    DiscoveryInfo discovery;
    discovery.meter = "COM1";
    discovery.version = "1.2.3";
    // Collects every output in one string, including each discovery message's topic and payload.
    const auto all = [&] {
        std::string out =
            PrometheusText(meters, "1.2.3") + InfluxLine(Typical()) + SampleJson(Typical());
        for (const DiscoveryMessage& message : DiscoveryMessages(discovery))
            out += message.topic + message.payload;
        return out;
    };
    // The English output is the reference that every other language's output must match byte for
    // byte. The language is set back to English at the end so that later tests start from it.
    texts::ChooseLanguage(texts::kEnglish);
    const std::string english = all();
    for (unsigned language = 1; language < static_cast<unsigned>(texts::kLanguageCount);
         ++language) {
        texts::ChooseLanguage(language);
        EXPECT_EQ(all(), english) << texts::InfoOf(language).code;
    }
    texts::ChooseLanguage(texts::kEnglish);
}

}  // namespace
}  // namespace airv::exports
