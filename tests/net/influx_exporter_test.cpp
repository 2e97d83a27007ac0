// InfluxExporter against a real influxd (1.x); the points are read back with
// InfluxQL over HTTP.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <set>

#include "net/influx_exporter.h"
#include "net/net_test_support.h"
#include "support/real_servers.h"

namespace airv::net {
namespace {

using airv::testing::InfluxServer;
using airv::testing::WaitFor;
using testing::SampleNumber;

// The rows of the first series of a query answer, as column -> value maps.
QList<QJsonObject> Rows(const QJsonDocument& answer) {
    // An InfluxQL answer nests results[0].series[0] with a columns array and a values array of
    // rows; each row's cells are paired with the column names by position.
    QList<QJsonObject> rows;
    const QJsonArray series =
        answer.object()["results"].toArray().at(0).toObject()["series"].toArray();
    // A query that matched no points has no series, so an empty list comes back instead of
    // indexing into nothing.
    if (series.isEmpty()) return rows;
    const QJsonArray columns = series.at(0).toObject()["columns"].toArray();
    for (const QJsonValue& v : series.at(0).toObject()["values"].toArray()) {
        QJsonObject row;
        const QJsonArray cells = v.toArray();
        for (qsizetype i = 0; i < columns.size(); ++i) row[columns[i].toString()] = cells[i];
        rows << row;
    }
    return rows;
}

// Only the sample field is read, into a set, so the comparisons below ignore row order.
std::set<qint64> SampleNumbers(InfluxServer& server, const QString& db) {
    std::set<qint64> out;
    for (const QJsonObject& row : Rows(server.Query(db, "SELECT sample FROM airvantis")))
        out.insert(row["sample"].toInteger());
    return out;
}

// The exporter is given plain HTTP on loopback at the port the test server picked.
QUrl Base(const InfluxServer& server) {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.Port()));
}

TEST(InfluxExport, PointsArriveWithTheirTagsAndWithoutMarks) {
    InfluxServer server;
    QString error;
    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    ASSERT_TRUE(server.CreateDatabase("air"));

    // The meter name contains a backslash, a space, a comma and an equals sign, each of which must
    // be escaped in a line-protocol tag value; reading it back unchanged shows that they were.
    const std::string meter = "lab\\2 east,x=y";
    InfluxExporter exporter(Base(server), "air");
    for (std::uint64_t n = 1; n <= 3; ++n) {
        exports::ExportSample s = SampleNumber(n, meter);
        // By the checks below, cell 1 is CO2, cell 2 is temperature in C, cell 6 is temperature in
        // F and cell 8 is wet bulb in F; sample 2 carries OL, -OL and "----" marks in them.
        if (n == 2)
            s.readings = airv::testing::RecordReadings(
                {"OL", "23.5", "----", "----", "49.5", "-OL", "----", "----"});
        exporter.Offer(s);
    }
    // On timeout the server's output is printed to show why no point arrived.
    ASSERT_TRUE(WaitFor([&] { return exporter.Stats().delivered == 3; }, 10000))
        << server.Output().toStdString();
    EXPECT_TRUE(exporter.Stats().connected);

    const QList<QJsonObject> rows = Rows(server.Query(
        "air", "SELECT co2_ppm, temperature_c, wet_bulb_f, sample, record, meter FROM airvantis"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]["meter"].toString(), QString::fromStdString(meter));
    EXPECT_EQ(rows[0]["time"].toString(), "2025-12-17T03:30:02Z");
    EXPECT_DOUBLE_EQ(rows[0]["co2_ppm"].toDouble(), 612);
    EXPECT_DOUBLE_EQ(rows[0]["wet_bulb_f"].toDouble(), 61.3);
    // For sample 2 the OL and "----" cells leave their fields out of the point, so InfluxQL
    // reports null in that row.
    EXPECT_TRUE(rows[1]["co2_ppm"].isNull());
    EXPECT_TRUE(rows[1]["wet_bulb_f"].isNull());
    EXPECT_DOUBLE_EQ(rows[1]["temperature_c"].toDouble(), 23.5);
    EXPECT_EQ(rows[2]["sample"].toInteger(), 3);
    EXPECT_EQ(rows[2]["record"].toInteger(), 3);
    // Over range reaches the database as fields of its own (it refuses an
    // infinite number), so an OL is not mistaken for no reading.
    const QList<QJsonObject> over = Rows(
        server.Query("air",
                     "SELECT co2_ppm_over_range, temperature_f_under_range, sample FROM airvantis "
                     "WHERE co2_ppm_over_range = true"));
    ASSERT_EQ(over.size(), 1);
    EXPECT_EQ(over[0]["sample"].toInteger(), 2);
    // The -OL in the F temperature cell appears as its own under-range field set to true.
    EXPECT_EQ(over[0]["temperature_f_under_range"], QJsonValue(true));
}

