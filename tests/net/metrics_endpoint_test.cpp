// MetricsEndpoint over real HTTP, checked by promtool.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <crypt.h>
#include "net/metrics_endpoint.h"
#include "net/net_test_support.h"
#include "support/real_servers.h"

namespace airv::net {
namespace {

using airv::testing::FindProgram;

// status stays 0 when no HTTP answer came, since toInt of an absent attribute gives 0.
struct Answer {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

// A local event loop runs until the reply finishes or 10 s pass; the endpoint lives in this
// thread, so only this loop lets it answer.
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
    // The reply is deleted even after a timeout, and the fields read from it then describe an
    // unfinished request.
    delete reply;
    return a;
}

// promtool's verdict on an exposition text: exit code and what it said.
std::pair<int, QByteArray> PromtoolCheck(const QByteArray& text) {
    const QString promtool = FindProgram("promtool");
    // Without promtool the check returns -1 and the hint, so the caller's expectation of exit code
    // 0 fails and shows the reason.
    if (promtool.isEmpty()) return {-1, "promtool not found (see scripts/install-deps.sh)"};
    QProcess p;
    // Merged channels put promtool's warnings into the same text the caller requires to be empty.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(promtool, {"check", "metrics"});
    if (!p.waitForStarted(10000)) return {-1, p.errorString().toUtf8()};
    p.write(text);
    // Closing stdin gives promtool end of input; without it, promtool would wait for more text
    // until the 30 s limit.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitCode(), p.readAll()};
}

// An endpoint on a free loopback port that serves `state_`.
class EndpointFixture : public ::testing::Test {
  protected:
    // The provider copies state_ on every scrape, so a test can change state_ between requests and
    // the next answer shows the change.
    void Serve(EndpointLimits limits) {
        endpoint_ =
            std::make_unique<MetricsEndpoint>([this] { return std::vector{state_}; }, limits);
        QString error;
        // Port 0 asks for a free port; Port() then reports it, and 0 there would mean nothing is
        // listening.
        ASSERT_TRUE(endpoint_->Listen(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        ASSERT_NE(endpoint_->Port(), 0);
    }
    exports::MeterMetrics state_;
    std::unique_ptr<MetricsEndpoint> endpoint_;
};

class Endpoint : public EndpointFixture {
  protected:
    // ASSERT_NO_FATAL_FAILURE stops the test when an assertion inside Serve fails, since that
    // failure only returns from Serve.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Serve({})); }
};

TEST_F(Endpoint, ServesTheCurrentStateThatPromtoolAccepts) {
    struct Case {
        const char* name;
        bool withSample;
        std::array<std::string_view, 8> cells;
        bool answering;
    };
    // Per case: whether a sample exists, its eight cells in record order, and whether the meter
    // answers.
    const Case cases[] = {
        {"before the first sample", false, {}, false},
        {"typical", true, {"612", "23.4", "12.1", "16.3", "49.5", "74.1", "53.8", "61.3"}, true},
        {"marks", true, {"OL", "-1.5", "----", "----", "49.5", "-OL", "----", "----"}, false},
    };
    for (const auto& c : cases) {
        state_ = {};
        // A quote and a backslash in the meter name check label escaping: the exposition must show
        // them as \" and \\.
        state_.meter = "room \"7\"\\b";
        if (c.withSample) {
            state_.last = testing::SampleNumber(4);
            state_.last->readings = airv::testing::RecordReadings(c.cells);
        }
        state_.samples = 4;
        state_.recordsWritten = 3;
        state_.answering = c.answering;
        state_.exports = {{"influxdb", 0}, {"mqtt", 2}};
        const Answer a = Get(endpoint_->Port(), "/metrics");
        ASSERT_EQ(a.status, 200) << c.name;
        EXPECT_EQ(a.contentType, "text/plain; version=0.0.4; charset=utf-8") << c.name;
        // After C++ unescaping, the expected label is meter="room \"7\"\\b".
        EXPECT_TRUE(a.body.contains(
            QByteArray("airvantis_meter_answering{meter=\"room \\\"7\\\"\\\\b\"} ") +
            (c.answering ? "1" : "0")))
            << c.name << a.body.toStdString();
        EXPECT_TRUE(
            a.body.contains("airvantis_records_written_total{meter=\"room \\\"7\\\"\\\\b\"} 3\n"))
            << c.name;
        // A CO2 line appears only when there is a sample whose first cell is not "----"; OL still
        // produces one, valued +Inf.
        EXPECT_EQ(a.body.contains("airvantis_co2_ppm{"), c.withSample && c.cells[0] != "----")
            << c.name;
        // Over range is infinite, not absent: an alert on a high value holds.
        if (c.withSample && c.cells[0] == "OL") {
            EXPECT_TRUE(a.body.contains("airvantis_co2_ppm{meter=\"room \\\"7\\\"\\\\b\"} +Inf\n"))
                << a.body.toStdString();
        }
        const auto [code, said] = PromtoolCheck(a.body);
        EXPECT_EQ(code, 0) << c.name << ": " << said.toStdString() << "\n" << a.body.toStdString();
        // promtool must also print nothing, so warnings fail the case as well as errors.
        EXPECT_TRUE(said.trimmed().isEmpty()) << c.name << ": " << said.toStdString();
    }
    // Three cases, one scrape each.
    EXPECT_EQ(endpoint_->Scrapes(), 3u);
}

// One exchange over a raw socket: what the server sent until it closed or
// `ms` passed.
QByteArray Exchange(quint16 port, const QByteArray& request, int ms = 5000) {
    // A failed connect returns text that no status-line check accepts, so the caller's check fails
    // with it.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(5000)) return "no connection";
    s.write(request);
    QByteArray got;
    airv::testing::WaitFor(
        [&] {
            got += s.readAll();
            return s.state() == QAbstractSocket::UnconnectedState;
        },
        ms);
    // The final readAll picks up bytes that arrived together with the close.
    return got + s.readAll();
}

TEST_F(Endpoint, MethodsAndPaths) {
    struct Case {
        QByteArray request;
        QByteArray statusLine;
        QByteArray alsoHas;
        bool bodyExpected;
    };
    // Unknown paths, /metrics with a suffix included, get 404; methods other than GET and HEAD get
    // 405 with an Allow header; HEAD gets the GET head without a body; an unsupported version gets
    // 505 and a request line without one gets 400.
    const Case cases[] = {
        {"GET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 Not Found", "",
         true},
        {"GET /metricsx HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 Not Found",
         "", true},
        {"POST /metrics HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\n\r\nabc",
         "HTTP/1.1 405 Method Not Allowed", "\r\nAllow: GET, HEAD\r\n", true},
        {"DELETE /metrics HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 405 Method Not Allowed", "\r\nAllow: GET, HEAD\r\n", true},
        {"HEAD /metrics HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 200 OK",
         "text/plain; version=0.0.4", false},
        {"GET /metrics HTTP/2.0\r\n\r\n", "HTTP/1.1 505 ", "", true},
        {"GET /metrics\r\n\r\n", "HTTP/1.1 400 Bad Request", "", true},
    };
    for (const Case& c : cases) {
        const QByteArray answer = Exchange(endpoint_->Port(), c.request);
        // The 505 status line ends after the code, so any reason phrase passes; the two startsWith
        // forms accept both a full and a partial status line.
        EXPECT_TRUE(answer.startsWith(c.statusLine + "\r\n") || answer.startsWith(c.statusLine))
            << c.request.toStdString() << " -> " << answer.left(200).toStdString();
        EXPECT_TRUE(answer.contains(c.alsoHas)) << answer.toStdString();
        const qsizetype headEnd = answer.indexOf("\r\n\r\n");
        ASSERT_GE(headEnd, 0) << answer.toStdString();
        // A body exists when bytes follow the blank line after the head; HEAD must send none.
        EXPECT_EQ(answer.size() > headEnd + 4, c.bodyExpected) << c.request.toStdString();
    }
    // Every connection ends once its client has closed.
    EXPECT_TRUE(airv::testing::WaitFor([&] { return endpoint_->OpenConnections() == 0; }, 5000));
}

// One client stays connected with half a request line and another sends a request and aborts
// before the answer; a third client must still be served, so neither may hold the endpoint up.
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
    // state_ is set after Serve and still shows in the answer, because the provider reads it at
    // scrape time.
    state_.meter = "COM1";
    const Answer a = Get(endpoint_->Port(), "/metrics");
    EXPECT_EQ(a.status, 200);
    EXPECT_TRUE(a.body.contains("airvantis_meter_answering{meter=\"COM1\"} 0"));
}

// An endpoint with small limits, so that tests reach them quickly.
class LimitedEndpoint : public EndpointFixture {
  protected:
    // A 256-byte request line, 2048 header bytes, 20 headers, 1.5 s timeouts, 4 connections and 64
    // KiB of unsent answers keep every limit within quick reach.
    void SetUp() override {
        limits_.http.maxRequestLine = 256;
        limits_.http.maxHeaderBytes = 2048;
        limits_.http.maxHeaderCount = 20;
        limits_.headerTimeoutMs = 1500;
        limits_.idleTimeoutMs = 1500;
        limits_.writeTimeoutMs = 1500;
        limits_.maxConnections = 4;
        limits_.maxUnsentBytes = 64 * 1024;
        state_.meter = "COM1";
        state_.last = testing::SampleNumber(1);
        ASSERT_NO_FATAL_FAILURE(Serve(limits_));
    }
    EndpointLimits limits_;
};

TEST_F(LimitedEndpoint, EndlessHeadsAreRefusedAtTheirLimit) {
    struct Case {
        const char* name;
        QByteArray start;
        QByteArray repeat;
        QByteArray status;
    };
    // A request line beyond 256 bytes must get 414; header lines beyond 20 in number or 2048 bytes
    // must get 431, whether many short ones or a single long one.
    const Case cases[] = {
        {"endless request line", "GET /", QByteArray(1000, 'a'), "414"},
        {"endless header lines", "GET /metrics HTTP/1.1\r\n", "X-A: b\r\n", "431"},
        {"one endless header", "GET /metrics HTTP/1.1\r\nX: ", QByteArray(1000, 'b'), "431"},
    };
    for (const Case& c : cases) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, endpoint_->Port());
        ASSERT_TRUE(s.waitForConnected(5000));
        s.write(c.start);
        QByteArray got;
        qint64 sent = c.start.size();
        // Keeps sending until the server answers and closes, at most 4 MB.
        airv::testing::WaitFor(
            [&] {
                // Writing only while connected and while under 64 KiB is waiting to go out stops
                // the client from queueing megabytes the server will never read; the
                // 4,000,000-byte cap ends the case if the server never refuses.
                if (s.state() == QAbstractSocket::ConnectedState && sent < 4'000'000 &&
                    s.bytesToWrite() < 65536) {
                    s.write(c.repeat);
                    sent += c.repeat.size();
                }
                got += s.readAll();
                return s.state() == QAbstractSocket::UnconnectedState;
            },
            10000);
        got += s.readAll();
        EXPECT_TRUE(got.startsWith("HTTP/1.1 " + c.status)) << c.name << ": " << got.toStdString();
        EXPECT_TRUE(got.contains("Connection: close")) << c.name;
        EXPECT_EQ(s.state(), QAbstractSocket::UnconnectedState) << c.name << " still open";
        EXPECT_LT(sent, 4'000'000) << c.name << ": never refused";
    }
    // Each of the three refused heads counts as one bad request.
    EXPECT_EQ(endpoint_->Counters().badRequests, 3u);
}

TEST_F(LimitedEndpoint, AClientThatDoesNotReadIsDropped) {
    // Pipelined scrapes whose answers are never read: the answers pile up in
    // the server up to the limit, then the client is dropped.
    QTcpSocket s;
    // With a 1-byte read buffer the socket stops taking data, so the answers back up in the kernel
    // and then in the server.
    s.setReadBufferSize(1);  // this client reads next to nothing
    s.connectToHost(QHostAddress::LocalHost, endpoint_->Port());
    ASSERT_TRUE(s.waitForConnected(5000));
    const QByteArray request = "GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n";
    qint64 sent = 0;
    const bool dropped = airv::testing::WaitFor(
        [&] {
            if (s.state() == QAbstractSocket::ConnectedState && s.bytesToWrite() < 65536 &&
                sent < 200'000'000) {
                QByteArray burst;
                // Each burst pipelines 100 requests, and each is answered with a whole exposition,
                // so unsent answers grow far faster than the requests.
                for (int i = 0; i < 100; ++i) burst += request;
                s.write(burst);
                sent += burst.size();
            }
            // The test takes a rise in slowReaders as the sign that the server dropped this
            // client.
            return endpoint_->Counters().slowReaders > 0;
        },
        30000);
    EXPECT_TRUE(dropped) << "sent " << sent << " bytes, still connected";
    EXPECT_TRUE(airv::testing::WaitFor([&] { return endpoint_->OpenConnections() == 0; }, 5000));
    // Meanwhile and afterwards, a normal scrape is served.
    const QByteArray answer = Exchange(
        endpoint_->Port(), "GET /metrics HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK")) << answer.left(100).toStdString();
}

