/*
 * Tests ParseArguments through Parse, which supplies the program name as argv[0]. It checks the
 * defaults, a table of accepted forms each with its own predicate, and a table of refused argument
 * lists whose error text must contain a given fragment in any case. It also checks the help and
 * version texts.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "recorder/options.h"

namespace airv::recorder {
namespace {

using Action = ParseResult::Action;

// ParseArguments expects argv[0] first, so the tests pass only the options and this adds the name.
ParseResult Parse(const QStringList& args) {
    return ParseArguments(QStringList{"airvantis-rec"} + args);
}

// Without arguments the meter name defaults to the port name, "COM1". Sampling is 2 s,
// numberFormat is 0, and no limit or export is set.
TEST(RecorderOptions, DefaultsWithoutArguments) {
    const ParseResult r = Parse({});
    ASSERT_EQ(r.action, Action::Run) << r.text.toStdString();
    EXPECT_EQ(r.options.comNumber, 1);
    EXPECT_TRUE(r.options.device.isEmpty());
    EXPECT_EQ(r.options.samplingTime, 2u);
    EXPECT_TRUE(r.options.output.isEmpty());
    EXPECT_EQ(r.options.numberFormat, 0);
    EXPECT_FALSE(r.options.durationMs);
    EXPECT_FALSE(r.options.count);
    EXPECT_EQ(r.options.meter, "COM1");
    EXPECT_FALSE(r.options.prometheus);
    EXPECT_TRUE(r.options.influx.isEmpty());
    EXPECT_TRUE(r.options.mqttHost.isEmpty());
}

TEST(RecorderOptions, AcceptedForms) {
    struct Case {
        QStringList args;
        std::function<bool(const Options&)> check;
        const char* what;
    };
    // Each case must parse to Run and pass its check. "what" only labels a failure. A bare
    // --duration is in seconds: 90 gives 90'000 ms, 15m gives 900'000, 2h gives 7'200'000 and 1d
    // gives 86'400'000. A device path keeps its last part as the meter name.
    const Case cases[] = {
        {{"--port", "COM3"},
         [](const Options& o) { return o.comNumber == 3 && o.meter == "COM3"; },
         "COM3"},
        {{"-p", "com12"}, [](const Options& o) { return o.comNumber == 12; }, "com12"},
        {{"--port=7"}, [](const Options& o) { return o.comNumber == 7; }, "--port=7"},
        {{"-p", "/dev/ttyUSB0"},
         [](const Options& o) { return o.device == "/dev/ttyUSB0" && o.meter == "ttyUSB0"; },
         "device"},
        {{"-s", "1"}, [](const Options& o) { return o.samplingTime == 1; }, "sampling 1"},
        {{"--sampling-time=86400"},
         [](const Options& o) { return o.samplingTime == 86400; },
         "sampling max"},
        {{"-o", "room.arvd"}, [](const Options& o) { return o.output == "room.arvd"; }, "output"},
        {{"--decimal", "comma"}, [](const Options& o) { return o.numberFormat == 1; }, "comma"},
        {{"--decimal=,"}, [](const Options& o) { return o.numberFormat == 1; }, ","},
        {{"--duration", "90"}, [](const Options& o) { return o.durationMs == 90'000; }, "90"},
        {{"--duration", "15m"}, [](const Options& o) { return o.durationMs == 900'000; }, "15m"},
        {{"--duration", "2h"}, [](const Options& o) { return o.durationMs == 7'200'000; }, "2h"},
        {{"--duration", "1d"}, [](const Options& o) { return o.durationMs == 86'400'000; }, "1d"},
        {{"-n", "5"}, [](const Options& o) { return o.count == 5u; }, "count"},
        {{"--format", "json"},
         [](const Options& o) { return o.format == OutputFormat::Json; },
         "json"},
        {{"-q"}, [](const Options& o) { return o.verbosity == Verbosity::Quiet; }, "quiet"},
        {{"-v"}, [](const Options& o) { return o.verbosity == Verbosity::Verbose; }, "verbose"},
        {{"--meter", "kitchen"}, [](const Options& o) { return o.meter == "kitchen"; }, "meter"},
        {{"--prometheus-listen", ":9101"},
         [](const Options& o) {
             // An empty host before the colon means every address.
             return o.prometheus && o.prometheusPort == 9101 &&
                    o.prometheusAddress == QHostAddress(QHostAddress::Any);
         },
         ":9101"},
        {{"--prometheus-listen", "127.0.0.1:9200"},
         [](const Options& o) {
             return o.prometheusAddress == QHostAddress("127.0.0.1") && o.prometheusPort == 9200;
         },
         "v4"},
        {{"--prometheus-listen", "[::1]:9200"},
         [](const Options& o) { return o.prometheusAddress == QHostAddress("::1"); },
         "v6"},
        {{"--prometheus-listen", "localhost:9200"},
         [](const Options& o) {
             // "localhost" is accepted as a name and compared against the loopback address.
             return o.prometheusAddress == QHostAddress(QHostAddress::LocalHost);
         },
         "localhost"},
        {{"--influx", "http://db.example:8086", "--influx-db", "air"},
         [](const Options& o) { return o.influx.port() == 8086 && o.influxDb == "air"; },
         "influx"},
        {{"--mqtt", "broker"},
         [](const Options& o) {
             // A broker given without a port gets 1883 and the default topic "airvantis".
             return o.mqttHost == "broker" && o.mqttPort == 1883 && o.mqttTopic == "airvantis";
         },
         "mqtt default port"},
        {{"--mqtt", "10.0.0.5:1884", "--mqtt-topic", "site/a"},
         [](const Options& o) {
             // A port after the host, and a topic given separately, override both defaults.
             return o.mqttHost == "10.0.0.5" && o.mqttPort == 1884 && o.mqttTopic == "site/a";
         },
         "mqtt port and topic"},
        {{"--mqtt", "[::1]:1884"}, [](const Options& o) { return o.mqttHost == "::1"; }, "mqtt v6"},
        {{"--export-queue", "50"},
         [](const Options& o) { return o.queueCapacity == 50u; },
         "queue"},
        {{"--download", "/tmp"},
         [](const Options& o) { return o.downloadDir == "/tmp"; },
         "download"},
    };
    // ASSERT_EQ ends the test at the first form that fails to parse, so later cases are not
    // reported.
    for (const auto& c : cases) {
        const ParseResult r = Parse(c.args);
        ASSERT_EQ(r.action, Action::Run) << c.what << ": " << r.text.toStdString();
        EXPECT_TRUE(c.check(r.options)) << c.what;
    }
}

TEST(RecorderOptions, RefusedWithAMessageThatNamesTheProblem) {
    struct Case {
        QStringList args;
        const char* inMessage;
    };
    // COM numbers outside 1–255 are refused, as are sampling times outside 1–86400 or not whole,
    // an option given twice, and --influx without --influx-db. A bare port for --prometheus-listen
    // and an unbracketed IPv6 address are also refused.
    const Case cases[] = {
        {{"--bogus"}, "bogus"},
        {{"extra"}, "extra"},
        {{"-p", "COM0"}, "bad port"},
        {{"-p", "COM256"}, "bad port"},
        {{"-p", "tty"}, "bad port"},
        {{"-p"}, "missing value"},
        {{"-s", "0"}, "sampling time"},
        {{"-s", "86401"}, "sampling time"},
        {{"-s", "2.5"}, "sampling time"},
        {{"-s", "-3"}, "sampling time"},
        {{"-o", ""}, "output"},
        {{"--decimal", "semicolon"}, "decimal"},
        {{"--duration", "0"}, "duration"},
        {{"--duration", "5ms"}, "duration"},
        {{"--duration", "x"}, "duration"},
        {{"-n", "0"}, "count"},
        {{"-n", "many"}, "count"},
        {{"--format", "xml"}, "format"},
        {{"-q", "-v"}, "exclude"},
        {{"-s", "1", "-s", "2"}, "twice"},
        {{"--meter", ""}, "meter"},
        {{"--prometheus-listen", "9101"}, "prometheus"},
        {{"--prometheus-listen", "host.example:9101"}, "address"},
        {{"--prometheus-listen", ":0"}, "prometheus"},
        {{"--prometheus-listen", "::1:9101"}, "prometheus"},
        {{"--influx", "http://h:8086"}, "go together"},
        {{"--influx-db", "air"}, "go together"},
        {{"--influx", "ftp://h", "--influx-db", "a"}, "URL"},
        {{"--mqtt", "h:99999"}, "mqtt"},
        {{"--mqtt", ":1883"}, "mqtt"},
        {{"--mqtt-topic", "x"}, "needs --mqtt"},
        {{"--mqtt", "h", "--mqtt-topic", "a/#"}, "wildcard"},
        {{"--export-queue", "0"}, "queue"},
        {{"--download", "/nonexistent/folder"}, "bad --download folder"},
        {{"--download", "/tmp", "-o", "x.arvd"}, "cannot be combined with --output"},
        {{"--download", "/tmp", "--mqtt", "h"}, "cannot be combined with --mqtt"},
    };
    // EXPECT is used here so every refused case is reported even after one fails.
    for (const auto& c : cases) {
        const ParseResult r = Parse(c.args);
        EXPECT_EQ(r.action, Action::Error) << c.args.join(' ').toStdString();
        // The match ignores case, so "bad port" also finds a message that begins with a capital.
        EXPECT_TRUE(r.text.contains(c.inMessage, Qt::CaseInsensitive))
            << c.args.join(' ').toStdString() << " -> " << r.text.toStdString();
    }
}

// Both spellings of help must list --prometheus-listen and the exit codes, including 2 for bad
// options.
TEST(RecorderOptions, HelpAndVersion) {
    for (const char* h : {"--help", "-h"}) {
        const ParseResult r = Parse({h});
        EXPECT_EQ(r.action, Action::Help);
        EXPECT_TRUE(r.text.contains("--prometheus-listen"));
        EXPECT_TRUE(r.text.contains("Exit codes"));
        EXPECT_TRUE(r.text.contains("2  bad options"));
    }
    const ParseResult v = Parse({"--version"});
    EXPECT_EQ(v.action, Action::Version);
    EXPECT_TRUE(v.text.startsWith("airvantis-rec ")) << v.text.toStdString();
}

}  // namespace
}  // namespace airv::recorder
