/*
 * Starts real server programs for tests and talks to them over loopback. ServerProcess::Start asks
 * the subclass for its program and arguments, picks a loopback port once, and polls the subclass's
 * Ready() until the server answers or the process exits; Stop asks the process to end and then
 * kills it. MosquittoBroker and InfluxServer write their configuration into the temporary folder
 * each time Arguments() runs, so RequireLogin, AddTlsListener and EnableAuth only take effect when
 * called before Start. MakeCertificates drives the openssl program to make a CA and two leaves it
 * signs, and Subscriber runs mosquitto_sub and splits its output into lines.
 */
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
    // PATH is searched first; the sbin folders are tried only when PATH has no such program.
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {"/usr/sbin", "/usr/local/sbin", "/sbin"});
    return path;
}

quint16 FreeLoopbackPort() {
    QTcpServer probe;
    // Port 0 lets the system choose a free port; the probe stops listening when it goes out of
    // scope, so another program could take the port before the server binds it. Returns 0 when no
    // port could be had.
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
    // The port is chosen only on the first start, so a Start() after Stop() listens on the same
    // port and clients can find the restarted server.
    if (port_ == 0) port_ = FreeLoopbackPort();
    // Arguments() runs at every start, so the configuration files are rewritten with the current
    // settings each time.
    process_.start(program, Arguments());
    if (!process_.waitForStarted(10000)) {
        *error = program + ": " + process_.errorString();
        return false;
    }
    // The condition also ends the wait when the process dies, and the second Running() check tells
    // a crash from readiness: a server that exits at once makes WaitFor true but Running() false,
    // so the error carries the last 2000 bytes of its merged output.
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
    // Collects whatever output is left into output_, so Output() still shows the log after the
    // process has ended.
    Output();
}

namespace {

bool PortAnswers(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // A connection within 200 ms counts as the port answering; the socket closes when it goes out
    // of scope.
    return socket.waitForConnected(200);
}

void WriteFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    // The file is truncated so each call replaces the old content; a file that cannot be opened is
    // left as it is, with no error.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text);
}

}  // namespace

bool MakeCertificates(const QString& folder, TestCertificates* out, QString* error) {
    const QString openssl = FindProgram("openssl");
    if (openssl.isEmpty()) {
        *error = "openssl not found (see scripts/install-deps.sh)";
        return false;
    }
    const QDir dir(folder);
    // Runs one openssl command in `folder`; a nonzero exit or more than 60 s stops the chain and
    // puts the command line and its output into *error.
    const auto run = [&](const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(folder);
        p.start(openssl, args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            *error = "openssl " + args.join(' ') + ": " + QString::fromLocal8Bit(p.readAll());
            return false;
        }
        return true;
    };
    out->ca = dir.filePath("ca.crt");
    out->caKey = dir.filePath("ca.key");
    // A self-signed CA with an unencrypted key (-nodes), valid for two days.
    if (!run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", out->caKey, "-out",
              out->ca, "-days", "2", "-subj", "/CN=airvantis test CA"}))
        return false;
    // Makes a key and a request for CN=name, writes the extensions to name.ext, then has the CA
    // sign the request; -CAcreateserial makes the serial file in the folder on first use.
    const auto leaf = [&](const QString& name, const QString& extensions, QString* cert,
                          QString* key) {
        *cert = dir.filePath(name + ".crt");
        *key = dir.filePath(name + ".key");
        const QString csr = dir.filePath(name + ".csr");
        const QString ext = dir.filePath(name + ".ext");
        WriteFile(ext, extensions.toUtf8());
        return run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", *key, "-out", csr, "-subj",
                    "/CN=" + name}) &&
               run({"x509", "-req", "-in", csr, "-CA", out->ca, "-CAkey", out->caKey,
                    "-CAcreateserial", "-out", *cert, "-days", "2", "-extfile", ext});
    };
    return leaf("localhost",
                "subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                "extendedKeyUsage=serverAuth\n",
                &out->serverCert, &out->serverKey) &&
           leaf("client", "basicConstraints=CA:FALSE\nextendedKeyUsage=clientAuth\n",
                &out->clientCert, &out->clientKey);
}