TEST(InfluxExport, LogsInWithAnAuthorizationHeader) {
    InfluxServer server;
    server.EnableAuth("admin", "s3cret pw");
    QString error;
    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    ASSERT_TRUE(server.CreateDatabase("air"));

    InfluxCredentials good;
    good.user = "admin";
    good.password = "s3cret pw";
    // The empty braces keep the default ExportLimits and only add credentials.
    InfluxExporter exporter(Base(server), "air", {}, good);
    // Nothing of the login is in the URL, which shows in messages.
    EXPECT_FALSE(exporter.WriteUrl().toString().contains("s3cret"));
    EXPECT_FALSE(exporter.WriteUrl().toString().contains("admin"));
    exporter.Offer(SampleNumber(1));
    ASSERT_TRUE(WaitFor([&] { return exporter.Stats().delivered == 1; }, 10000))
        << server.Output().toStdString();
    EXPECT_EQ(SampleNumbers(server, "air"), (std::set<qint64>{1}));

    InfluxCredentials bad = good;
    bad.password = "wrong";
    ExportLimits limits;
    // A first retry after 50 ms lets the 401 show up quickly.
    limits.retryFirstMs = 50;
    InfluxExporter refused(Base(server), "air", limits, bad);
    QSignalSpy problems(&refused, &Exporter::problem);
    refused.Offer(SampleNumber(2));
    // The count check accepts a problem that was emitted before wait() began.
    ASSERT_TRUE(problems.count() > 0 || problems.wait(10000));
    const QString said = problems.first().first().toString();
    EXPECT_TRUE(said.contains("401")) << said.toStdString();
    EXPECT_FALSE(said.contains("wrong")) << said.toStdString();
    // Kept for another try, not dropped: the password may be corrected.
    EXPECT_EQ(refused.Stats().dropped, 0u);
    EXPECT_EQ(refused.Stats().queued, 1u);
}

TEST(InfluxExport, ATokenTravelsInTheTokenScheme) {
    // InfluxDB 1.8 and 2.x read "Authorization: Token ..."; the Debian
    // influxd (1.6) does not, so a listening socket shows what is sent.
    QTcpServer listener;
    // Port 0 lets the system pick a free loopback port, which serverPort() then reports for the
    // exporter's URL.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    QByteArray request;
    QTcpSocket* peer = nullptr;
    QObject::connect(&listener, &QTcpServer::newConnection, [&] {
        peer = listener.nextPendingConnection();
        // Every readyRead appends what arrived; the head is complete once the blank line that ends
        // it, "\r\n\r\n", is in the buffer.
        QObject::connect(peer, &QTcpSocket::readyRead, [&] { request += peer->readAll(); });
    });
    InfluxCredentials token;
    token.token = "tok:en==";
    InfluxExporter exporter(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(listener.serverPort())),
                            "air", {}, token);
    exporter.Offer(SampleNumber(1));
    ASSERT_TRUE(WaitFor([&] { return request.contains("\r\n\r\n"); }, 10000));
    // The database and nanosecond precision travel in the query string of a POST to /write.
    EXPECT_TRUE(request.startsWith("POST /write?db=air&precision=ns HTTP/1.1\r\n"))
        << request.toStdString();
    // The token is sent unchanged after the word Token, colon and equals signs included.
    EXPECT_TRUE(request.contains("\r\nAuthorization: Token tok:en==\r\n")) << request.toStdString();
}

TEST(InfluxExport, MissingDatabaseIsRetriedNotDropped) {
    InfluxServer server;
    QString error;
    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    ExportLimits limits;
    limits.retryFirstMs = 100;
    limits.retryMaxMs = 200;
    // The database "later" does not exist yet, so the first writes get 404.
    InfluxExporter exporter(Base(server), "later", limits);
    QSignalSpy problems(&exporter, &Exporter::problem);
    QSignalSpy recovered(&exporter, &Exporter::recovered);
    exporter.Offer(SampleNumber(1));
    ASSERT_TRUE(problems.wait(10000));
    EXPECT_TRUE(problems.at(0).at(0).toString().contains("404"))
        << problems.at(0).at(0).toString().toStdString();
    // Sample 2 is offered while the database is still missing; both samples must be delivered once
    // it exists.
    exporter.Offer(SampleNumber(2));
    ASSERT_TRUE(server.CreateDatabase("later"));
    ASSERT_TRUE(WaitFor([&] { return exporter.Stats().delivered == 2; }, 10000));
    // recovered is emitted once, for the first successful write after the problem.
    EXPECT_EQ(recovered.count(), 1);
    EXPECT_EQ(exporter.Stats().dropped, 0u);
    EXPECT_EQ(SampleNumbers(server, "later"), (std::set<qint64>{1, 2}));
}

