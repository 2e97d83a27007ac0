// MqttExporter against the real mosquitto broker, watched by mosquitto_sub.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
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

// Splits the subscriber's captured lines into status payloads and reading objects, so each test
// can check them separately.
struct Received {
    QStringList status;             // payloads on .../status in order
    // A multiset keeps a sample that was seen twice, so the first test's exact comparison catches
    // repeats, while the second test turns it into a set and ignores them.
    std::multiset<qint64> samples;  // "sample" of every reading
    QList<QJsonObject> readings;
};

// Each captured line is a topic, a blank and the payload, as in "test/airvantis/room 1_a/status
// offline"; lines that match neither level are skipped.
Received Parse(const QStringList& lines) {
    Received r;
    for (const QString& line : lines) {
        // Topics may hold blanks; the payloads follow the last level.
        const qsizetype status = line.indexOf("/status ");
        const qsizetype reading = line.indexOf("/reading ");
        if (status >= 0) {
            // Eight is the length of "/status ", so for "test/airvantis/room 1_a/status offline"
            // the payload taken is "offline".
            r.status << line.mid(status + 8);
        } else if (reading >= 0) {
            // Nine is the length of "/reading "; a payload that is not a JSON object yields an
            // empty object here.
            const QJsonObject o = QJsonDocument::fromJson(line.mid(reading + 9).toUtf8()).object();
            r.readings << o;
            // A reading without a "sample" field is counted as -1, which matches no expected
            // sample number.
            r.samples.insert(o.value("sample").toInteger(-1));
        }
    }
    return r;
}

// Sets only the port, the meter and a prefix covered by the subscribers' "test/airvantis/..."
// filters; the host and every other setting keep their defaults.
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
    // In the topic the slash in the meter becomes an underscore, while the blank stays.
    EXPECT_EQ(exporter.ReadingTopic(), "test/airvantis/room 1_a/reading");
    exporter.Start();
    // Readings are offered only after the exporter has announced itself online on the broker.
    ASSERT_TRUE(WaitFor([&] { return Parse(sub.Lines()).status.contains("online"); }, 10000))
        << sub.Lines().join('\n').toStdString() << broker.Output().toStdString();

    for (std::uint64_t n = 1; n <= 5; ++n) exporter.Offer(SampleNumber(n, "room 1/a"));
    ASSERT_TRUE(WaitFor([&] { return Parse(sub.Lines()).readings.size() >= 5; }, 10000));
    const Received r = Parse(sub.Lines());
    EXPECT_EQ(r.samples, (std::multiset<qint64>{1, 2, 3, 4, 5}));
    // The payload keeps the meter as given, slash included, unlike the topic.
    EXPECT_EQ(r.readings[0].value("meter").toString(), "room 1/a");
    EXPECT_DOUBLE_EQ(r.readings[0].value("temperature_c").toDouble(), 23.4);
    // Indexing by position assumes the five readings arrive in the order they were offered.
    EXPECT_EQ(r.readings[4].value("record").toInteger(), 5);
    // The subscriber may see a message before the exporter counts it as delivered, so the count is
    // awaited on its own.
    ASSERT_TRUE(WaitFor([&] { return exporter.Stats().delivered == 5; }, 5000));
    EXPECT_EQ(exporter.Stats().dropped, 0u);
    EXPECT_EQ(exporter.Stats().queued, 0u);

    exporter.Finish(3000);
    ASSERT_TRUE(WaitFor([&] { return Parse(sub.Lines()).status.endsWith("offline"); }, 5000))
        << sub.Lines().join('\n').toStdString();

    // The status is retained: a newcomer learns it at once.
    Subscriber late;
    // Because this subscriber starts only after the exporter has finished, it can get the status
    // only from the broker's retained copy.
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
    // A capacity of 5 and retries between 100 and 400 ms keep the outage short and the overflow
    // easy to count.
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
    // Losing the broker must raise exactly one problem signal.
    ASSERT_TRUE(WaitFor([&] { return !exporter.Connected(); }, 5000));
    EXPECT_EQ(problems.count(), 1);

    // Eight samples while the broker is away: each is taken at once; the
    // queue keeps the newest five.
    QElapsedTimer offering;
    offering.start();
    for (std::uint64_t n = 4; n <= 11; ++n) exporter.Offer(SampleNumber(n, "COM3"));
    // Taking under 1000 ms for eight offers shows that Offer returns without waiting for the
    // absent broker.
    EXPECT_LT(offering.elapsed(), 1000);
    // Samples 4 to 11 go into a queue of five, so the oldest three (4, 5 and 6) are dropped and 7
    // to 11 stay queued.
    EXPECT_EQ(exporter.Stats().dropped, 3u);
    EXPECT_EQ(exporter.Stats().queued, 5u);

    ASSERT_TRUE(broker.Start(&error)) << error.toStdString();
    // The three samples delivered before the outage plus the five that were queued give 8.
    ASSERT_TRUE(WaitFor([&] { return exporter.Stats().delivered == 8; }, 15000))
        << exporter.Stats().delivered;
    ASSERT_TRUE(WaitFor([&] { return Parse(sub.Lines()).samples.count(11) > 0; }, 15000))
        << sub.Lines().join('\n').toStdString() << broker.Output().toStdString();
    const Received r = Parse(sub.Lines());
    // A sample received more than once still passes, because only distinct numbers are compared.
    const std::set<qint64> distinct(r.samples.begin(), r.samples.end());
    EXPECT_EQ(distinct, (std::set<qint64>{1, 2, 3, 7, 8, 9, 10, 11}));
    const ExportStats s = exporter.Stats();
    EXPECT_EQ(s.offered, 11u);
    // Every offered sample ends up either delivered or dropped: 8 plus 3 is 11.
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
    // A 50 ms first retry keeps a failed try on one address from long delaying the try on the
    // other.
    limits.retryFirstMs = 50;
    MqttExporter exporter(settings, limits);
    exporter.Start();
    // Because it is offered before any connection exists, the sample must wait in the queue until
    // the name is looked up and a connection is made.
    exporter.Offer(SampleNumber(1, "COM5"));
    ASSERT_TRUE(WaitFor([&] { return exporter.Stats().delivered == 1; }, 10000))
        << broker.Output().toStdString();
}

