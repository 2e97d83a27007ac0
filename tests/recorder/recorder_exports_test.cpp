// airvantis-rec with its exports on, against the real mosquitto, influxd and
// promtool: what arrives, a kill, and servers going away mid-recording.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <iostream>
#include <set>

#include "recorder/recorder_processes.h"

namespace airv::recorder {
namespace {

using airv::testing::FindProgram;
using airv::testing::FreeLoopbackPort;
using airv::testing::InfluxServer;
using airv::testing::MosquittoBroker;
using airv::testing::Subscriber;
using airv::testing::WaitFor;
using testing::DataFileLines;
using testing::RecProcess;
using testing::SimProcess;

// Collects the sample numbers of MQTT lines that hold "/reading " and reads the JSON after it (9
// is the length of that marker); a set drops repeats, and a payload that is not a JSON object with
// "sample" adds 0. When status is given, each "/status " payload (8 characters of marker) is
// appended in arrival order, so first() and last() are the oldest and newest.
std::set<qint64> ReadingSamples(const QStringList& lines, QStringList* status = nullptr) {
    std::set<qint64> samples;
    for (const QString& line : lines) {
        const qsizetype r = line.indexOf("/reading ");
        if (r >= 0)
            samples.insert(
                QJsonDocument::fromJson(line.mid(r + 9).toUtf8()).object()["sample"].toInteger());
        const qsizetype s = line.indexOf("/status ");
        if (s >= 0 && status) *status << line.mid(s + 8);
    }
    return samples;
}

// Runs an InfluxQL query and takes the first series of the first result; column 0 of each row is
// the time, column 1 the sample. An empty database has no "series", and at(0) on an empty array
// gives an undefined value, so the set comes back empty.
std::set<qint64> InfluxSamples(InfluxServer& server, const QString& db) {
    std::set<qint64> out;
    const QJsonArray series = server.Query(db, "SELECT sample FROM airvantis")
                                  .object()["results"]
                                  .toArray()
                                  .at(0)
                                  .toObject()["series"]
                                  .toArray();
    for (const QJsonValue& v : series.at(0).toObject()["values"].toArray())
        out.insert(v.toArray().at(1).toInteger());
    return out;
}

// Blocks in a local event loop until the reply finishes or 10 s pass, whichever is first; after a
// timeout the body is whatever had arrived, possibly empty. The reply is deleted here because the
// manager dies with this function.
QByteArray Scrape(quint16 port) {
    QNetworkAccessManager manager;
    QNetworkReply* reply =
        manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/metrics").arg(port))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    delete reply;
    return body;
}

// Feeds the scraped text to "promtool check metrics" on standard input, with stdout and stderr
// merged into said. Returns -1 with a hint when promtool is not installed, otherwise promtool's
// exit code, where 0 means the text passed.
int PromtoolCheck(const QByteArray& text, QByteArray* said) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString promtool = FindProgram("promtool");
    if (promtool.isEmpty()) {
        *said = "promtool not found (see scripts/install-deps.sh)";
        return -1;
    }
    p.start(promtool, {"check", "metrics"});
    p.waitForStarted(10000);
    p.write(text);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    *said = p.readAll();
    return p.exitCode();
}

// "<name>: D delivered, R dropped, N not sent" from the summary.
struct Tally {
    // -1 in every field means the summary line was not found.
    qint64 delivered = -1, dropped = -1, unsent = -1;
};
Tally SummaryOf(const QString& err, const QString& name) {
    // The name goes into the pattern unescaped, which works for "mqtt" and "influxdb" because they
    // hold no regex metacharacters.
    const QRegularExpression re(name + ": (\\d+) delivered, (\\d+) dropped, (\\d+) not sent");
    const auto m = re.match(err);
    if (!m.hasMatch()) return {};
    return {m.captured(1).toLongLong(), m.captured(2).toLongLong(), m.captured(3).toLongLong()};
}

// meter-sim on COM3, a broker watched on rec/#, an InfluxDB with the
// database "air", and a folder for the data files.
class RecorderWithServers : public ::testing::Test {
  protected:
    // Order matters: the database can be created only once influxd runs, and the subscriber needs
    // the broker's port. A failed ASSERT here skips the test body.
    void SetUp() override {
        ASSERT_TRUE(sim_.Ready());
        QString error;
        ASSERT_TRUE(broker_.Start(&error)) << error.toStdString();
        ASSERT_TRUE(influx_.Start(&error)) << error.toStdString();
        ASSERT_TRUE(influx_.CreateDatabase("air"));
        ASSERT_TRUE(sub_.Start(broker_.Port(), "rec/#", &error)) << error.toStdString();
    }
    SimProcess sim_;
    MosquittoBroker broker_;
    InfluxServer influx_;
    Subscriber sub_;
    QTemporaryDir dir_;
};

// Five samples one second apart, each going to the data file, Prometheus, InfluxDB and MQTT, with
// the meter labelled "office 2".
TEST_F(RecorderWithServers, AllThreeCarryEverySample) {
    const quint16 metricsPort = FreeLoopbackPort();

    RecProcess rec(sim_.PortsFolder());
    rec.Start({"-p",
               "COM3",
               "-s",
               "1",
               "-n",
               "5",
               "-o",
               dir_.filePath("all.arvd"),
               "--meter",
               "office 2",
               "--prometheus-listen",
               QStringLiteral("127.0.0.1:%1").arg(metricsPort),
               "--influx",
               QStringLiteral("http://127.0.0.1:%1").arg(influx_.Port()),
               "--influx-db",
               "air",
               "--mqtt",
               QStringLiteral("127.0.0.1:%1").arg(broker_.Port()),
               "--mqtt-topic",
               "rec"});
    // Two printed records mean at least one reading has passed through, so the gauges and counters
    // scraped next hold real values.
    ASSERT_TRUE(rec.WaitOutLines(2, 20000)) << rec.Err().toStdString();
    const QByteArray metrics = Scrape(metricsPort);
    EXPECT_TRUE(metrics.contains("airvantis_meter_answering{meter=\"office 2\"} 1"))
        << metrics.toStdString();
    EXPECT_TRUE(
        metrics.contains("airvantis_export_dropped_total{meter=\"office 2\",export=\"mqtt\"} 0"))
        << metrics.toStdString();
    QByteArray said;
    // A clean check both exits 0 and prints nothing, so both are asserted.
    EXPECT_EQ(PromtoolCheck(metrics, &said), 0) << said.toStdString();
    EXPECT_TRUE(said.trimmed().isEmpty()) << said.toStdString();

    ASSERT_TRUE(rec.WaitEnd(30000)) << rec.Err().toStdString();
    EXPECT_EQ(rec.ExitCode(), 0) << rec.Err().toStdString();
    // With -n 5 the samples are numbered 1 to 5.
    const std::set<qint64> all = {1, 2, 3, 4, 5};
    // MQTT messages may still be arriving at the subscriber after the recorder exits, so this
    // polls for up to 10 s.
    ASSERT_TRUE(WaitFor([&] { return ReadingSamples(sub_.Lines()) == all; }, 10000))
        << sub_.Lines().join('\n').toStdString();
    QStringList status;
    // A second pass only to gather the status payloads; the returned set is ignored.
    ReadingSamples(sub_.Lines(), &status);
    EXPECT_EQ(status.first(), "online");
    EXPECT_EQ(status.last(), "offline");
    EXPECT_EQ(InfluxSamples(influx_, "air"), all);
    // The recorder's closing summary on stderr must count all five samples as delivered for each
    // export, with none dropped.
    for (const char* name : {"influxdb", "mqtt"}) {
        const Tally t = SummaryOf(rec.Err(), name);
        EXPECT_EQ(t.delivered, 5) << name << rec.Err().toStdString();
        EXPECT_EQ(t.dropped, 0) << name;
    }
}

// SIGKILL gives the recorder no chance to flush or say goodbye, so the file must already hold what
// was printed and the offline status must come from the broker.
TEST(RecorderExports, KilledRecorderKeepsEveryCountedRecordAndTheBrokerSaysOffline) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready());
    MosquittoBroker broker;
    QString error;
    ASSERT_TRUE(broker.Start(&error)) << error.toStdString();
    Subscriber sub;
    ASSERT_TRUE(sub.Start(broker.Port(), "rec/+/status", &error)) << error.toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath("killed.arvd");
    RecProcess rec(sim.PortsFolder());
    rec.Start({"-p", "COM3", "-s", "1", "-o", path, "--mqtt",
               QStringLiteral("127.0.0.1:%1").arg(broker.Port()), "--mqtt-topic", "rec"});
    // Waiting for "online" first means the MQTT session is up before the kill.
    ASSERT_TRUE(WaitFor([&] { return sub.Lines().contains("rec/COM3/status online"); }, 20000))
        << sub.Lines().join('\n').toStdString() << rec.Err().toStdString();
    // Three printed records before the kill give the file something to compare.
    ASSERT_TRUE(rec.WaitOutLines(3, 20000));
    rec.Signal(SIGKILL);
    ASSERT_TRUE(rec.WaitEnd(10000));
    // A process ended by a signal reports CrashExit rather than an exit code.
    EXPECT_EQ(rec.ExitStatus(), QProcess::CrashExit);
    // The broker publishes the last will as soon as the connection drops.
    ASSERT_TRUE(WaitFor([&] { return sub.Lines().endsWith("rec/COM3/status offline"); }, 10000))
        << sub.Lines().join('\n').toStdString();
    bool crlf = false;
    const QStringList lines = DataFileLines(path, &crlf);
    EXPECT_TRUE(crlf);
    // Every record printed (counted) is in the file.
    const QStringList printed = rec.OutLines();
    ASSERT_GE(lines.size() - 1, printed.size());
    EXPECT_EQ(lines.mid(1, printed.size()), printed);
}