TEST(InfluxExport, PointsTheServerRefusesAreDroppedNotRetried) {
    InfluxServer server;
    QString error;
    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    ASSERT_TRUE(server.CreateDatabase("air"));
    // Someone else made co2_ppm an integer field in the same time range (field
    // types hold per shard): our float points conflict.
    ASSERT_EQ(server.Write("air", "airvantis,meter=COM1 co2_ppm=5i 1765942100000000000"), 204);
    ExportLimits limits;
    limits.retryFirstMs = 100;
    InfluxExporter exporter(Base(server), "air", limits);
    QSignalSpy problems(&exporter, &Exporter::problem);
    exporter.Offer(SampleNumber(1));
    ASSERT_TRUE(problems.wait(10000));
    EXPECT_TRUE(problems.at(0).at(0).toString().contains("400"))
        << problems.at(0).at(0).toString().toStdString();
    // A 400 drops the point without retrying, so it neither stays queued nor blocks the points
    // behind it.
    ASSERT_TRUE(WaitFor([&] { return exporter.Stats().dropped == 1; }, 5000));
    EXPECT_EQ(exporter.Stats().queued, 0u);
    EXPECT_EQ(exporter.Stats().delivered, 0u);
    // The queue is not stuck behind the refused point: a point without the
    // conflicting field goes through.
    exports::ExportSample fine = SampleNumber(2);
    // NoReading leaves co2_ppm out of point 2, so it has no field that conflicts with the integer
    // one.
    fine.readings.CO2Value = meter::ReadingValue::NoReading();
    exporter.Offer(fine);
    ASSERT_TRUE(WaitFor([&] { return exporter.Stats().delivered == 1; }, 10000));
    EXPECT_EQ(SampleNumbers(server, "air"), (std::set<qint64>{2}));
}

TEST(InfluxExport, ServerAwayAndBackLosesOnlyWhatTheQueueCouldNotHold) {
    InfluxServer server;
    QString error;
    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    ASSERT_TRUE(server.CreateDatabase("air"));
    ExportLimits limits;
    limits.queueCapacity = 5;
    limits.retryFirstMs = 100;
    limits.retryMaxMs = 500;
    InfluxExporter exporter(Base(server), "air", limits);
    QSignalSpy problems(&exporter, &Exporter::problem);
    for (std::uint64_t n = 1; n <= 2; ++n) exporter.Offer(SampleNumber(n));
    ASSERT_TRUE(WaitFor([&] { return exporter.Stats().delivered == 2; }, 10000));

    server.Stop();
    QElapsedTimer offering;
    offering.start();
    // With the server stopped and room for 5, offering samples 3 to 10 keeps 5 and drops 3; the
    // set read back below shows which: 3, 4 and 5, the oldest. Offering must not wait on the
    // network, hence the one-second limit.
    for (std::uint64_t n = 3; n <= 10; ++n) exporter.Offer(SampleNumber(n));
    EXPECT_LT(offering.elapsed(), 1000);
    ASSERT_TRUE(problems.wait(10000));
    // 8 offered into 5 places: 3 dropped, and still only the 2 delivered before the stop.
    EXPECT_EQ(exporter.Stats().dropped, 3u);
    EXPECT_EQ(exporter.Stats().delivered, 2u);

    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    // retryMaxMs of 500 caps the wait between retries, so delivery resumes soon after the server
    // is back.
    ASSERT_TRUE(WaitFor([&] { return exporter.Stats().delivered == 7; }, 20000))
        << exporter.Stats().delivered;
    EXPECT_EQ(SampleNumbers(server, "air"), (std::set<qint64>{1, 2, 6, 7, 8, 9, 10}));
    const ExportStats s = exporter.Stats();
    // Every offered sample ends either delivered or dropped: 7 + 3 = 10.
    EXPECT_EQ(s.delivered + s.dropped, s.offered);
    EXPECT_EQ(s.queued, 0u);
    // The whole outage yields one problem signal, however many retries failed.
    EXPECT_EQ(problems.count(), 1);
}

}  // namespace
}  // namespace airv::net