TEST(MqttExport, NoBrokerAtAllNeverHoldsUpTheCaller) {
    ExportLimits limits;
    limits.queueCapacity = 4;
    limits.retryFirstMs = 50;
    limits.retryMaxMs = 100;
    // Nothing listens on this free loopback port, so the first connect fails and raises a problem.
    const quint16 port = airv::testing::FreeLoopbackPort();
    MqttExporter exporter(SettingsFor(port, "COM4"), limits);
    QSignalSpy problems(&exporter, &Exporter::problem);
    exporter.Start();
    // The signal may already have fired inside Start, so the count is checked before waiting.
    ASSERT_TRUE(problems.count() > 0 || problems.wait(5000));
    // From here on every retry reaches a listener that hangs up at once, so
    // each sample is offered only after a retry has run in between.
    QTcpServer hangsUp;
    // Listening on the same port turns each later retry into an accepted connection, which is
    // counted in tries.
    ASSERT_TRUE(hangsUp.listen(QHostAddress::LocalHost, port));
    int tries = 0;
    QObject::connect(&hangsUp, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* client = hangsUp.nextPendingConnection()) {
            client->abort();
            client->deleteLater();
            ++tries;
        }
    });
    for (std::uint64_t n = 1; n <= 10; ++n) {
        exporter.Offer(SampleNumber(n, "COM4"));
        const int before = tries;
        // Waiting for a new try after each offer lets retries run between offers, so the counts
        // below do not rest on timing alone.
        ASSERT_TRUE(WaitFor([&] { return tries > before; }, 5000)) << "no retry after sample " << n;
    }
    const ExportStats s = exporter.Stats();
    EXPECT_EQ(s.delivered, 0u);
    // Ten samples go into a queue of four, so six are dropped and four are left.
    EXPECT_EQ(s.dropped, 6u);
    EXPECT_EQ(s.queued, 4u);
    EXPECT_FALSE(s.connected);
    exporter.Finish(200);
    // Finishing while still unconnected drops the four queued samples as well, so all ten end up
    // dropped.
    EXPECT_EQ(exporter.Stats().dropped, 10u);
    EXPECT_EQ(problems.count(), 1);  // said once, not once per retry
}

}  // namespace
}  // namespace airv::net

