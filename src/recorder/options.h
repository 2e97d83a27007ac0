#pragma once
// The command line of airvantis-rec: GNU-style options, checked completely
// before anything is opened, created or started.
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <optional>

#include "recording/civil_date.h"

namespace airv::recorder {

// Exit codes (also in --help and the README).
inline constexpr int kExitOk = 0;           // done: count or duration reached, or a signal
inline constexpr int kExitWriteFailed = 1;  // the data file could not be created or written
inline constexpr int kExitUsage = 2;        // bad options; nothing was touched
inline constexpr int kExitNoMeter = 3;      // no meter answers; a logger transfer broke off
inline constexpr int kExitExportSetup = 4;  // the metrics address cannot be listened on

enum class OutputFormat { Text, Json };
enum class Discovery { Off, Publish, Remove };
enum class Verbosity { Quiet, Normal, Verbose };

struct Options {
    int comNumber = 1;  // COM n, when `device` is empty
    QString device;     // a device path instead of COM n
    std::uint32_t samplingTime = 2;
    QString output;        // the data file; empty = none
    bool force = false;    // an existing data file may be overwritten
    int numberFormat = 0;  // 0 point, 1 comma
    std::optional<std::int64_t> durationMs;
    std::optional<std::uint64_t> count;  // samples to take
    OutputFormat format = OutputFormat::Text;
    Verbosity verbosity = Verbosity::Normal;
    QString meter;  // the name in the exports

    bool prometheus = false;
    QHostAddress prometheusAddress;
    quint16 prometheusPort = 0;
    QString prometheusWebConfig;  // TLS and basic authentication; empty = none

    QUrl influx;  // empty = off
    QString influxDb;
    QString influxUser;
    QByteArray influxPassword;  // secrets: read from a file or the environment
    QByteArray influxToken;
    QString influxCaFile;

    QString mqttHost;  // empty = off
    quint16 mqttPort = 1883;
    QString mqttTopic = QStringLiteral("airvantis");
    QString mqttUser;
    QByteArray mqttPassword;
    bool mqttTls = false;
    QString mqttCaFile;
    QString mqttCertFile;
    QString mqttKeyFile;
    Discovery mqttDiscovery = Discovery::Publish;
    QString mqttDiscoveryPrefix = QStringLiteral("homeassistant");

    std::size_t queueCapacity = 10'000;
    QString downloadDir;  // --download: receive the logger into this folder instead of recording

    // --convert: a data file to CSV instead of recording.
    QString convertFrom;
    QString csvTo;  // "-" is standard output
    // The date of the last record (default: from the file's modification
    // time) or of the first (a logger set: the day its recording started).
    std::optional<recording::CivilDate> lastRecordDate;
    std::optional<recording::CivilDate> firstRecordDate;
};

struct ParseResult {
    enum class Action { Run, Convert, Help, Version, Error };
    Action action = Action::Error;
    Options options;
    QString text;  // the help or version text, or the error message
};

// `arguments` as in main (the program name first). Secrets named by a file
// option are read here; without one they come from AIRV_MQTT_PASSWORD,
// AIRV_INFLUX_PASSWORD, AIRV_INFLUX_TOKEN, or the files mqtt-password,
// influx-password, influx-token in $CREDENTIALS_DIRECTORY (systemd).
ParseResult ParseArguments(const QStringList& arguments);

// Why a meter name cannot be used in the exports, or empty: control
// characters and invalid UTF-8 reach no receiver intact.
QString MeterNameProblem(const QString& name);

// "90", "90s", "15m", "2h", "1d" to milliseconds; nullopt when malformed or 0.
std::optional<std::int64_t> ParseDuration(const QString& text);

}  // namespace airv::recorder
