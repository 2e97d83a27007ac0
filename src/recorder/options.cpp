#include "recorder/options.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include "export/mqtt_payload.h"

#ifndef AIRV_VERSION
#define AIRV_VERSION "0"
#endif

namespace airv::recorder {

namespace {

const char kDescription[] =
    "Records the readings of a ZQ61 air meter without a window: data files like the\n"
    "desktop program's, one line per sample on standard output, and optional exports\n"
    "to Prometheus, InfluxDB and MQTT.";

const char kTail[] =
    "\nExit codes:\n"
    "  0  done: the count or duration was reached, or SIGINT/SIGTERM\n"
    "  1  the data file could not be created or written (disk full, ...)\n"
    "  2  bad options; no file was touched\n"
    "  3  the port cannot be opened, or no meter answers on it (--download: the\n"
    "     transfer broke off or a signal stopped it; what arrived is written, a cut\n"
    "     set in a file named ...-incomplete.arvd)\n"
    "  4  the metrics address cannot be listened on\n"
    "\nExamples:\n"
    "  airvantis-rec --port COM1 --output room.arvd\n"
    "  airvantis-rec -p /dev/ttyUSB0 -s 10 --format json --duration 8h\n"
    "  airvantis-rec -p 2 --prometheus-listen :9101 --mqtt broker:1883\n"
    "  airvantis-rec -p COM1 --download ~/logger\n";

ParseResult Error(const QString& text) {
    ParseResult r;
    r.action = ParseResult::Action::Error;
    r.text = text;
    return r;
}

// "COM3", "com3", "3" -> 3; "/dev/..." -> device.
bool ParsePort(const QString& text, Options& o) {
    if (text.startsWith('/')) {
        o.device = text;
        return true;
    }
    QString digits = text;
    if (digits.startsWith("COM", Qt::CaseInsensitive)) digits = digits.mid(3).trimmed();
    bool ok = false;
    const int n = digits.toInt(&ok);
    if (!ok || n < 1 || n > 255 || digits.startsWith('+')) return false;
    o.comNumber = n;
    return true;
}

// HOST:PORT with "[v6]" brackets; `hostRequired` false lets ":PORT" mean all addresses.
bool SplitHostPort(const QString& text, QString* host, quint16* port, bool portRequired) {
    QString rest = text;
    QString h;
    if (rest.startsWith('[')) {
        const qsizetype close = rest.indexOf(']');
        if (close < 0) return false;
        h = rest.mid(1, close - 1);
        rest = rest.mid(close + 1);
    } else {
        const qsizetype colon = rest.lastIndexOf(':');
        h = colon < 0 ? rest : rest.left(colon);
        rest = colon < 0 ? QString() : rest.mid(colon);
        if (h.contains(':')) return false;  // an IPv6 address needs brackets
    }
    if (rest.isEmpty()) {
        if (portRequired) return false;
    } else {
        if (!rest.startsWith(':')) return false;
        bool ok = false;
        const uint p = rest.mid(1).toUInt(&ok);
        if (!ok || p < 1 || p > 65535 || rest.mid(1).startsWith('+')) return false;
        *port = static_cast<quint16>(p);
    }
    *host = h;
    return true;
}

bool ParseCount(const QString& text, std::uint64_t min, std::uint64_t max, std::uint64_t* out) {
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok);
    if (!ok || v < min || v > max || text.startsWith('+')) return false;
    *out = v;
    return true;
}

}  // namespace