// Secured MQTT and InfluxDB with logins; the MQTT password comes from a file and the InfluxDB
// password from the environment, and neither may appear on the command line or in the log.
TEST(RecorderExports, SecuredServersWithSecretsFromAFileAndTheEnvironment) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready());
    QTemporaryDir dir;
    airv::testing::TestCertificates certs;
    QString error;
    ASSERT_TRUE(airv::testing::MakeCertificates(dir.path(), &certs, &error)) << error.toStdString();
    const QString mqttSecret = "Mq77-secret";
    const QString influxSecret = "Infl-secret";
    MosquittoBroker broker;
    broker.RequireLogin("rec", mqttSecret);
    broker.AddTlsListener(certs, true);
    ASSERT_TRUE(broker.Start(&error)) << error.toStdString();
    InfluxServer influx;
    influx.EnableAuth("admin", influxSecret);
    ASSERT_TRUE(influx.Start(&error)) << error.toStdString();
    ASSERT_TRUE(influx.CreateDatabase("air"));
    Subscriber sub;
    // The subscriber needs the same login to read what the recorder publishes.
    sub.SetLogin("rec", mqttSecret);
    ASSERT_TRUE(sub.Start(broker.Port(), "rec/#", &error)) << error.toStdString();
    const QString passwordFile = dir.filePath("mqtt.pw");
    {
        QFile f(passwordFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written with a trailing newline, so the recorder has to cope with a line end after the
        // secret.
        f.write(mqttSecret.toUtf8() + "\n");
    }

    RecProcess rec(sim.PortsFolder());
    // Set before Start(), as SetEnv requires.
    rec.SetEnv("AIRV_INFLUX_PASSWORD", influxSecret);
    rec.Start({"-p",
               "COM3",
               "-s",
               "1",
               "-n",
               "4",
               "-v",
               "--mqtt",
               QStringLiteral("localhost:%1").arg(broker.TlsPort()),
               "--mqtt-cafile",
               certs.ca,
               "--mqtt-cert",
               certs.clientCert,
               "--mqtt-key",
               certs.clientKey,
               "--mqtt-user",
               "rec",
               "--mqtt-password-file",
               passwordFile,
               "--mqtt-topic",
               "rec",
               "--influx",
               QStringLiteral("http://127.0.0.1:%1").arg(influx.Port()),
               "--influx-db",
               "air",
               "--influx-user",
               "admin"});
    ASSERT_TRUE(rec.WaitOutLines(1, 20000)) << rec.Err().toStdString();
    // The recorder's own argument vector, read from /proc while it is still running after its
    // first record.
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(rec.Pid()));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    const QByteArray command = cmdline.readAll();
    EXPECT_TRUE(command.contains("--mqtt-password-file")) << "read the right process";
    // Neither secret may be visible to other users through the process's command line.
    EXPECT_FALSE(command.contains(mqttSecret.toUtf8()));
    EXPECT_FALSE(command.contains(influxSecret.toUtf8()));
    ASSERT_TRUE(rec.WaitEnd(30000)) << rec.Err().toStdString();
    EXPECT_EQ(rec.ExitCode(), 0) << rec.Err().toStdString();
    const std::set<qint64> all = {1, 2, 3, 4};
    EXPECT_TRUE(WaitFor([&] { return ReadingSamples(sub.Lines()) == all; }, 10000))
        << sub.Lines().join('\n').toStdString() << rec.Err().toStdString();
    // Reaching all four samples proves both logins and the TLS connection worked.
    EXPECT_EQ(InfluxSamples(influx, "air"), all) << rec.Err().toStdString();
    // Even with -v the log must not echo either secret.
    EXPECT_FALSE(rec.Err().contains(mqttSecret)) << rec.Err().toStdString();
    EXPECT_FALSE(rec.Err().contains(influxSecret)) << rec.Err().toStdString();
}

