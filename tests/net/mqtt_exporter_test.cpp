// MqttExporter against the real mosquitto broker, watched by mosquitto_sub.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <set>

#include "net/mqtt_exporter.h"
#include "net/net_test_support.h"
#include "support/real_servers.h"

namespace airv::net {
namespace {

using airv::testing::MosquittoBroker;
using airv::testing::Subscriber;
using airv::testing::WaitFor;
using testing::SampleNumber;

struct Received {
    QStringList status;             // payloads on .../status in order
    std::multiset<qint64> samples;  // "sample" of every reading
    QList<QJsonObject> readings;
};

Received Parse(const QStringList& lines) {
    Received r;
    for (const QString& line : lines) {
        // Topics may hold blanks; the payloads follow the last level.
        const qsizetype status = line.indexOf("/status ");
        const qsizetype reading = line.indexOf("/reading ");
        if (status >= 0) {
            r.status << line.mid(status + 8);
        } else if (reading >= 0) {
            const QJsonObject o = QJsonDocument::fromJson(line.mid(reading + 9).toUtf8()).object();
            r.readings << o;
            r.samples.insert(o.value("sample").toInteger(-1));
        }
    }
    return r;
}

MqttSettings SettingsFor(quint16 port, const std::string& meter) {
    MqttSettings s;
    s.port = port;
    s.topicPrefix = "test/airvantis";
    s.meter = meter;
    return s;
}

TEST(MqttExport, PublishesReadingsAndAnOnlineOfflineStatus) {
    MosquittoBroker broker;
    QString error;
    ASSERT_TRUE(broker.Start(&error)) << error.toStdString();
    Subscriber sub;
    ASSERT_TRUE(sub.Start(broker.Port(), "test/airvantis/#", &error)) << error.toStdString();

    MqttExporter exporter(SettingsFor(broker.Port(), "room 1/a"));
    EXPECT_EQ(exporter.ReadingTopic(), "test/airvantis/room 1_a/reading");
    exporter.Start();
    ASSERT_TRUE(WaitFor([&] { return Parse(sub.Lines()).status.contains("online"); }, 10000))
        << sub.Lines().join('\n').toStdString() << broker.Output().toStdString();

    for (std::uint64_t n = 1; n <= 5; ++n) exporter.Offer(SampleNumber(n, "room 1/a"));
    ASSERT_TRUE(WaitFor([&] { return Parse(sub.Lines()).readings.size() >= 5; }, 10000));
    const Received r = Parse(sub.Lines());
    EXPECT_EQ(r.samples, (std::multiset<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(r.readings[0].value("meter").toString(), "room 1/a");
    EXPECT_DOUBLE_EQ(r.readings[0].value("temperature_c").toDouble(), 23.4);
    EXPECT_EQ(r.readings[4].value("record").toInteger(), 5);
    ASSERT_TRUE(WaitFor([&] { return exporter.Stats().delivered == 5; }, 5000));
    EXPECT_EQ(exporter.Stats().dropped, 0u);
    EXPECT_EQ(exporter.Stats().queued, 0u);

    exporter.Finish(3000);
    ASSERT_TRUE(WaitFor([&] { return Parse(sub.Lines()).status.endsWith("offline"); }, 5000))
        << sub.Lines().join('\n').toStdString();

    // The status is retained: a newcomer learns it at once.
    Subscriber late;
    ASSERT_TRUE(late.Start(broker.Port(), "test/airvantis/+/status", &error));
    ASSERT_TRUE(WaitFor([&] { return !late.Lines().isEmpty(); }, 5000));
    EXPECT_EQ(late.Lines().first(), "test/airvantis/room 1_a/status offline");
}

TEST(MqttExport, BrokerAwayAndBackLosesOnlyWhatTheQueueCouldNotHold) {
    MosquittoBroker broker;
    QString error;
    ASSERT_TRUE(broker.Start(&error)) << error.toStdString();
    Subscriber sub;
    ASSERT_TRUE(sub.Start(broker.Port(), "test/airvantis/#", &error)) << error.toStdString();

    ExportLimits limits;
    limits.queueCapacity = 5;
    limits.retryFirstMs = 100;
    limits.retryMaxMs = 400;
    MqttExporter exporter(SettingsFor(broker.Port(), "COM3"), limits);
    QSignalSpy problems(&exporter, &Exporter::problem);
    exporter.Start();
    ASSERT_TRUE(WaitFor([&] { return Parse(sub.Lines()).status.contains("online"); }, 10000));
    for (std::uint64_t n = 1; n <= 3; ++n) exporter.Offer(SampleNumber(n, "COM3"));
    ASSERT_TRUE(WaitFor([&] { return exporter.Stats().delivered == 3; }, 5000));

    broker.Stop();
    ASSERT_TRUE(WaitFor([&] { return !exporter.Connected(); }, 5000));
    EXPECT_EQ(problems.count(), 1);

    // Eight samples while the broker is away: each is taken at once; the
    // queue keeps the newest five.
    QElapsedTimer offering;
    offering.start();
    for (std::uint64_t n = 4; n <= 11; ++n) exporter.Offer(SampleNumber(n, "COM3"));
    EXPECT_LT(offering.elapsed(), 1000);
    EXPECT_EQ(exporter.Stats().dropped, 3u);
    EXPECT_EQ(exporter.Stats().queued, 5u);

    ASSERT_TRUE(broker.Start(&error)) << error.toStdString();
    ASSERT_TRUE(WaitFor([&] { return exporter.Stats().delivered == 8; }, 15000))
        << exporter.Stats().delivered;
    ASSERT_TRUE(WaitFor([&] { return Parse(sub.Lines()).samples.count(11) > 0; }, 15000))
        << sub.Lines().join('\n').toStdString() << broker.Output().toStdString();
    const Received r = Parse(sub.Lines());
    const std::set<qint64> distinct(r.samples.begin(), r.samples.end());
    EXPECT_EQ(distinct, (std::set<qint64>{1, 2, 3, 7, 8, 9, 10, 11}));
    const ExportStats s = exporter.Stats();
    EXPECT_EQ(s.offered, 11u);
    EXPECT_EQ(s.delivered + s.dropped, s.offered);
    // The broker restarted: the recorder said so, and the retained status is back.
    EXPECT_EQ(r.status.last(), "online");
}

TEST(MqttExport, ABrokerNameIsLookedUpWithoutBlocking) {
    // The broker listens on 127.0.0.1 only; where "localhost" also names ::1,
    // the tries take turns between the addresses.
    MosquittoBroker broker;
    QString error;
    ASSERT_TRUE(broker.Start(&error)) << error.toStdString();
    MqttSettings settings = SettingsFor(broker.Port(), "COM5");
    settings.host = "localhost";
    ExportLimits limits;
    limits.retryFirstMs = 50;
    MqttExporter exporter(settings, limits);
    exporter.Start();
    exporter.Offer(SampleNumber(1, "COM5"));
    ASSERT_TRUE(WaitFor([&] { return exporter.Stats().delivered == 1; }, 10000))
        << broker.Output().toStdString();
}

TEST(MqttExport, NoBrokerAtAllNeverHoldsUpTheCaller) {
    ExportLimits limits;
    limits.queueCapacity = 4;
    limits.retryFirstMs = 50;
    limits.retryMaxMs = 100;
    MqttExporter exporter(SettingsFor(airv::testing::FreeLoopbackPort(), "COM4"), limits);
    QSignalSpy problems(&exporter, &Exporter::problem);
    exporter.Start();
    ASSERT_TRUE(problems.count() > 0 || problems.wait(5000));
    for (std::uint64_t n = 1; n <= 10; ++n) {
        exporter.Offer(SampleNumber(n, "COM4"));
        QTest::qWait(20);  // retries run in between
    }
    const ExportStats s = exporter.Stats();
    EXPECT_EQ(s.delivered, 0u);
    EXPECT_EQ(s.dropped, 6u);
    EXPECT_EQ(s.queued, 4u);
    EXPECT_FALSE(s.connected);
    exporter.Finish(200);
    EXPECT_EQ(exporter.Stats().dropped, 10u);
    EXPECT_EQ(problems.count(), 1);  // said once, not once per retry
}

}  // namespace
}  // namespace airv::net