void MosquittoBroker::RequireLogin(const QString& user, const QString& password) {
    // Setting passwordFile_ is what makes Arguments() turn anonymous clients off; the file starts
    // empty and mosquitto_passwd -b adds the user to it.
    passwordFile_ = dir_.filePath("passwords");
    WriteFile(passwordFile_, {});
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(FindProgram("mosquitto_passwd"), {"-b", passwordFile_, user, password});
    p.waitForFinished(30000);
}

void MosquittoBroker::AddTlsListener(const TestCertificates& c, bool requireClientCertificate) {
    // The TLS port is chosen here rather than at Start, and the listener text is kept for
    // Arguments() to append; a second call replaces the first listener.
    tlsPort_ = FreeLoopbackPort();
    tlsListener_ =
        QStringLiteral(
            "listener %1 127.0.0.1\ncafile %2\ncertfile %3\nkeyfile %4\n"
            "require_certificate %5\n")
            .arg(tlsPort_)
            .arg(c.ca, c.serverCert, c.serverKey, requireClientCertificate ? "true" : "false");
}

QString MosquittoBroker::Program() const {
    return FindProgram("mosquitto");
}

QStringList MosquittoBroker::Arguments() {
    // Persistence keeps the subscriber's session (and the queued messages)
    // across a restart of the broker.
    const QString conf = dir_.filePath("mosquitto.conf");
    const QString login =
        passwordFile_.isEmpty()
            ? QStringLiteral("allow_anonymous true\n")
            : QStringLiteral("allow_anonymous false\npassword_file %1\n").arg(passwordFile_);
    // per_listener_settings false makes the login rules hold for the TLS listener too, and the
    // persistence files live in dir_, which lasts as long as this object and so survives a
    // restart.
    WriteFile(conf, (QStringLiteral("per_listener_settings false\n") + login +
                     QStringLiteral("listener %1 127.0.0.1\n"
                                    "persistence true\n"
                                    "persistence_location %2/\n"
                                    "autosave_interval 1\n"
                                    "log_dest stdout\n"
                                    // Started as root it would switch to its own
                                    // user, who cannot write the temporary folder.
                                    "%3")
                         .arg(port_)
                         .arg(dir_.path())
                         .arg(::geteuid() == 0 ? "user root\n" : "") +
                     tlsListener_)
                        .toUtf8());
    return {"-c", conf};
}

bool MosquittoBroker::Ready() {
    // The broker counts as ready as soon as its plain port accepts a connection.
    return PortAnswers(port_);
}

QString InfluxServer::Program() const {
    return FindProgram("influxd");
}

QStringList InfluxServer::Arguments() {
    // Like port_, the RPC port is chosen once and kept across restarts; HTTP goes on port_, and
    // auth-enabled follows whether EnableAuth gave a user.
    if (rpcPort_ == 0) rpcPort_ = FreeLoopbackPort();
    const QString conf = dir_.filePath("influxdb.conf");
    const QString d = dir_.path();
    WriteFile(conf, QStringLiteral("reporting-disabled = true\n"
                                   "bind-address = \"127.0.0.1:%1\"\n"
                                   "[meta]\n  dir = \"%2/meta\"\n"
                                   "[data]\n  dir = \"%2/data\"\n  wal-dir = \"%2/wal\"\n"
                                   "  query-log-enabled = false\n"
                                   "[http]\n  enabled = true\n  bind-address = \"127.0.0.1:%3\"\n"
                                   "  auth-enabled = %4\n"
                                   "  log-enabled = false\n"
                                   "[monitor]\n  store-enabled = false\n"
                                   "[continuous_queries]\n  enabled = false\n"
                                   "[subscriber]\n  enabled = false\n")
                        .arg(rpcPort_)
                        .arg(d)
                        .arg(port_)
                        .arg(user_.isEmpty() ? "false" : "true")
                        .toUtf8());
    return {"run", "-config", conf};
}

namespace {

// A bounded synchronous HTTP exchange for the tests.
QByteArray Fetch(const QUrl& url, const QByteArray& postBody, int* status,
                 const QByteArray& authorization = {}) {
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    if (!authorization.isEmpty()) request.setRawHeader("Authorization", authorization);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // A null postBody means GET; an empty but non-null body such as QByteArray("") means a POST
    // with nothing in it, which the CREATE statements use.
    QNetworkReply* reply =
        postBody.isNull() ? manager.get(request) : manager.post(request, postBody);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The timer bounds the wait to 10 s; if it fires first the status reads 0 and the body stays
    // empty.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->isFinished() ? reply->readAll() : QByteArray();
    // Aborting first stops a request still in flight before the reply is deleted.
    reply->abort();
    delete reply;
    return body;
}

}  // namespace