// A queue of 3 per export; both servers are stopped mid-recording, then restarted.
TEST_F(RecorderWithServers, ServersAwayAndBackLoseNothingOnDiskAndCountWhatTheyDrop) {
    QString error;

    const QString path = dir_.filePath("outage.arvd");
    const quint16 metricsPort = FreeLoopbackPort();
    RecProcess rec(sim_.PortsFolder());
    rec.Start({"-p", "COM3", "-s", "1", "-o", path, "--export-queue", "3", "--influx",
               QStringLiteral("http://127.0.0.1:%1").arg(influx_.Port()), "--influx-db", "air",
               "--mqtt", QStringLiteral("127.0.0.1:%1").arg(broker_.Port()), "--mqtt-topic", "rec",
               "--prometheus-listen", QStringLiteral("127.0.0.1:%1").arg(metricsPort)});
    ASSERT_TRUE(rec.WaitOutLines(2, 20000)) << rec.Err().toStdString();
    // The health of each export, as /metrics tells it.
    const auto health = [&](const char* family, const char* name) {
        const QRegularExpression re(
            QStringLiteral("\n%1\\{meter=\"COM3\",export=\"%2\"\\} (\\S+)\n").arg(family, name));
        return re.match(QString::fromUtf8(Scrape(metricsPort))).captured(1);
    };
    // Both exports must be connected before the outage starts, so the later "0" readings mean the
    // outage.
    ASSERT_TRUE(WaitFor(
        [&] {
            return health("airvantis_export_connected", "mqtt") == "1" &&
                   health("airvantis_export_connected", "influxdb") == "1";
        },
        10000))
        << Scrape(metricsPort).toStdString();
    broker_.Stop();
    influx_.Stop();
    // Counted from here so the outage lasts at least seven more records.
    const qsizetype before = rec.OutLines().size();
    // Samples go on while both are away: more than the queues hold.
    ASSERT_TRUE(rec.WaitOutLines(before + 7, 20000));
    // Meanwhile /metrics shows the outage: not connected, the queue full,
    // samples dropped, the last success standing still.
    for (const char* name : {"mqtt", "influxdb"}) {
        EXPECT_EQ(health("airvantis_export_connected", name), "0") << name;
        // A full queue reads exactly the --export-queue size, 3.
        EXPECT_EQ(health("airvantis_export_queued", name), "3") << name;
        EXPECT_GE(health("airvantis_export_dropped_total", name).toInt(), 3) << name;
        const double last =
            health("airvantis_export_last_success_timestamp_seconds", name).toDouble();
        EXPECT_GT(last, 0) << name;
        // The last success must predate the outage by more than 5 s, showing the timestamp stopped
        // moving.
        EXPECT_LT(last, QDateTime::currentMSecsSinceEpoch() / 1000.0 - 5) << name;
        std::cout << "[ figures  ] during the outage, " << name << ": connected "
                  << health("airvantis_export_connected", name).toStdString() << ", queued "
                  << health("airvantis_export_queued", name).toStdString() << ", delivered "
                  << health("airvantis_export_delivered_total", name).toStdString() << ", dropped "
                  << health("airvantis_export_dropped_total", name).toStdString()
                  << ", last success "
                  << QDateTime::currentMSecsSinceEpoch() / 1000 - static_cast<qint64>(last)
                  << " s ago\n";
    }
    ASSERT_TRUE(broker_.Start(&error)) << error.toStdString();
    ASSERT_TRUE(influx_.Start(&error)) << error.toStdString();
    const qsizetype back = rec.OutLines().size();
    // Four more samples after the restart give the exports something new to deliver.
    ASSERT_TRUE(rec.WaitOutLines(back + 4, 20000));
    // Give the exports their retry delay to catch up, then end.
    ASSERT_TRUE(WaitFor(
        [&] {
            // Stderr must report both exports back in service before the recording is stopped.
            return rec.Err().contains("mqtt: delivering again") &&
                   rec.Err().contains("influxdb: delivering again");
        },
        20000))
        << rec.Err().toStdString();
    EXPECT_TRUE(WaitFor(
        [&] {
            return health("airvantis_export_connected", "mqtt") == "1" &&
                   health("airvantis_export_connected", "influxdb") == "1";
        },
        10000));
    // SIGTERM is a clean stop and must end with exit code 0, unlike the SIGKILL test.
    rec.Signal(SIGTERM);
    ASSERT_TRUE(rec.WaitEnd(20000));
    EXPECT_EQ(rec.ExitCode(), 0) << rec.Err().toStdString();

    // The data file has every record.
    bool crlf = false;
    const QStringList lines = DataFileLines(path, &crlf);
    const qsizetype n = lines.size() - 1;
    EXPECT_TRUE(crlf);
    EXPECT_EQ(rec.OutLines(), lines.mid(1));
    // The first tab-separated field numbers the records 1, 2, … n with no gap, so nothing was lost
    // on disk.
    for (qsizetype i = 1; i <= n; ++i) ASSERT_EQ(lines[i].section('\t', 0, 0).toLongLong(), i);

    // Each export: delivered + dropped = samples, at least the overflow dropped,
    // and what it calls delivered is what the receiver holds.
    const Tally mqtt = SummaryOf(rec.Err(), "mqtt");
    const Tally db = SummaryOf(rec.Err(), "influxdb");
    for (const Tally& t : {mqtt, db}) {
        // Every sample is either delivered or dropped; the summary must show none left unsent.
        EXPECT_EQ(t.delivered + t.dropped, n) << rec.Err().toStdString();
        // Worked number: 7 samples during the outage, 3 fit in the queue, less a margin of 1, so
        // at least 3 dropped.
        EXPECT_GE(t.dropped, 7 - 3 - 1) << rec.Err().toStdString();
        EXPECT_EQ(t.unsent, 0);
    }
    // Waits for MQTT to catch up, then checks for equality, so the subscriber holds neither fewer
    // nor more than counted.
    ASSERT_TRUE(WaitFor(
        [&] { return static_cast<qint64>(ReadingSamples(sub_.Lines()).size()) >= mqtt.delivered; },
        10000));
    EXPECT_EQ(static_cast<qint64>(ReadingSamples(sub_.Lines()).size()), mqtt.delivered);
    EXPECT_EQ(static_cast<qint64>(InfluxSamples(influx_, "air").size()), db.delivered);
    // The newest samples made it: the last one is everywhere.
    EXPECT_EQ(ReadingSamples(sub_.Lines()).count(n), 1u);
    EXPECT_EQ(InfluxSamples(influx_, "air").count(n), 1u);
}

}  // namespace
}  // namespace airv::recorder
