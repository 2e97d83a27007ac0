#pragma once
// The command line of airvantis-rec: GNU-style options, checked completely
// before anything is opened, created or started.
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <optional>

namespace airv::recorder {

// Exit codes (also in --help and the README).
inline constexpr int kExitOk = 0;           // done: count or duration reached, or a signal
inline constexpr int kExitWriteFailed = 1;  // the data file could not be created or written
inline constexpr int kExitUsage = 2;        // bad options; nothing was touched
inline constexpr int kExitNoMeter = 3;      // no meter answers; a logger transfer broke off
inline constexpr int kExitExportSetup = 4;  // the metrics address cannot be listened on

enum class OutputFormat { Text, Json };
enum class Verbosity { Quiet, Normal, Verbose };

struct Options {
    int comNumber = 1;  // COM n, when `device` is empty
    QString device;     // a device path instead of COM n
    std::uint32_t samplingTime = 2;
    QString output;        // the data file; empty = none
    int numberFormat = 0;  // 0 point, 1 comma
    std::optional<std::int64_t> durationMs;
    std::optional<std::uint64_t> count;  // samples to take
    OutputFormat format = OutputFormat::Text;
    Verbosity verbosity = Verbosity::Normal;
    QString meter;  // the name in the exports

    bool prometheus = false;
    QHostAddress prometheusAddress;
    quint16 prometheusPort = 0;

    QUrl influx;  // empty = off
    QString influxDb;

    QString mqttHost;  // empty = off
    quint16 mqttPort = 1883;
    QString mqttTopic = QStringLiteral("airvantis");

    std::size_t queueCapacity = 10'000;
    QString downloadDir;  // --download: receive the logger into this folder instead of recording
};

struct ParseResult {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Error;
    Options options;
    QString text;  // the help or version text, or the error message
};

// `arguments` as in main (the program name first).
ParseResult ParseArguments(const QStringList& arguments);

// "90", "90s", "15m", "2h", "1d" to milliseconds; nullopt when malformed or 0.
std::optional<std::int64_t> ParseDuration(const QString& text);

}  // namespace airv::recorder