std::optional<std::int64_t> ParseDuration(const QString& text) {
    static const struct {
        QChar unit;
        std::int64_t ms;
    } kUnits[] = {{'s', 1000}, {'m', 60'000}, {'h', 3'600'000}, {'d', 86'400'000}};
    QString digits = text;
    std::int64_t scale = 1000;
    for (const auto& u : kUnits) {
        if (text.endsWith(u.unit)) {
            digits.chop(1);
            scale = u.ms;
        }
    }
    bool ok = false;
    const qulonglong v = digits.toULongLong(&ok);
    if (!ok || v == 0 || digits.startsWith('+') || v > 100ull * 365 * 86'400'000 / scale)
        return std::nullopt;
    return static_cast<std::int64_t>(v) * scale;
}

ParseResult ParseArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(kDescription);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help({"h", "help"}, "Show this help and exit.");
    const QCommandLineOption version({"V", "version"}, "Show the version and exit.");
    const QCommandLineOption port({"p", "port"},
                                  "The meter's port: COM n (\"COM3\" or \"3\") or a device path "
                                  "(\"/dev/ttyUSB0\"). Default: COM1.",
                                  "port");
    const QCommandLineOption sampling(
        {"s", "sampling-time"}, "Seconds between samples, 1 to 86400. Default: 2.", "seconds");
    const QCommandLineOption output(
        {"o", "output"},
        "Record to this data file (.arvd); continuation files "
        "follow every 34800 records. Without it nothing is written to disk.",
        "file");
    const QCommandLineOption decimal("decimal",
                                     "Decimal separator of the recorded numbers: point or comma. "
                                     "Default: point.",
                                     "point|comma");
    const QCommandLineOption duration("duration", "Stop after this long: 90, 90s, 15m, 2h, 1d.",
                                      "time");
    const QCommandLineOption count({"n", "count"}, "Stop after this many samples.", "n");
    const QCommandLineOption format("format",
                                    "Standard output: text (record lines) or json (one JSON "
                                    "object per line). Default: text.",
                                    "text|json");
    const QCommandLineOption quiet(
        {"q", "quiet"},
        "No sample lines on standard output (messages still go to standard error).");
    const QCommandLineOption verbose({"v", "verbose"},
                                     "Also report the meter's silences and the exports' state.");
    const QCommandLineOption meter(
        "meter", "The meter's name in the exports. Default: the port (\"COM1\").", "name");
    const QCommandLineOption prometheus("prometheus-listen",
                                        "Serve /metrics for Prometheus on ADDR:PORT "
                                        "(\":9101\" for every address).",
                                        "addr:port");
    const QCommandLineOption influx("influx",
                                    "Write to InfluxDB 1.x at this URL "
                                    "(http://host:8086).",
                                    "url");
    const QCommandLineOption influxDb("influx-db", "The InfluxDB database (must exist).", "name");
    const QCommandLineOption mqtt("mqtt",
                                  "Publish to the MQTT broker at HOST[:PORT] (default port "
                                  "1883).",
                                  "host[:port]");
    const QCommandLineOption mqttTopic("mqtt-topic",
                                       "Topic prefix: readings go to PREFIX/METER/reading, the "
                                       "status to PREFIX/METER/status. Default: airvantis.",
                                       "prefix");
    const QCommandLineOption queue("export-queue",
                                   "Samples each export keeps while its receiver is away, "
                                   "1 to 1000000. Default: 10000.",
                                   "n");
    const QCommandLineOption download("download",
                                      "Instead of recording: wait for the meter's logger "
                                      "transfer (started on the meter) and write every set to "
                                      "its own file in this folder.",
                                      "folder");
    parser.addOptions({help, version, port, sampling, output, decimal, duration, count, format,
                       quiet, verbose, meter, prometheus, influx, influxDb, mqtt, mqttTopic, queue,
                       download});

    if (!parser.parse(arguments)) return Error(parser.errorText());
    if (parser.isSet(help)) {
        ParseResult r;
        r.action = ParseResult::Action::Help;
        r.text = parser.helpText() + kTail;
        return r;
    }
    if (parser.isSet(version)) {
        ParseResult r;
        r.action = ParseResult::Action::Version;
        r.text = QStringLiteral("airvantis-rec " AIRV_VERSION "\n");
        return r;
    }
    if (!parser.positionalArguments().isEmpty())
        return Error("unexpected argument: " + parser.positionalArguments().first());
    // An option given twice is a mistake, not a choice of the last one.
    for (const QCommandLineOption& opt :
         {port, sampling, output, decimal, duration, count, format, meter, prometheus, influx,
          influxDb, mqtt, mqttTopic, queue, download}) {
        if (parser.values(opt).size() > 1)
            return Error("option given twice: --" + opt.names().last());
    }

    Options o;
    if (parser.isSet(port) && !ParsePort(parser.value(port), o))
        return Error("bad port: " + parser.value(port) + " (COM1 to COM255, or a device path)");
    if (parser.isSet(sampling)) {
        std::uint64_t v = 0;
        if (!ParseCount(parser.value(sampling), 1, 86400, &v))
            return Error("bad sampling time: " + parser.value(sampling) + " (1 to 86400 seconds)");
        o.samplingTime = static_cast<std::uint32_t>(v);
    }
    if (parser.isSet(output)) {
        o.output = parser.value(output);
        if (o.output.isEmpty()) return Error("the output file name is empty");
    }
    if (parser.isSet(decimal)) {
        const QString d = parser.value(decimal).toLower();
        if (d == "point" || d == ".")
            o.numberFormat = 0;
        else if (d == "comma" || d == ",")
            o.numberFormat = 1;
        else
            return Error("bad decimal separator: " + parser.value(decimal) + " (point or comma)");
    }
    if (parser.isSet(duration)) {
        o.durationMs = ParseDuration(parser.value(duration));
        if (!o.durationMs)
            return Error("bad duration: " + parser.value(duration) +
                         " (like 90, 90s, 15m, 2h, 1d)");
    }
    if (parser.isSet(count)) {
        std::uint64_t v = 0;
        if (!ParseCount(parser.value(count), 1, UINT64_MAX / 2, &v))
            return Error("bad count: " + parser.value(count) + " (a whole number from 1)");
        o.count = v;
    }
    if (parser.isSet(format)) {
        const QString f = parser.value(format).toLower();
        if (f == "text")
            o.format = OutputFormat::Text;
        else if (f == "json")
            o.format = OutputFormat::Json;
        else
            return Error("bad format: " + parser.value(format) + " (text or json)");
    }
    if (parser.isSet(quiet) && parser.isSet(verbose))
        return Error("--quiet and --verbose exclude each other");
    if (parser.isSet(quiet)) o.verbosity = Verbosity::Quiet;
    if (parser.isSet(verbose)) o.verbosity = Verbosity::Verbose;

    o.meter = parser.isSet(meter)  ? parser.value(meter)
              : o.device.isEmpty() ? QStringLiteral("COM%1").arg(o.comNumber)
                                   : o.device.section('/', -1);
    if (o.meter.isEmpty()) return Error("the meter name is empty");

    if (parser.isSet(prometheus)) {
        QString host;
        quint16 p = 0;
        if (!SplitHostPort(parser.value(prometheus), &host, &p, true))
            return Error("bad --prometheus-listen: " + parser.value(prometheus) +
                         " (ADDR:PORT, :PORT or [v6]:PORT)");
        QHostAddress a;
        if (host.isEmpty())
            a = QHostAddress::Any;
        else if (host == "localhost")
            a = QHostAddress::LocalHost;
        else if (!a.setAddress(host))
            return Error("bad --prometheus-listen address: " + host + " (an IP address)");
        o.prometheus = true;
        o.prometheusAddress = a;
        o.prometheusPort = p;
    }
    if (parser.isSet(influx) != parser.isSet(influxDb))
        return Error("--influx and --influx-db go together");
    if (parser.isSet(influx)) {
        const QUrl url(parser.value(influx), QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") ||
            url.host().isEmpty())
            return Error("bad --influx URL: " + parser.value(influx) + " (like http://host:8086)");
        o.influx = url;
        o.influxDb = parser.value(influxDb);
        if (o.influxDb.isEmpty()) return Error("the InfluxDB database name is empty");
    }
    if (parser.isSet(mqttTopic) && !parser.isSet(mqtt)) return Error("--mqtt-topic needs --mqtt");
    if (parser.isSet(mqtt)) {
        if (!SplitHostPort(parser.value(mqtt), &o.mqttHost, &o.mqttPort, false) ||
            o.mqttHost.isEmpty())
            return Error("bad --mqtt: " + parser.value(mqtt) + " (HOST or HOST:PORT)");
        if (parser.isSet(mqttTopic)) o.mqttTopic = parser.value(mqttTopic);
        const std::string problem = exports::TopicPrefixProblem(o.mqttTopic.toStdString());
        if (!problem.empty()) return Error("bad --mqtt-topic: " + QString::fromStdString(problem));
    }
    if (parser.isSet(queue)) {
        std::uint64_t v = 0;
        if (!ParseCount(parser.value(queue), 1, 1'000'000, &v))
            return Error("bad --export-queue: " + parser.value(queue) + " (1 to 1000000)");
        o.queueCapacity = static_cast<std::size_t>(v);
    }
    if (parser.isSet(download)) {
        for (const QCommandLineOption* other :
             {&output, &sampling, &duration, &count, &format, &prometheus, &influx, &mqtt}) {
            if (parser.isSet(*other))
                return Error("--download cannot be combined with --" + other->names().last());
        }
        o.downloadDir = parser.value(download);
        const QFileInfo folder(o.downloadDir);
        if (o.downloadDir.isEmpty() || !folder.isDir() || !folder.isWritable())
            return Error("bad --download folder: " + o.downloadDir +
                         " (an existing folder you may write to)");
    }
    ParseResult r;
    r.action = ParseResult::Action::Run;
    r.options = o;
    return r;
}

}  // namespace airv::recorder
