/*
 * Turns the command line into a ParseResult: help or version text, an error message, a CSV
 * conversion, or a run with a filled Options. ParseArguments declares every option with
 * QCommandLineParser. It then checks duplicates, port and numbers, meter name, Prometheus,
 * InfluxDB, MQTT, export queue, download and output file in that order, and returns at the first
 * problem, so only one error is told. Passwords and tokens come from files, environment variables
 * or systemd credentials through ReadSecret and ReadLogin, never from an option's value itself.
 * --convert is handled last by ParseConvert, which starts from the Options already filled and
 * refuses the recording options.
 */
#include "recorder/options.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "export/mqtt_payload.h"
#include "export/sample.h"
#include "net/metrics_endpoint.h"

#ifndef AIRV_VERSION
#define AIRV_VERSION "0"
#endif

namespace airv::recorder {

namespace {

const char kDescription[] =
    "Records the readings of a ZQ61 air meter without a window: data files like the\n"
    "desktop program's, one line per sample on standard output, and optional exports\n"
    "to Prometheus, InfluxDB and MQTT.";

// This is appended after QCommandLineParser's generated text in ParseArguments, so exit codes and
// examples follow the option list.
const char kTail[] =
    "\nExit codes:\n"
    "  0  done: the count or duration was reached, or SIGINT/SIGTERM\n"
    "  1  the data file could not be created or written (disk full, ...)\n"
    "  2  bad options; no file was touched\n"
    "  3  the port cannot be opened, or no meter answers on it (--download: the\n"
    "     transfer broke off or a signal stopped it; what arrived is written, a cut\n"
    "     set in a file named ...-incomplete.arvd)\n"
    "  4  the metrics address cannot be listened on, or --mqtt-discovery remove\n"
    "     could not reach the broker\n"
    "--convert: 0 written, 1 the data file could not be read or the CSV written,\n"
    "  2 bad options.\n"
    "\nSecrets never go on the command line (every local user can read it): the\n"
    "password and token options name files, or AIRV_MQTT_PASSWORD,\n"
    "AIRV_INFLUX_PASSWORD and AIRV_INFLUX_TOKEN hold them, or systemd hands them\n"
    "over as the credentials mqtt-password, influx-password, influx-token.\n"
    "\nExamples:\n"
    "  airvantis-rec --port COM1 --output room.arvd\n"
    "  airvantis-rec -p /dev/ttyUSB0 -s 10 --format json --duration 8h\n"
    "  airvantis-rec -p 2 --prometheus-listen 127.0.0.1:9101 --mqtt broker:1883\n"
    "  airvantis-rec -p 2 --mqtt broker:8883 --mqtt-cafile ca.crt --mqtt-user rec \\\n"
    "      --mqtt-password-file /etc/airvantis/mqtt.pw\n"
    "  airvantis-rec -p COM1 --download ~/logger\n"
    "  airvantis-rec --convert room.arvd --csv room.csv\n"
    "  airvantis-rec --convert set-001-142500.arvd --start-date 2026-12-17 --csv -\n";

// ParseArguments returns this result straight away, so the first problem found is the only one
// reported.
ParseResult Error(const QString& text) {
    ParseResult r;
    r.action = ParseResult::Action::Error;
    r.text = text;
    return r;
}

// "COM3", "com3", "3" -> 3; "/dev/..." -> device.
bool ParsePort(const QString& text, Options& o) {
    // A leading slash marks a device path, which is taken as it stands; comNumber is left as it
    // was.
    if (text.startsWith('/')) {
        o.device = text;
        return true;
    }
    QString digits = text;
    // The prefix is matched without regard to case and the rest is trimmed, so "com 3", "COM3" and
    // "3" all give 3.
    if (digits.startsWith("COM", Qt::CaseInsensitive)) digits = digits.mid(3).trimmed();
    bool ok = false;
    const int n = digits.toInt(&ok);
    // A leading '+' is refused here, and so are numbers outside 1 to 255, such as 0 or 256.
    if (!ok || n < 1 || n > 255 || digits.startsWith('+')) return false;
    o.comNumber = n;
    return true;
}

// HOST:PORT with "[v6]" brackets; `hostRequired` false lets ":PORT" mean all addresses.
bool SplitHostPort(const QString& text, QString* host, quint16* port, bool portRequired) {
    QString rest = text;
    QString h;
    // Brackets mark the host, so "[::1]:9101" gives the host "::1" and the rest ":9101". Text with
    // no closing bracket is refused.
    if (rest.startsWith('[')) {
        const qsizetype close = rest.indexOf(']');
        if (close < 0) return false;
        h = rest.mid(1, close - 1);
        rest = rest.mid(close + 1);
    } else {
        // Without brackets the last colon splits the text: "broker:1883" gives "broker" and
        // ":1883", while "broker" alone leaves the rest empty.
        const qsizetype colon = rest.lastIndexOf(':');
        h = colon < 0 ? rest : rest.left(colon);
        rest = colon < 0 ? QString() : rest.mid(colon);
        if (h.contains(':')) return false;  // an IPv6 address needs brackets
    }
    // With no port part, *port is not written, so a value the caller set beforehand stays. --mqtt
    // relies on this for its default port.
    if (rest.isEmpty()) {
        if (portRequired) return false;
    } else {
        // Anything after "]" other than a colon, as in "[::1]x", is refused.
        if (!rest.startsWith(':')) return false;
        bool ok = false;
        const uint p = rest.mid(1).toUInt(&ok);
        // An empty port, as in "host:", fails the conversion. 0, values above 65535 and a leading
        // '+' are refused.
        if (!ok || p < 1 || p > 65535 || rest.mid(1).startsWith('+')) return false;
        *port = static_cast<quint16>(p);
    }
    *host = h;
    return true;
}

// Accepts a decimal whole number from min to max and refuses a leading '+'. *out is written only
// on success.
bool ParseCount(const QString& text, std::uint64_t min, std::uint64_t max, std::uint64_t* out) {
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok);
    if (!ok || v < min || v > max || text.startsWith('+')) return false;
    *out = v;
    return true;
}

// A secret from `file`, else from the environment variable `variable`, else
// from systemd's credential `credential`; null when none is there. The value
// itself never goes into a message.
std::optional<QByteArray> ReadSecret(const QString& file, const char* variable,
                                     const char* credential, QString* error) {
    // With no file option it looks at the environment variable first, then at the credential in
    // systemd's folder.
    QString path = file;
    if (path.isEmpty()) {
        const QByteArray fromEnvironment = qgetenv(variable);
        // A variable that is set but empty counts as unset.
        if (!fromEnvironment.isEmpty()) return fromEnvironment;
        const QByteArray folder = qgetenv("CREDENTIALS_DIRECTORY");
        // With no source at all the result is an empty array, not nullopt. Callers treat that as
        // no secret, while nullopt only comes with a message in *error.
        if (folder.isEmpty()) return QByteArray();
        path = QDir(QString::fromLocal8Bit(folder)).filePath(credential);
        // A missing credential file means no secret. A file named by an option must exist, or the
        // open below fails.
        if (!QFileInfo::exists(path)) return QByteArray();
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    // At most the first 64 KiB are read.
    QByteArray secret = f.read(64 * 1024);
    // One line end after the secret is the editor's, not the secret's.
    if (secret.endsWith('\n')) secret.chop(1);
    // Taking off "\n" and then "\r" removes one LF or CRLF: "pw\r\n" becomes "pw", while "pw\n\n"
    // keeps one "\n".
    if (secret.endsWith('\r')) secret.chop(1);
    // A file that holds nothing, or only a line end, is an error rather than an empty password.
    if (secret.isEmpty()) {
        *error = QStringLiteral("%1 is empty").arg(path);
        return std::nullopt;
    }
    return secret;
}

// A user option and the password that goes with it (a file option, else the
// environment or a credential). False with the reason.
bool ReadLogin(const QCommandLineParser& parser, const QCommandLineOption& userOption,
               const QCommandLineOption& passwordOption, const char* variable,
               const char* credential, QString* user, QByteArray* password, QString* why) {
    // names().last() is the long name, so messages say for example "--mqtt-password-file".
    const QString passwordName = "--" + passwordOption.names().last();
    *user = parser.value(userOption);
    // A password file without a user is refused. A password from the environment or a credential
    // is simply not read when no user is given.
    if (parser.isSet(passwordOption) && user->isEmpty()) {
        *why = passwordName + " needs --" + userOption.names().last();
        return false;
    }
    if (user->isEmpty()) return true;
    QString problem;
    // With a user, a missing secret is accepted as an empty password; only an unreadable or empty
    // file stops the parse.
    const auto secret = ReadSecret(parser.value(passwordOption), variable, credential, &problem);
    if (!secret) {
        *why = passwordName + ": " + problem;
        return false;
    }
    *password = *secret;
    return true;
}

// For certificate and key files: the path must be an existing regular file this process may read,
// so a folder fails.
bool ReadableFile(const QString& path) {
    const QFileInfo f(path);
    return f.isFile() && f.isReadable();
}

// --convert and its options; every other option belongs to recording.
ParseResult ParseConvert(const QCommandLineParser& parser, const QCommandLineOption& convert,
                         const QCommandLineOption& csv, const QCommandLineOption& date,
                         const QCommandLineOption& startDate, const QCommandLineOption& force,
                         Options o) {
    // These options only make sense while recording. Flags such as --quiet, --verbose and --force
    // are not listed. The export sub-options cannot reach this point without their main option,
    // which is listed.
    static const QStringList kRecordingOptions = {
        "port",   "sampling-time", "output",      "decimal",  "duration",
        "count",  "format",        "meter",       "download", "prometheus-listen",
        "influx", "mqtt",          "export-queue"};
    for (const QString& name : kRecordingOptions) {
        if (parser.isSet(name)) return Error("--convert cannot be combined with --" + name);
    }
    if (!parser.isSet(csv)) return Error("--convert needs --csv FILE (- for standard output)");
    // One date names the last record and the other the first, so both together contradict each
    // other.
    if (parser.isSet(date) && parser.isSet(startDate))
        return Error("--date and --start-date exclude each other");
    // Both options share one loop, and the pointer comparison picks the field: --date fills
    // lastRecordDate and --start-date fills firstRecordDate.
    for (const QCommandLineOption* option : {&date, &startDate}) {
        if (!parser.isSet(*option)) continue;
        const std::optional<recording::CivilDate> day =
            recording::ParseIsoDate(parser.value(*option).toStdString());
        if (!day)
            return Error("bad --" + option->names().last() + ": " + parser.value(*option) +
                         " (a date like 2026-12-17)");
        (option == &date ? o.lastRecordDate : o.firstRecordDate) = day;
    }
    o.convertFrom = parser.value(convert);
    const QFileInfo from(o.convertFrom);
    if (!from.exists()) return Error("the data file does not exist: " + o.convertFrom);
    if (!from.isFile()) return Error("the data file is not a regular file: " + o.convertFrom);
    o.csvTo = parser.value(csv);
    if (o.csvTo.isEmpty()) return Error("the CSV file name is empty");
    // "-" means standard output, so no file checks apply to it.
    if (o.csvTo != "-") {
        const QFileInfo to(o.csvTo);
        // absolutePath resolves a bare "out.csv" to the current folder, so only a named folder
        // that is missing fails.
        const QFileInfo folder(to.absolutePath());
        if (!folder.isDir())
            return Error("the folder of the CSV file does not exist: " + folder.filePath());
        if (to.exists() && !to.isFile())
            return Error("the CSV file is not a regular file: " + o.csvTo);
        // The paths are compared only when the CSV exists, because canonicalFilePath is empty for
        // a missing file. Comparing canonical paths also catches a link to the data file.
        if (to.exists() && to.canonicalFilePath() == from.canonicalFilePath())
            return Error("the CSV file is the data file: " + o.csvTo);
        if (to.exists() && !parser.isSet(force))
            return Error("the CSV file exists: " + o.csvTo +
                         " (--force overwrites it; choose another name to keep it)");
    } else if (parser.isSet(force)) {
        return Error("--force needs a CSV file, not standard output");
    }
    ParseResult r;
    r.action = ParseResult::Action::Convert;
    r.options = o;
    return r;
}

}  // namespace

// Returns an empty string when the name is acceptable, otherwise the first problem found.
QString MeterNameProblem(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    if (name.isEmpty()) return QStringLiteral("the meter name is empty");
    // The UTF-8 bytes are compared with what exports::ValidUtf8 returns for them, and any
    // difference counts as invalid. A U+FFFD replacement character in the name is refused as well.
    if (exports::ValidUtf8(utf8.toStdString()) != utf8.toStdString() ||
        name.contains(QChar(0xFFFD)))
        return QStringLiteral("the meter name is not valid UTF-8");
    for (const QChar c : name) {
        // Values below 0x20 and 0x7F are the ASCII controls, and the Other_Control category also
        // takes in the C1 controls.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return QStringLiteral("the meter name holds a control character");
    }
    // The limit counts UTF-8 bytes, not characters: 100 copies of "é" make 200 bytes and pass, 101
    // copies do not.
    if (utf8.size() > 200) return QStringLiteral("the meter name is longer than 200 bytes");
    return {};
}

// Returns milliseconds; a number with no unit counts as seconds, as the initial scale shows.
std::optional<std::int64_t> ParseDuration(const QString& text) {
    static const struct {
        QChar unit;
        std::int64_t ms;
    } kUnits[] = {{'s', 1000}, {'m', 60'000}, {'h', 3'600'000}, {'d', 86'400'000}};
    QString digits = text;
    std::int64_t scale = 1000;
    // Only the last character is tested, so at most one unit matches.
    for (const auto& u : kUnits) {
        if (text.endsWith(u.unit)) {
            digits.chop(1);
            scale = u.ms;
        }
    }
    bool ok = false;
    const qulonglong v = digits.toULongLong(&ok);
    // The bound is 100 years in the chosen unit, 876000 for hours, so the product below stays
    // within 64 bits. "2h" gives the digits "2" and the scale 3600000, which is 7200000 ms. "0",
    // "", "h" and "+5" are refused.
    if (!ok || v == 0 || digits.startsWith('+') || v > 100ull * 365 * 86'400'000 / scale)
        return std::nullopt;
    return static_cast<std::int64_t>(v) * scale;
}

ParseResult ParseArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(kDescription);
    // Compacted short options make "-qv" mean -q -v rather than an unknown option "qv".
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
    const QCommandLineOption force("force",
                                   "Overwrite an existing data file (without it, an "
                                   "existing --output file is refused).");
    const QCommandLineOption prometheus(
        "prometheus-listen",
        "Serve /metrics for Prometheus on ADDR:PORT. 127.0.0.1:9101 serves only this "
        "machine; \":9101\" serves every address: use it with --prometheus-web-config "
        "on a shared network.",
        "addr:port");
    const QCommandLineOption webConfig(
        "prometheus-web-config",
        "TLS and basic authentication for /metrics: a web configuration file as "
        "Prometheus exporters read it (tls_server_config, basic_auth_users with bcrypt "
        "hashes).",
        "file");
    const QCommandLineOption influx("influx",
                                    "Write to InfluxDB 1.x at this URL "
                                    "(http://host:8086).",
                                    "url");
    const QCommandLineOption influxDb("influx-db", "The InfluxDB database (must exist).", "name");
    const QCommandLineOption influxUser("influx-user", "The InfluxDB user (basic authentication).",
                                        "name");
    const QCommandLineOption influxPassword("influx-password-file",
                                            "A file holding the InfluxDB user's password.", "file");
    const QCommandLineOption influxToken(
        "influx-token-file",
        "A file holding an InfluxDB token (\"Authorization: Token\", InfluxDB 1.8 and 2.x).",
        "file");
    const QCommandLineOption influxCa(
        "influx-cafile", "A CA certificate (PEM) for an https InfluxDB with a private CA.", "file");
    const QCommandLineOption mqtt("mqtt",
                                  "Publish to the MQTT broker at HOST[:PORT] (default port "
                                  "1883).",
                                  "host[:port]");
    const QCommandLineOption mqttTopic("mqtt-topic",
                                       "Topic prefix: readings go to PREFIX/METER/reading, the "
                                       "status to PREFIX/METER/status. Default: airvantis.",
                                       "prefix");
    const QCommandLineOption mqttUser("mqtt-user", "The MQTT user name.", "name");
    const QCommandLineOption mqttPassword("mqtt-password-file",
                                          "A file holding the MQTT user's password.", "file");
    const QCommandLineOption mqttTls("mqtt-tls",
                                     "Speak TLS to the broker (checked against the system's "
                                     "CAs, or --mqtt-cafile). Default port then 8883.");
    const QCommandLineOption mqttCa("mqtt-cafile",
                                    "The CA certificate (PEM) the broker's certificate is "
                                    "checked against; implies --mqtt-tls.",
                                    "file");
    const QCommandLineOption mqttCert("mqtt-cert", "A client certificate (PEM) for the broker.",
                                      "file");
    const QCommandLineOption mqttKey("mqtt-key", "The client certificate's key (PEM).", "file");
    const QCommandLineOption mqttDiscovery(
        "mqtt-discovery",
        "Home-automation discovery: on (retained config topics at every connect), off, or "
        "remove (delete them from the broker, then exit without opening the meter). "
        "Default: on.",
        "on|off|remove");
    const QCommandLineOption mqttDiscoveryPrefix(
        "mqtt-discovery-prefix", "The discovery topic prefix. Default: homeassistant.", "prefix");
    const QCommandLineOption queue("export-queue",
                                   "Samples each export keeps while its receiver is away, "
                                   "1 to 1000000. Default: 10000.",
                                   "n");
    const QCommandLineOption download("download",
                                      "Instead of recording: wait for the meter's logger "
                                      "transfer (started on the meter) and write every set to "
                                      "its own file in this folder.",
                                      "folder");
    const QCommandLineOption convert(
        "convert",
        "Instead of recording: write this data file (.arvd) as CSV (see --csv): a date and "
        "time with its UTC offset, the record number, the eight readings with a full stop, "
        "and a status column naming the OL, -OL and ---- that left a cell empty.",
        "file");
    const QCommandLineOption csv("csv", "The CSV file --convert writes; - for standard output.",
                                 "file");
    const QCommandLineOption date(
        "date",
        "With --convert: the date of the file's last record; earlier records step back a day "
        "at every midnight. Default: the date when the file was last written.",
        "yyyy-mm-dd");
    const QCommandLineOption startDate(
        "start-date",
        "With --convert: the date of the file's first record instead (a logger set: the day "
        "its recording started).",
        "yyyy-mm-dd");
    // The conversion options are added before the others.
    parser.addOptions({convert, csv, date, startDate});
    parser.addOptions({help,
                       version,
                       port,
                       sampling,
                       output,
                       force,
                       decimal,
                       duration,
                       count,
                       format,
                       quiet,
                       verbose,
                       meter,
                       prometheus,
                       webConfig,
                       influx,
                       influxDb,
                       influxUser,
                       influxPassword,
                       influxToken,
                       influxCa,
                       mqtt,
                       mqttTopic,
                       mqttUser,
                       mqttPassword,
                       mqttTls,
                       mqttCa,
                       mqttCert,
                       mqttKey,
                       mqttDiscovery,
                       mqttDiscoveryPrefix,
                       queue,
                       download});

    // Unknown options and missing values are caught here, before --help is looked at, so "--help
    // --bogus" is an error.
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
    // A stray word, such as a port given without -p, is refused instead of being ignored.
    if (!parser.positionalArguments().isEmpty())
        return Error("unexpected argument: " + parser.positionalArguments().first());
    // An option given twice is a mistake, not a choice of the last one.
    for (const QCommandLineOption& opt : {port,
                                          sampling,
                                          output,
                                          decimal,
                                          duration,
                                          count,
                                          format,
                                          meter,
                                          prometheus,
                                          webConfig,
                                          influx,
                                          influxDb,
                                          influxUser,
                                          influxPassword,
                                          influxToken,
                                          influxCa,
                                          mqtt,
                                          mqttTopic,
                                          mqttUser,
                                          mqttPassword,
                                          mqttCa,
                                          mqttCert,
                                          mqttKey,
                                          mqttDiscovery,
                                          mqttDiscoveryPrefix,
                                          queue,
                                          download,
                                          convert,
                                          csv,
                                          date,
                                          startDate}) {
        // Flags such as --quiet, --force and --mqtt-tls are not in the list, so repeating one is
        // not checked.
        if (parser.values(opt).size() > 1)
            return Error("option given twice: --" + opt.names().last());
    }

    Options o;
    // The port is parsed before the meter name because the default name is derived from it.
    if (parser.isSet(port) && !ParsePort(parser.value(port), o))
        return Error("bad port: " + parser.value(port) + " (COM1 to COM255, or a device path)");
    if (parser.isSet(sampling)) {
        std::uint64_t v = 0;
        if (!ParseCount(parser.value(sampling), 1, 86400, &v))
            return Error("bad sampling time: " + parser.value(sampling) + " (1 to 86400 seconds)");
        // The range check keeps the value within 32 bits.
        o.samplingTime = static_cast<std::uint32_t>(v);
    }
    if (parser.isSet(decimal)) {
        const QString d = parser.value(decimal).toLower();
        // "." and "," are accepted as well; the value is lowered first, so "POINT" works too.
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
    // Quiet and verbose pull the verbosity in opposite directions, so only one may be given.
    if (parser.isSet(quiet) && parser.isSet(verbose))
        return Error("--quiet and --verbose exclude each other");
    if (parser.isSet(quiet)) o.verbosity = Verbosity::Quiet;
    if (parser.isSet(verbose)) o.verbosity = Verbosity::Verbose;

    // With no --meter the name comes from the port: "-p 3" gives "COM3" and "/dev/ttyUSB0" gives
    // "ttyUSB0".
    o.meter = parser.isSet(meter)  ? parser.value(meter)
              : o.device.isEmpty() ? QStringLiteral("COM%1").arg(o.comNumber)
                                   : o.device.section('/', -1);
    if (const QString problem = MeterNameProblem(o.meter); !problem.isEmpty())
        return Error(problem + " (--meter)");

    if (parser.isSet(prometheus)) {
        QString host;
        quint16 p = 0;
        // A port is required here; ":9101" gives an empty host.
        if (!SplitHostPort(parser.value(prometheus), &host, &p, true))
            return Error("bad --prometheus-listen: " + parser.value(prometheus) +
                         " (ADDR:PORT, :PORT or [v6]:PORT)");
        QHostAddress a;
        // An empty host listens on every address. "localhost" is mapped by hand because setAddress
        // accepts only literal addresses.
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
    if (parser.isSet(webConfig)) {
        // The web configuration is loaded now, so a mistake in it is reported as a usage error
        // before the meter is opened.
        if (!parser.isSet(prometheus))
            return Error("--prometheus-web-config needs --prometheus-listen");
        o.prometheusWebConfig = parser.value(webConfig);
        QString why;
        if (!net::LoadWebConfig(o.prometheusWebConfig, &why))
            return Error("bad --prometheus-web-config: " + why);
    }
    // The URL and the database are only useful together, so one without the other is refused.
    if (parser.isSet(influx) != parser.isSet(influxDb))
        return Error("--influx and --influx-db go together");
    // The InfluxDB sub-options are refused without --influx.
    for (const QCommandLineOption* o2 : {&influxUser, &influxPassword, &influxToken, &influxCa})
        if (parser.isSet(*o2) && !parser.isSet(influx))
            return Error("--" + o2->names().last() + " needs --influx");
    if (parser.isSet(influx)) {
        const QUrl url(parser.value(influx), QUrl::StrictMode);
        // A password in the URL would show in `ps` and in every message that
        // names the server.
        if (!url.userInfo().isEmpty())
            return Error(
                "bad --influx URL: no user or password in it (--influx-user, "
                "--influx-password-file or --influx-token-file)");
        // StrictMode makes a malformed URL invalid. Only http and https with a host pass.
        if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") ||
            url.host().isEmpty())
            return Error("bad --influx URL: " + parser.value(influx) + " (like http://host:8086)");
        o.influx = url;
        o.influxDb = parser.value(influxDb);
        if (o.influxDb.isEmpty()) return Error("the InfluxDB database name is empty");
        QString why;
        // The token is looked for even without --influx-token-file, in the environment and in the
        // credentials; if none is found it stays empty.
        const auto token =
            ReadSecret(parser.value(influxToken), "AIRV_INFLUX_TOKEN", "influx-token", &why);
        if (!token) return Error("--influx-token-file: " + why);
        o.influxToken = *token;
        if (!ReadLogin(parser, influxUser, influxPassword, "AIRV_INFLUX_PASSWORD",
                       "influx-password", &o.influxUser, &o.influxPassword, &why))
            return Error(why);
        // A token and a user name are two ways to log in, so only one may be used.
        if (!o.influxToken.isEmpty() && !o.influxUser.isEmpty())
            return Error("--influx-user and a token exclude each other");
        // Readability is checked before the scheme, so a missing file is reported first.
        if (parser.isSet(influxCa)) {
            o.influxCaFile = parser.value(influxCa);
            if (!ReadableFile(o.influxCaFile))
                return Error("cannot read --influx-cafile " + o.influxCaFile);
            if (url.scheme() != "https") return Error("--influx-cafile needs an https URL");
        }
    }
    // The MQTT sub-options are refused without --mqtt.
    for (const QCommandLineOption* o2 : {&mqttTopic, &mqttUser, &mqttPassword, &mqttTls, &mqttCa,
                                         &mqttCert, &mqttKey, &mqttDiscovery, &mqttDiscoveryPrefix})
        if (parser.isSet(*o2) && !parser.isSet(mqtt))
            return Error("--" + o2->names().last() + " needs --mqtt");
    if (parser.isSet(mqtt)) {
        if (parser.value(mqtt).contains('@'))
            return Error(
                "bad --mqtt: no user or password in it (--mqtt-user and "
                "--mqtt-password-file)");
        o.mqttTls = parser.isSet(mqttTls) || parser.isSet(mqttCa);
        // The TLS default port is set before the split, so "broker" gets 8883 while "broker:1883"
        // overrides it.
        if (o.mqttTls) o.mqttPort = 8883;
        // Unlike --prometheus-listen, a port is optional here but a host is required.
        if (!SplitHostPort(parser.value(mqtt), &o.mqttHost, &o.mqttPort, false) ||
            o.mqttHost.isEmpty())
            return Error("bad --mqtt: " + parser.value(mqtt) + " (HOST or HOST:PORT)");
        QString why;
        if (!ReadLogin(parser, mqttUser, mqttPassword, "AIRV_MQTT_PASSWORD", "mqtt-password",
                       &o.mqttUser, &o.mqttPassword, &why))
            return Error(why);
        o.mqttCaFile = parser.value(mqttCa);
        o.mqttCertFile = parser.value(mqttCert);
        o.mqttKeyFile = parser.value(mqttKey);
        // A certificate needs its key and a key needs its certificate.
        if (o.mqttCertFile.isEmpty() != o.mqttKeyFile.isEmpty())
            return Error("--mqtt-cert and --mqtt-key go together");
        if (!o.mqttCertFile.isEmpty() && !o.mqttTls)
            return Error("--mqtt-cert needs --mqtt-tls or --mqtt-cafile");
        // Empty entries stand for options that were not given and are skipped.
        for (const QString& f : {o.mqttCaFile, o.mqttCertFile, o.mqttKeyFile})
            if (!f.isEmpty() && !ReadableFile(f)) return Error("cannot read " + f);
        if (parser.isSet(mqttDiscovery)) {
            const QString d = parser.value(mqttDiscovery).toLower();
            if (d == "on")
                o.mqttDiscovery = Discovery::Publish;
            else if (d == "off")
                o.mqttDiscovery = Discovery::Off;
            else if (d == "remove")
                o.mqttDiscovery = Discovery::Remove;
            else
                return Error("bad --mqtt-discovery: " + parser.value(mqttDiscovery) +
                             " (on, off or remove)");
        }
        if (parser.isSet(mqttDiscoveryPrefix)) {
            o.mqttDiscoveryPrefix = parser.value(mqttDiscoveryPrefix);
            const std::string problem =
                exports::TopicPrefixProblem(o.mqttDiscoveryPrefix.toStdString());
            if (!problem.empty())
                return Error("bad --mqtt-discovery-prefix: " + QString::fromStdString(problem));
        }
        if (parser.isSet(mqttTopic)) o.mqttTopic = parser.value(mqttTopic);
        // The topic prefix is checked even when it was not given, so its default value is checked
        // too.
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
        // A download uses neither these outputs nor sampling, so combining them is refused.
        for (const QCommandLineOption* other :
             {&output, &sampling, &duration, &count, &format, &prometheus, &influx, &mqtt}) {
            if (parser.isSet(*other))
                return Error("--download cannot be combined with --" + other->names().last());
        }
        o.downloadDir = parser.value(download);
        const QFileInfo folder(o.downloadDir);
        // The folder must already exist and be writable; it is not created.
        if (o.downloadDir.isEmpty() || !folder.isDir() || !folder.isWritable())
            return Error("bad --download folder: " + o.downloadDir +
                         " (an existing folder you may write to)");
    }
    if (parser.isSet(output)) {
        o.output = parser.value(output);
        if (o.output.isEmpty()) return Error("the output file name is empty");
        // Checked last, so that other mistakes are told first, and before
        // the meter is opened: a recording that cannot start
        // is a mistake in the command, not a failure of the run.
        const QFileInfo file(o.output);
        const QFileInfo folder(file.absolutePath());
        if (!folder.isDir())
            return Error("the folder of the output file does not exist: " + folder.filePath());
        // Creating a file needs write and search permission on its folder, which access checks for
        // the real folder.
        if (::access(QFile::encodeName(folder.filePath()).constData(), W_OK | X_OK) != 0)
            return Error("the folder of the output file is not writable: " + folder.filePath());
        // A folder is reported by itself before the more general check for a file that is not
        // regular.
        if (file.isDir()) return Error("the output file is a folder: " + o.output);
        if (file.exists() && !file.isFile())
            return Error("the output file is not a regular file: " + o.output);
        // force is recorded only together with --output.
        o.force = parser.isSet(force);
        if (file.exists() && !o.force)
            return Error("the output file exists: " + o.output +
                         " (--force overwrites it; choose another name to keep it)");
    } else if (parser.isSet(force) && !parser.isSet(convert)) {
        return Error("--force needs --output or --convert");
    }
    if (parser.isSet(csv) && !parser.isSet(convert)) return Error("--csv needs --convert");
    // The message names --date when it was given, otherwise --start-date.
    if ((parser.isSet(date) || parser.isSet(startDate)) && !parser.isSet(convert))
        return Error("--" + QString(parser.isSet(date) ? "date" : "start-date") +
                     " needs --convert");
    // The conversion is parsed last, so every earlier check has already passed and the Options
    // carry what was parsed so far.
    if (parser.isSet(convert)) return ParseConvert(parser, convert, csv, date, startDate, force, o);
    ParseResult r;
    r.action = ParseResult::Action::Run;
    r.options = o;
    return r;
}

}  // namespace airv::recorder