TEST_F(LimitedEndpoint, ConnectionsBeyondTheLimitAndIdleOnesAreClosed) {
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    // Seven connections against a limit of 4: the 3 above it must be refused at once.
    for (int i = 0; i < limits_.maxConnections + 3; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(QHostAddress::LocalHost, endpoint_->Port());
        ASSERT_TRUE(s->waitForConnected(5000));
        idle.push_back(std::move(s));
    }
    // The three over the limit are closed at once; the others when their
    // first request does not come in time.
    ASSERT_TRUE(airv::testing::WaitFor(
        [&] { return endpoint_->Counters().refusedConnections == 3; }, 5000));
    // The 4 accepted connections stay open until their 1.5 s header timeout.
    EXPECT_EQ(endpoint_->OpenConnections(), limits_.maxConnections);
    ASSERT_TRUE(airv::testing::WaitFor([&] { return endpoint_->OpenConnections() == 0; }, 10000));
    EXPECT_TRUE(airv::testing::WaitFor(
        [&] {
            for (auto& s : idle)
                if (s->state() != QAbstractSocket::UnconnectedState) return false;
            return true;
        },
        5000));
    // Each of the 4 accepted connections ends as one timeout.
    EXPECT_EQ(endpoint_->Counters().timeouts, static_cast<std::uint64_t>(limits_.maxConnections));

    // A kept-alive connection is closed after its idle time.
    QTcpSocket kept;
    kept.connectToHost(QHostAddress::LocalHost, endpoint_->Port());
    ASSERT_TRUE(kept.waitForConnected(5000));
    // Without Connection: close the connection is kept alive after the answer, which leaves the
    // idle timeout to close it.
    kept.write("GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n");
    QByteArray got;
    ASSERT_TRUE(airv::testing::WaitFor(
        [&] {
            got += kept.readAll();
            // A line of the exposition in the received text shows that the answer came.
            return got.contains("airvantis_build_info");
        },
        5000));
    EXPECT_TRUE(airv::testing::WaitFor(
        [&] { return kept.state() == QAbstractSocket::UnconnectedState; }, 10000));
}

