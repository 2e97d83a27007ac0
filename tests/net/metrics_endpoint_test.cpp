// MetricsEndpoint over real HTTP, checked by promtool.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "net/metrics_endpoint.h"
#include "net/net_test_support.h"
#include "support/real_servers.h"

namespace airv::net {
namespace {

using airv::testing::FindProgram;

struct Answer {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

Answer Get(quint16 port, const QString& path) {
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(
        QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    a.body = reply->readAll();
    delete reply;
    return a;
}

// promtool's verdict on an exposition text: exit code and what it said.
std::pair<int, QByteArray> PromtoolCheck(const QByteArray& text) {
    const QString promtool = FindProgram("promtool");
    if (promtool.isEmpty()) return {-1, "promtool not found (see scripts/install-deps.sh)"};
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(promtool, {"check", "metrics"});
    if (!p.waitForStarted(10000)) return {-1, p.errorString().toUtf8()};
    p.write(text);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitCode(), p.readAll()};
}

class Endpoint : public ::testing::Test {
  protected:
    void SetUp() override {
        endpoint_ = std::make_unique<MetricsEndpoint>([this] { return std::vector{state_}; });
        QString error;
        ASSERT_TRUE(endpoint_->Listen(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        ASSERT_NE(endpoint_->Port(), 0);
    }
    exports::MeterMetrics state_;
    std::unique_ptr<MetricsEndpoint> endpoint_;
};

TEST_F(Endpoint, ServesTheCurrentStateThatPromtoolAccepts) {
    struct Case {
        const char* name;
        bool withSample;
        std::array<std::string, 8> cells;
        bool answering;
    };
    const Case cases[] = {
        {"before the first sample", false, {}, false},
        {"typical", true, {"612", "23.4", "12.1", "16.3", "49.5", "74.1", "53.8", "61.3"}, true},
        {"marks and commas",
         true,
         {"OL", "-1,5", "----", "----", "49,5", "-OL", "----", "----"},
         false},
    };
    for (const auto& c : cases) {
        state_ = {};
        state_.meter = "room \"7\"\\b";
        if (c.withSample) {
            state_.last = testing::SampleNumber(4);
            state_.last->cells = c.cells;
        }
        state_.samples = 4;
        state_.recordsWritten = 3;
        state_.answering = c.answering;
        state_.exports = {{"influxdb", 0}, {"mqtt", 2}};
        const Answer a = Get(endpoint_->Port(), "/metrics");
        ASSERT_EQ(a.status, 200) << c.name;
        EXPECT_EQ(a.contentType, "text/plain; version=0.0.4; charset=utf-8") << c.name;
        EXPECT_TRUE(a.body.contains(
            QByteArray("airvantis_meter_answering{meter=\"room \\\"7\\\"\\\\b\"} ") +
            (c.answering ? "1" : "0")))
            << c.name << a.body.toStdString();
        EXPECT_TRUE(
            a.body.contains("airvantis_records_written_total{meter=\"room \\\"7\\\"\\\\b\"} 3\n"))
            << c.name;
        EXPECT_EQ(a.body.contains("airvantis_co2_ppm{"), c.withSample && c.cells[0] == "612")
            << c.name;
        const auto [code, said] = PromtoolCheck(a.body);
        EXPECT_EQ(code, 0) << c.name << ": " << said.toStdString() << "\n" << a.body.toStdString();
        EXPECT_TRUE(said.trimmed().isEmpty()) << c.name << ": " << said.toStdString();
    }
    EXPECT_EQ(endpoint_->Scrapes(), 3u);
}

TEST_F(Endpoint, OtherPathsAreNotFound) {
    EXPECT_EQ(Get(endpoint_->Port(), "/").status, 404);
    EXPECT_EQ(Get(endpoint_->Port(), "/metricsx").status, 404);
}

TEST_F(Endpoint, AStalledScraperDoesNotStopTheNextOne) {
    // One client sends half a request and then nothing; another leaves at once.
    QTcpSocket stalled;
    stalled.connectToHost(QHostAddress::LocalHost, endpoint_->Port());
    ASSERT_TRUE(stalled.waitForConnected(5000));
    stalled.write("GET /metr");
    stalled.flush();
    {
        QTcpSocket gone;
        gone.connectToHost(QHostAddress::LocalHost, endpoint_->Port());
        ASSERT_TRUE(gone.waitForConnected(5000));
        gone.write("GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n");
        gone.flush();
        gone.abort();
    }
    state_.meter = "COM1";
    const Answer a = Get(endpoint_->Port(), "/metrics");
    EXPECT_EQ(a.status, 200);
    EXPECT_TRUE(a.body.contains("airvantis_meter_answering{meter=\"COM1\"} 0"));
}

TEST(MetricsListen, ABusyPortIsRefusedWithTheReason) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    MetricsEndpoint endpoint([] { return std::vector<exports::MeterMetrics>{}; });
    QString error;
    EXPECT_FALSE(endpoint.Listen(QHostAddress::LocalHost, holder.serverPort(), &error));
    EXPECT_TRUE(error.contains(QString::number(holder.serverPort()))) << error.toStdString();
    EXPECT_TRUE(error.contains("in use", Qt::CaseInsensitive)) << error.toStdString();
}

}  // namespace
}  // namespace airv::net