namespace airv::net {
namespace {

// A broker that takes no anonymous client and, on a second listener, speaks
// TLS and wants a client certificate its CA signed.
class SecuredBroker : public ::testing::Test {
  protected:
    // The certificates go into the temporary directory, and the broker requires a login and gets a
    // TLS listener that asks for a client certificate; the subscriber logs in on the plain port
    // and watches every topic.
    void SetUp() override {
        QString error;
        ASSERT_TRUE(airv::testing::MakeCertificates(dir_.path(), &certs_, &error))
            << error.toStdString();
        broker_.RequireLogin("recorder", "pw with spaces");
        broker_.AddTlsListener(certs_, true);
        ASSERT_TRUE(broker_.Start(&error)) << error.toStdString();
        sub_.SetLogin("recorder", "pw with spaces");
        ASSERT_TRUE(sub_.Start(broker_.Port(), "#", &error)) << error.toStdString();
    }
    MqttSettings Secured(const std::string& meter) const {
        MqttSettings s = SettingsFor(broker_.TlsPort(), meter);
        // Connecting by name lets the certificate's host name be checked.
        s.host = "localhost";  // the certificate's name is checked
        s.username = "recorder";
        s.password = "pw with spaces";
        s.tls = true;
        s.caFile = certs_.ca;
        s.certFile = certs_.clientCert;
        s.keyFile = certs_.clientKey;
        return s;
    }
    // Because it is declared first, the directory holding the certificates is destroyed last,
    // after the broker and the subscriber.
    QTemporaryDir dir_;
    airv::testing::TestCertificates certs_;
    MosquittoBroker broker_;
    Subscriber sub_;
};

TEST_F(SecuredBroker, LogsInOverTlsWithAClientCertificate) {
    MqttExporter exporter(Secured("COM7"));
    exporter.Start();
    for (std::uint64_t n = 1; n <= 3; ++n) exporter.Offer(SampleNumber(n, "COM7"));
    ASSERT_TRUE(WaitFor([&] { return exporter.Stats().delivered == 3; }, 15000))
        << broker_.Output().toStdString();
    ASSERT_TRUE(WaitFor([&] { return Parse(sub_.Lines()).readings.size() >= 3; }, 10000));
    EXPECT_EQ(Parse(sub_.Lines()).samples, (std::multiset<qint64>{1, 2, 3}));
    EXPECT_TRUE(exporter.Stats().connected);
    // A positive time shows that a success was recorded.
    EXPECT_GT(exporter.Stats().lastSuccessUnixMs, 0);
    exporter.Finish(3000);
}

TEST_F(SecuredBroker, TheBrokersReasonForARefusalIsTold) {
    struct Case {
        const char* name;
        // Alters the secured settings so that the broker refuses the login.
        std::function<void(MqttSettings&)> change;
        const char* saying;
    };
    const Case cases[] = {
        {"wrong password", [](MqttSettings& s) { s.password = "wrong"; }, "not authorised"},
        {"no login",
         [](MqttSettings& s) {
             s.username.clear();
             s.password.clear();
         },
         "not authorised"},
    };
    for (const Case& c : cases) {
        MqttSettings settings = Secured("COM8");
        c.change(settings);
        ExportLimits limits;
        limits.retryFirstMs = 100;
        MqttExporter exporter(settings, limits);
        QSignalSpy problems(&exporter, &Exporter::problem);
        exporter.Start();
        ASSERT_TRUE(problems.count() > 0 || problems.wait(10000)) << c.name;
        // The first argument of the first problem signal is the message text.
        const QString said = problems.first().first().toString();
        EXPECT_TRUE(said.contains(c.saying)) << c.name << ": " << said.toStdString();
        // The message must not describe a refused login as a lost connection.
        EXPECT_FALSE(said.contains("lost")) << c.name << ": " << said.toStdString();
        // The first case sets the password to "wrong", so this checks that the message does not
        // carry the password.
        EXPECT_FALSE(said.contains("wrong")) << "the password in a message";
        EXPECT_FALSE(exporter.Stats().connected);
        exporter.Finish(200);
    }
}

TEST_F(SecuredBroker, DiscoveryEntriesArePublishedAndRemoved) {
    MqttSettings settings = Secured("room 7");
    settings.discoveryPrefix = "homeassistant";
    settings.version = "9.9";
    {
        MqttExporter exporter(settings);
        exporter.Start();
        // Five discovery lines are awaited, one for each config entry.
        ASSERT_TRUE(WaitFor(
            [&] { return sub_.Lines().filter(QRegularExpression("^homeassistant/")).size() >= 5; },
            15000))
            << sub_.Lines().join('\n').toStdString();
        exporter.Finish(3000);
    }
    QStringList configs = sub_.Lines().filter(QRegularExpression("^homeassistant/"));
    ASSERT_EQ(configs.size(), 5) << configs.join('\n').toStdString();
    const qsizetype blank = configs[0].indexOf(' ');
    // In the entry's topic the meter "room 7" becomes "room_7_" followed by lowercase letters and
    // digits.
    EXPECT_TRUE(QRegularExpression("^homeassistant/sensor/room_7_[0-9a-z]+/co2_ppm/config$")
                    .match(configs[0].left(blank))
                    .hasMatch())
        << configs[0].toStdString();
    const QJsonObject co2 = QJsonDocument::fromJson(configs[0].mid(blank + 1).toUtf8()).object();
    const QStringList keys = co2.keys();
    // QJsonObject lists its keys in sorted order, so this compares the exact set of keys.
    EXPECT_EQ(keys,
              (QStringList{"availability_topic", "device", "device_class", "name",
                           "payload_available", "payload_not_available", "state_class",
                           "state_topic", "unique_id", "unit_of_measurement", "value_template"}));
    // Unlike the discovery topic, the state and availability topics keep the blank in the meter
    // name.
    EXPECT_EQ(co2.value("state_topic").toString(), "test/airvantis/room 7/reading");
    EXPECT_EQ(co2.value("availability_topic").toString(), "test/airvantis/room 7/status");
    EXPECT_EQ(co2.value("device_class").toString(), "carbon_dioxide");
    EXPECT_EQ(co2.value("device").toObject().value("name").toString(), "room 7");
    // The value template reads the field of the reading's JSON.
    EXPECT_EQ(co2.value("value_template").toString(), "{{ value_json.co2_ppm }}");

    // A fresh exporter that is never started does the removal.
    MqttExporter remover(settings);
    QString why;
    ASSERT_TRUE(remover.RemoveDiscovery(10000, &why)) << why.toStdString();
    // Each entry and the retained status are cleared by an empty message.
    ASSERT_TRUE(WaitFor(
        [&] { return sub_.Lines().filter(QRegularExpression("^homeassistant/")).size() >= 10; },
        10000))
        << sub_.Lines().join('\n').toStdString();
    // The first five lines are the configs; every later line must hold no JSON object.
    configs = sub_.Lines().filter(QRegularExpression("^homeassistant/"));
    for (qsizetype i = 5; i < configs.size(); ++i)
        EXPECT_FALSE(configs[i].contains('{')) << configs[i].toStdString();
}

}  // namespace
}  // namespace airv::net