// curl, run while this process's event loop serves: exit code and output
// (with -w, the status code last).
std::pair<int, QByteArray> Curl(const QStringList& args) {
    const QString curl = FindProgram("curl");
    if (curl.isEmpty()) return {-1, "curl not found (see scripts/install-deps.sh)"};
    QProcess p;
    p.start(curl, QStringList{"-sS", "--max-time", "20", "-w", "\n%{http_code}"} + args);
    airv::testing::WaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000);
    return {p.exitCode(), p.readAllStandardOutput() + p.readAllStandardError()};
}

QByteArray BcryptHash(const QByteArray& password) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    // The $2b$ prefix with cost 5 selects bcrypt at a low cost, which keeps hashing quick in
    // tests; on failure an empty hash comes back and the prefix check below fails.
    if (!crypt_gensalt_rn("$2b$", 5, nullptr, 0, salt, sizeof salt)) return {};
    crypt_data data{};
    const char* hash = crypt_rn(password.constData(), salt, &data, sizeof data);
    return hash ? QByteArray(hash) : QByteArray();
}

TEST(MetricsSecurity, TlsAndBasicAuthFromAWebConfigFile) {
    QTemporaryDir dir;
    airv::testing::TestCertificates certs;
    QString error;
    ASSERT_TRUE(airv::testing::MakeCertificates(dir.path(), &certs, &error)) << error.toStdString();
    // The password contains a colon: the user and password in basic auth are split at the first
    // colon, so the rest must stay part of the password.
    const QByteArray hash = BcryptHash("s3cret:with colon");
    ASSERT_TRUE(hash.startsWith("$2b$05$")) << hash.toStdString();
    struct Variant {
        const char* name;
        bool clientCertificates;
    };
    // Both variants make the same checks; mutual TLS adds a required client certificate signed by
    // ca.crt.
    for (const Variant v : {Variant{"server TLS", false}, Variant{"mutual TLS", true}}) {
        // Paths relative to the file, as Prometheus exporters read them.
        QByteArray config =
            "tls_server_config:\n  cert_file: localhost.crt\n"
            "  key_file: localhost.key\n";
        if (v.clientCertificates)
            config += "  client_auth_type: RequireAndVerifyClientCert\n  client_ca_file: ca.crt\n";
        // The hash is quoted so that its $ signs are read as plain text in the YAML.
        config += "basic_auth_users:\n  prometheus: '" + hash + "'\n";
        const QString configPath = dir.filePath("web.yml");
        QFile f(configPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(config);
        f.close();
        auto security = LoadWebConfig(configPath, &error);
        ASSERT_TRUE(security) << error.toStdString();
        exports::MeterMetrics state;
        state.meter = "COM1";
        MetricsEndpoint endpoint([&] { return std::vector{state}; });
        endpoint.SetSecurity(*security);
        ASSERT_TRUE(endpoint.Listen(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        const QString url = QStringLiteral("https://localhost:%1/metrics").arg(endpoint.Port());
        QStringList tls = {"--cacert", certs.ca};
        if (v.clientCertificates) tls += {"--cert", certs.clientCert, "--key", certs.clientKey};

        // The -u value splits at its first colon into user prometheus and the rest as the
        // password.
        auto [code, out] = Curl(tls + QStringList{"-u", "prometheus:s3cret:with colon", url});
        EXPECT_EQ(code, 0) << v.name << ": " << out.toStdString();
        EXPECT_TRUE(out.endsWith("\n200")) << v.name << ": " << out.toStdString();
        EXPECT_TRUE(out.contains("airvantis_meter_answering{meter=\"COM1\"} 0")) << v.name;
        // A wrong password, a wrong user and no credentials must each get 401.
        std::tie(code, out) = Curl(tls + QStringList{"-u", "prometheus:wrong", url});
        EXPECT_TRUE(out.endsWith("\n401")) << v.name << ": " << out.toStdString();
        std::tie(code, out) = Curl(tls + QStringList{"-u", "grafana:s3cret:with colon", url});
        EXPECT_TRUE(out.endsWith("\n401")) << v.name << ": " << out.toStdString();
        std::tie(code, out) = Curl(tls + QStringList{url});
        EXPECT_TRUE(out.endsWith("\n401")) << v.name << ": " << out.toStdString();
        // Not in the clear.
        std::tie(code, out) =
            Curl({"-u", "prometheus:s3cret:with colon",
                  QStringLiteral("http://127.0.0.1:%1/metrics").arg(endpoint.Port())});
        // Plain HTTP sent to the TLS port must not get a 200.
        EXPECT_FALSE(out.endsWith("\n200")) << v.name << ": " << out.toStdString();
        if (v.clientCertificates) {
            // Without the client's certificate the handshake fails.
            std::tie(code, out) =
                Curl({"--cacert", certs.ca, "-u", "prometheus:s3cret:with colon", url});
            // In mutual TLS, curl without a client certificate must fail the handshake and exit
            // with a nonzero code.
            EXPECT_NE(code, 0) << v.name << ": " << out.toStdString();
            EXPECT_FALSE(out.endsWith("\n200")) << v.name;
        }
        // At least three unauthorized answers, one for each 401 case above.
        EXPECT_GE(endpoint.Counters().unauthorized, 3u) << v.name;
    }
}

TEST(MetricsSecurity, AWebConfigThatCannotBeHonouredIsRefused) {
    QTemporaryDir dir;
    const auto write = [&](const QByteArray& text) {
        QFile f(dir.filePath("web.yml"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        return f.fileName();
    };
    struct Case {
        QByteArray text;
        const char* saying;
    };
    // A missing certificate file is named in the error, the client_auth_type RequestClientCert is
    // refused as not supported, and a user whose password is not a hash is refused with its line
    // number, 2.
    const Case cases[] = {
        {"tls_server_config:\n  cert_file: missing.crt\n  key_file: missing.key\n", "missing.crt"},
        {"tls_server_config:\n  cert_file: a\n  key_file: b\n  client_auth_type: "
         "RequestClientCert\n",
         "not supported"},
        {"basic_auth_users:\n  a: plain\n", "line 2"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(LoadWebConfig(write(c.text), &error)) << c.text.toStdString();
        EXPECT_TRUE(error.contains(c.saying)) << error.toStdString();
    }
    QString error;
    // A config file that does not exist is refused with its name in the message.
    EXPECT_FALSE(LoadWebConfig(dir.filePath("none.yml"), &error));
    EXPECT_TRUE(error.contains("none.yml")) << error.toStdString();
}

TEST(MetricsListen, ABusyPortIsRefusedWithTheReason) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    // The provider returns no meters; the test only needs Listen to fail.
    MetricsEndpoint endpoint([] { return std::vector<exports::MeterMetrics>{}; });
    QString error;
    // The holder keeps the port on the same loopback address, so Listen must fail and report the
    // port number and that it is in use.
    EXPECT_FALSE(endpoint.Listen(QHostAddress::LocalHost, holder.serverPort(), &error));
    EXPECT_TRUE(error.contains(QString::number(holder.serverPort()))) << error.toStdString();
    EXPECT_TRUE(error.contains("in use", Qt::CaseInsensitive)) << error.toStdString();
}

}  // namespace
}  // namespace airv::net