void InfluxServer::EnableAuth(const QString& user, const QString& password) {
    user_ = user;
    password_ = password;
}

QByteArray InfluxServer::Fetch(QUrl url, const QByteArray& postBody, int* status) {
    // A Basic header is sent only when EnableAuth gave a user; for user "u" and password "p" it is
    // "Basic dTpw", the Base64 of "u:p".
    const QByteArray authorization =
        user_.isEmpty() ? QByteArray() : "Basic " + (user_ + ':' + password_).toUtf8().toBase64();
    return airv::testing::Fetch(url, postBody, status, authorization);
}

bool InfluxServer::Ready() {
    int status = 0;
    airv::testing::Fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/ping").arg(port_)), QByteArray(),
                         &status);
    // A /ping answer of 204 means the HTTP side is up.
    if (status != 204) return false;
    if (user_.isEmpty() || adminMade_) return true;
    // The first user of a server with authentication on may be made without
    // logging in, and must be an administrator.
    QUrl url(QStringLiteral("http://127.0.0.1:%1/query").arg(port_));
    QUrlQuery q;
    q.addQueryItem("q", QStringLiteral("CREATE USER \"%1\" WITH PASSWORD '%2' WITH ALL PRIVILEGES")
                            .arg(user_, password_));
    url.setQuery(q);
    airv::testing::Fetch(url, QByteArray(""), &status);
    // adminMade_ stays true across Stop() and Start(), so the administrator, already stored in the
    // kept data folder, is not created twice; until creation answers 200, Ready() stays false and
    // Start() keeps polling.
    adminMade_ = status == 200;
    return adminMade_;
}

QJsonDocument InfluxServer::Query(const QString& database, const QString& statement) {
    QUrl url(QStringLiteral("http://127.0.0.1:%1/query").arg(port_));
    QUrlQuery q;
    q.addQueryItem("db", database);
    q.addQueryItem("q", statement);
    url.setQuery(q);
    int status = 0;
    // Goes through the member Fetch, so it logs in when authentication is on; any status but 200
    // gives a null document.
    const QByteArray body = Fetch(url, QByteArray(), &status);
    return status == 200 ? QJsonDocument::fromJson(body) : QJsonDocument();
}

bool InfluxServer::CreateDatabase(const QString& name) {
    QUrl url(QStringLiteral("http://127.0.0.1:%1/query").arg(port_));
    QUrlQuery q;
    q.addQueryItem("q", "CREATE DATABASE \"" + name + "\"");
    url.setQuery(q);
    int status = 0;
    // Sent as a POST with an empty body, logged in when authentication is on; only a 200 counts as
    // success.
    Fetch(url, QByteArray(""), &status);
    return status == 200;
}

int InfluxServer::Write(const QString& database, const QByteArray& lines) {
    QUrl url(QStringLiteral("http://127.0.0.1:%1/write").arg(port_));
    QUrlQuery q;
    q.addQueryItem("db", database);
    url.setQuery(q);
    int status = 0;
    // The lines are the POST body; the status is returned as it came, 0 after a timeout.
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
    // Output arrives in arbitrary chunks, so pending_ holds a partial line until its newline
    // comes: chunks "a/t 1\na/t" and " 2\n" give "a/t 1" and then "a/t 2".
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
        pending_ += process_.readAllStandardOutput();
        qsizetype nl;
        while ((nl = pending_.indexOf('\n')) >= 0) {
            lines_ << QString::fromUtf8(pending_.left(nl));
            pending_.remove(0, nl + 1);
        }
    });
    // -v prints the topic before each payload, -q 1 subscribes with QoS 1, and -c keeps the
    // session across reconnects.
    QStringList args = {"-h", "127.0.0.1", "-p", QString::number(brokerPort),
                        "-t", topic,       "-v", "-q",
                        "1",  "-c",        "-i", id};
    if (!user_.isEmpty()) args += {"-u", user_, "-P", password_};
    process_.start(program, args);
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
    // Asks the process to end, kills it after 5 s, then waits up to 5 s more.
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
}

}  // namespace airv::testing
