#include "support/real_servers.h"

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

namespace airv::testing {

QString FindProgram(const QString& name) {
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/local/sbin", "/sbin"});
    return path;
}

quint16 FreeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

bool WaitFor(const std::function<bool()>& condition, int ms) {
    return QTest::qWaitFor(condition, ms);
}

ServerProcess::ServerProcess() {
    process_.setProcessChannelMode(QProcess::MergedChannels);
}

ServerProcess::~ServerProcess() {
    Stop();
}

bool ServerProcess::Start(QString* error) {
    const QString program = Program();
    if (program.isEmpty()) {
        *error = "program not found (see scripts/install-deps.sh)";
        return false;
    }
    if (!dir_.isValid()) {
        *error = "no temporary folder";
        return false;
    }
    if (port_ == 0) port_ = FreeLoopbackPort();
    process_.start(program, Arguments());
    if (!process_.waitForStarted(10000)) {
        *error = program + ": " + process_.errorString();
        return false;
    }
    if (!WaitFor([&] { return !Running() || Ready(); }, 30000) || !Running()) {
        *error = program + " did not come up: " + QString::fromLocal8Bit(Output().right(2000));
        Stop();
        return false;
    }
    return true;
}

void ServerProcess::Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
    Output();
}

namespace {

bool PortAnswers(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

void WriteFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text);
}

}  // namespace

QString MosquittoBroker::Program() const {
    return FindProgram("mosquitto");
}

QStringList MosquittoBroker::Arguments() {
    // Persistence keeps the subscriber's session (and the queued messages)
    // across a restart of the broker.
    const QString conf = dir_.filePath("mosquitto.conf");
    WriteFile(conf, QStringLiteral("listener %1 127.0.0.1\n"
                                   "allow_anonymous true\n"
                                   "persistence true\n"
                                   "persistence_location %2/\n"
                                   "autosave_interval 1\n"
                                   "log_dest stdout\n"
                                   // Started as root it would switch to its own
                                   // user, who cannot write the temporary folder.
                                   "%3")
                        .arg(port_)
                        .arg(dir_.path())
                        .arg(::geteuid() == 0 ? "user root\n" : "")
                        .toUtf8());
    return {"-c", conf};
}

bool MosquittoBroker::Ready() {
    return PortAnswers(port_);
}

QString InfluxServer::Program() const {
    return FindProgram("influxd");
}

QStringList InfluxServer::Arguments() {
    if (rpcPort_ == 0) rpcPort_ = FreeLoopbackPort();
    const QString conf = dir_.filePath("influxdb.conf");
    const QString d = dir_.path();
    WriteFile(conf, QStringLiteral("reporting-disabled = true\n"
                                   "bind-address = \"127.0.0.1:%1\"\n"
                                   "[meta]\n  dir = \"%2/meta\"\n"
                                   "[data]\n  dir = \"%2/data\"\n  wal-dir = \"%2/wal\"\n"
                                   "  query-log-enabled = false\n"
                                   "[http]\n  enabled = true\n  bind-address = \"127.0.0.1:%3\"\n"
                                   "  log-enabled = false\n"
                                   "[monitor]\n  store-enabled = false\n"
                                   "[continuous_queries]\n  enabled = false\n"
                                   "[subscriber]\n  enabled = false\n")
                        .arg(rpcPort_)
                        .arg(d)
                        .arg(port_)
                        .toUtf8());
    return {"run", "-config", conf};
}

namespace {

// A bounded synchronous HTTP exchange for the tests.
QByteArray Fetch(const QUrl& url, const QByteArray& postBody, int* status) {
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply* reply =
        postBody.isNull() ? manager.get(request) : manager.post(request, postBody);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->isFinished() ? reply->readAll() : QByteArray();
    reply->abort();
    delete reply;
    return body;
}

}  // namespace

bool InfluxServer::Ready() {
    int status = 0;
    Fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/ping").arg(port_)), QByteArray(), &status);
    return status == 204;
}

QJsonDocument InfluxServer::Query(const QString& database, const QString& statement) {
    QUrl url(QStringLiteral("http://127.0.0.1:%1/query").arg(port_));
    QUrlQuery q;
    q.addQueryItem("db", database);
    q.addQueryItem("q", statement);
    url.setQuery(q);
    int status = 0;
    const QByteArray body = Fetch(url, QByteArray(), &status);
    return status == 200 ? QJsonDocument::fromJson(body) : QJsonDocument();
}

bool InfluxServer::CreateDatabase(const QString& name) {
    QUrl url(QStringLiteral("http://127.0.0.1:%1/query").arg(port_));
    QUrlQuery q;
    q.addQueryItem("q", "CREATE DATABASE \"" + name + "\"");
    url.setQuery(q);
    int status = 0;
    Fetch(url, QByteArray(""), &status);
    return status == 200;
}

int InfluxServer::Write(const QString& database, const QByteArray& lines) {
    QUrl url(QStringLiteral("http://127.0.0.1:%1/write").arg(port_));
    QUrlQuery q;
    q.addQueryItem("db", database);
    url.setQuery(q);
    int status = 0;
    Fetch(url, lines, &status);
    return status;
}

Subscriber::~Subscriber() {
    Stop();
}

bool Subscriber::Start(quint16 brokerPort, const QString& topic, QString* error) {
    const QString program = FindProgram("mosquitto_sub");
    if (program.isEmpty()) {
        *error = "mosquitto_sub not found (see scripts/install-deps.sh)";
        return false;
    }
    static int serial = 0;
    const QString id =
        QStringLiteral("airv-test-sub-%1-%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
        pending_ += process_.readAllStandardOutput();
        qsizetype nl;
        while ((nl = pending_.indexOf('\n')) >= 0) {
            lines_ << QString::fromUtf8(pending_.left(nl));
            pending_.remove(0, nl + 1);
        }
    });
    process_.start(program, {"-h", "127.0.0.1", "-p", QString::number(brokerPort), "-t", topic,
                             "-v", "-q", "1", "-c", "-i", id});
    if (!process_.waitForStarted(10000)) {
        *error = program + ": " + process_.errorString();
        return false;
    }
    return true;
}

QStringList Subscriber::Lines() {
    return lines_;
}

void Subscriber::Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
}

}  // namespace airv::testing
