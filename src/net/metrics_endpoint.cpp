/*
 * Serves the recorder's state as Prometheus text at /metrics over HTTP/1.1, optionally with TLS
 * and Basic authentication, and loads those settings from a web configuration file. Server passes
 * raw descriptors to Accept, which enforces the connection limit and keeps one Connection per
 * socket under a numeric id. readyRead drives Process, which feeds the parser and calls Answer for
 * each complete request. Answer serves cached password verdicts at once; otherwise it holds the
 * request while a one-thread pool runs crypt and OnPasswordChecked resumes the connection. Send
 * writes each answer and starts an orderly close where needed, while Sweep drops stalled, late,
 * idle or lingered connections every 500 ms. Every callback looks its connection up again by id,
 * because Drop may have erased it.
 */
#include "net/metrics_endpoint.h"

#include <crypt.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThreadPool>
#include <algorithm>

#include "export/web_config.h"

namespace airv::net {

namespace {

// Bounds both what Qt buffers from a client and what each read takes.
constexpr qint64 kReadChunk = 16 * 1024;
constexpr qsizetype kMaxConfigBytes = 1024 * 1024;
constexpr int kSweepIntervalMs = 500;
constexpr int kResumeAcceptMs = 500;
// Bounds the verdict cache; OnPasswordChecked clears it whole when full.
constexpr int kMaxCachedVerdicts = 256;
// After a last answer: how long and how much of the client's further input
// is read and thrown away, so that its unread bytes do not make the kernel
// reset the connection and destroy the answer before the client read it.
constexpr int kLingerMs = 2000;
constexpr qint64 kLingerBytes = 256 * 1024;

QByteArray ReadSmallFile(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return {};
    }
    // Reading one byte more than the limit tells a file of exactly 1 MiB, which is accepted, from
    // a larger one, which is refused.
    QByteArray bytes = f.read(kMaxConfigBytes + 1);
    if (bytes.size() > kMaxConfigBytes) {
        *error = QStringLiteral("%1 is too large").arg(path);
        return {};
    }
    // An empty file is reported through error, not through the return value, so callers test error
    // to detect failure.
    if (bytes.isEmpty()) *error = QStringLiteral("%1 is empty").arg(path);
    return bytes;
}

// Compares without stopping at the first difference, so the time taken says
// nothing about how much of a hash matched.
bool SameBytes(const QByteArray& a, const char* b) {
    const auto n = static_cast<qsizetype>(std::strlen(b));
    // Only a length difference returns early; equal lengths are always compared to the end.
    if (n != a.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < n; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool PasswordMatches(const QByteArray& password, const QByteArray& hash) {
    auto data = std::make_unique<crypt_data>();
    // The stored hash is passed as the setting, so crypt_rn takes the algorithm and salt from it;
    // a match yields the stored hash again.
    const char* out =
        crypt_rn(password.constData(), hash.constData(), data.get(), sizeof(crypt_data));
    return out != nullptr && SameBytes(hash, out);
}

}  // namespace

// Returns the users (and TLS settings, if any) from a web configuration file, or nullopt with a
// message in error. Relative file names are resolved against the configuration file's folder: with
// the file in /etc/a, "tls.crt" becomes /etc/a/tls.crt. Absolute names stay as they are.
std::optional<EndpointSecurity> LoadWebConfig(const QString& path, QString* error) {
    QString why;
    const QByteArray text = ReadSmallFile(path, &why);
    if (!why.isEmpty()) {
        *error = why;
        return std::nullopt;
    }
    std::string parseError;
    const auto config = exports::ParseWebConfig(text.toStdString(), &parseError);
    if (!config) {
        *error = QStringLiteral("%1: %2").arg(path, QString::fromStdString(parseError));
        return std::nullopt;
    }
    const QDir folder = QFileInfo(path).absoluteDir();
    const auto resolve = [&](const std::string& p) {
        return folder.absoluteFilePath(QString::fromStdString(p));
    };
    EndpointSecurity s;
    for (const auto& [user, hash] : config->basicAuthUsers)
        s.users.emplace_back(QByteArray::fromStdString(user), QByteArray::fromStdString(hash));
    // Without a TLS section the endpoint speaks plain HTTP, with Basic authentication when users
    // are listed.
    if (!config->tls) return s;

    if (!QSslSocket::supportsSsl()) {
        *error = QStringLiteral("%1 asks for TLS, but no TLS library can be loaded").arg(path);
        return std::nullopt;
    }
    const auto fail = [&](const QString& reason) {
        *error = QStringLiteral("%1: %2").arg(path, reason);
        return std::nullopt;
    };
    if (config->clientAuthType != "NoClientCert" &&
        config->clientAuthType != "RequireAndVerifyClientCert")
        return fail(QStringLiteral("client_auth_type %1 is not supported "
                                   "(NoClientCert or RequireAndVerifyClientCert)")
                        .arg(QString::fromStdString(config->clientAuthType)));
    if (!config->maxVersion.empty() && config->maxVersion != "TLS13")
        return fail(QStringLiteral("max_version other than TLS13 is not supported"));
    const QString certPath = resolve(config->certFile);
    const QByteArray certPem = ReadSmallFile(certPath, &why);
    if (!why.isEmpty()) return fail(why);
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certPem, QSsl::Pem);
    if (chain.isEmpty() || chain.first().isNull())
        return fail(QStringLiteral("no PEM certificate in %1").arg(certPath));
    const QString keyPath = resolve(config->keyFile);
    const QByteArray keyPem = ReadSmallFile(keyPath, &why);
    if (!why.isEmpty()) return fail(why);
    QSslKey key;
    // QSslKey needs the algorithm up front, so each one is tried in turn and the first that loads
    // wins; an encrypted key fails all three.
    for (QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        key = QSslKey(keyPem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull()) break;
    }
    if (key.isNull())
        return fail(QStringLiteral("no unencrypted PEM private key in %1").arg(keyPath));

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    // Any minimum other than TLS13, including an empty one, yields TLS 1.2 or later; TLS10 and
    // TLS11 are refused on the next line.
    tls.setProtocol(config->minVersion == "TLS13" ? QSsl::TlsV1_3OrLater : QSsl::TlsV1_2OrLater);
    if (config->minVersion == "TLS10" || config->minVersion == "TLS11")
        return fail(QStringLiteral("TLS before 1.2 is not offered"));
    // With client certificates, a peer must present one that the configured client CA file
    // verifies.
    if (config->clientAuthType == "RequireAndVerifyClientCert") {
        const QString caPath = resolve(config->clientCaFile);
        const QList<QSslCertificate> ca = QSslCertificate::fromPath(caPath, QSsl::Pem);
        if (ca.isEmpty()) return fail(QStringLiteral("no PEM certificate in %1").arg(caPath));
        tls.setCaCertificates(ca);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    } else {
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    }
    s.tls = tls;
    return s;
}

// Hands each accepted descriptor over before Qt makes a socket of it, so a
// connection over the limit costs a close() and nothing more.
class MetricsEndpoint::Server final : public QTcpServer {
  public:
    explicit Server(std::function<void(qintptr)> accept) : accept_(std::move(accept)) {}

  protected:
    // Runs before Qt wraps the descriptor in a socket, so Accept decides whether a socket is
    // created at all.
    void incomingConnection(qintptr descriptor) override { accept_(descriptor); }

  private:
    std::function<void(qintptr)> accept_;
};

struct MetricsEndpoint::Connection {
    quint64 id = 0;
    QTcpSocket* socket = nullptr;  // deleted later, as it may be the sender of a signal
    exports::HttpRequestParser parser;
    QByteArray pending;         // read, not yet taken by the parser
    qint64 headStartMs = -1;    // when the request (or the connection) began; -1 idle
    qint64 lastActivityMs = 0;  // the last byte read or written
    qint64 unsentSinceMs = -1;  // answers waiting since then; -1 none
    bool closing = false;       // answered with Connection: close
    bool halfClosed = false;    // our side is shut; the client's input is discarded
    qint64 closingSinceMs = -1;
    qint64 discarded = 0;
    bool waitingForPassword = false;
    bool rerunQueued = false;
    exports::HttpRequest held;  // the request waiting for its password check

    // For TLS this also counts ciphertext not yet written, so an answer stays unsent until its
    // encrypted bytes have left.
    qint64 Unsent() const {
        auto* ssl = qobject_cast<QSslSocket*>(socket);
        return socket->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0);
    }
};

// The one-thread pool runs password checks one after another off the event loop; their results
// come back as queued calls.
MetricsEndpoint::MetricsEndpoint(Snapshot snapshot, EndpointLimits limits, QObject* parent)
    : QObject(parent),
      snapshot_(std::move(snapshot)),
      limits_(limits),
      server_(std::make_unique<Server>([this](qintptr d) { Accept(d); })),
      checker_(std::make_unique<QThreadPool>()) {
    checker_->setMaxThreadCount(1);
    clock_.start();
    sweepTimer_.setInterval(kSweepIntervalMs);
    connect(&sweepTimer_, &QTimer::timeout, this, &MetricsEndpoint::Sweep);
    resumeTimer_.setSingleShot(true);
    connect(&resumeTimer_, &QTimer::timeout, this, [this] { server_->resumeAccepting(); });
    // Out of descriptors: Qt stops accepting (the listening socket would
    // otherwise wake the loop again and again); it starts again a little later.
    connect(server_.get(), &QTcpServer::acceptError, this,
            [this] { resumeTimer_.start(kResumeAcceptMs); });

    // The limit leaves room for the rest of the process's descriptors. For example, with a soft
    // limit of 1024, 64 reserved and a maximum of 512, the room is 960 and the limit is 512. A
    // soft limit of 50 with 64 reserved still allows 1 connection.
    struct rlimit files {};
    connectionLimit_ = limits_.maxConnections;
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        const auto room = static_cast<long long>(files.rlim_cur) - limits_.reservedDescriptors;
        connectionLimit_ = static_cast<int>(std::clamp<long long>(room, 1, limits_.maxConnections));
    }
}

MetricsEndpoint::~MetricsEndpoint() {
    // Waiting first means no check still running on the pool can post to this object after it is
    // gone.
    checker_->waitForDone();
    for (auto& [id, c] : connections_) {
        // Disconnecting first keeps abort's signals from calling Drop while connections_ is being
        // iterated.
        c->socket->disconnect(this);
        c->socket->abort();
        delete c->socket;
    }
}

void MetricsEndpoint::SetSecurity(EndpointSecurity security) {
    security_ = std::move(security);
}

bool MetricsEndpoint::Listen(const QHostAddress& address, quint16 port, QString* error) {
    if (!server_->listen(address, port)) {
        if (error)
            *error = QStringLiteral("cannot listen on %1:%2: %3")
                         .arg(address.toString())
                         .arg(port)
                         .arg(server_->errorString());
        return false;
    }
    // Asking the server gives the real port when port 0 let the system choose it.
    port_ = server_->serverPort();
    sweepTimer_.start();
    return true;
}

void MetricsEndpoint::Accept(qintptr descriptor) {
    // Over the limit the descriptor is closed at once and counted; no Qt socket is made.
    if (static_cast<int>(connections_.size()) >= connectionLimit_) {
        ::close(static_cast<int>(descriptor));
        ++counters_.refusedConnections;
        return;
    }
    // The socket type follows the security in force at accept time, so SetSecurity affects only
    // later connections.
    QTcpSocket* socket = security_.tls ? new QSslSocket : new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(static_cast<int>(descriptor));
        delete socket;
        return;
    }
    // Qt keeps no more than this of what the client sends: the rest waits in
    // the kernel until the parser has taken what came before.
    socket->setReadBufferSize(kReadChunk);
    auto c = std::make_unique<Connection>();
    c->id = nextId_++;
    c->socket = socket;
    c->parser = exports::HttpRequestParser(limits_.http);
    c->headStartMs = clock_.elapsed();  // the first request must come soon
    c->lastActivityMs = c->headStartMs;
    const quint64 id = c->id;
    // The lambdas capture the id, not the Connection, so a signal arriving after Drop finds
    // nothing and returns.
    connect(socket, &QTcpSocket::readyRead, this, [this, id] { OnReadable(id); });
    connect(socket, &QTcpSocket::disconnected, this, [this, id] { Drop(id); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, id] { Drop(id); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, id] { OnWritten(id); });
    if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
        ssl->setSslConfiguration(*security_.tls);
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, [this, id] { OnWritten(id); });
        ssl->startServerEncryption();
    }
    connections_.emplace(id, std::move(c));
}

void MetricsEndpoint::Drop(quint64 id) {
    const auto it = connections_.find(id);
    if (it == connections_.end()) return;
    QTcpSocket* socket = it->second->socket;
    // The entry is erased before abort, so signals abort raises find no connection. The socket is
    // deleted later because it may be the sender of the signal that led here.
    connections_.erase(it);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void MetricsEndpoint::OnReadable(quint64 id) {
    const auto it = connections_.find(id);
    if (it == connections_.end()) return;
    Connection& c = *it->second;
    // Cleared here so that Process may schedule a new pass if it hits the per-event limit again.
    c.rerunQueued = false;
    if (c.closing) {
        // While closing, input is skipped rather than parsed; more than kLingerBytes in total ends
        // the connection.
        c.discarded += c.socket->skip(kLingerBytes);
        if (c.discarded > kLingerBytes) Drop(id);
        return;
    }
    Process(c);
}

// The client took some of its answers: it is alive.
void MetricsEndpoint::OnWritten(quint64 id) {
    const auto it = connections_.find(id);
    if (it == connections_.end()) return;
    Connection& c = *it->second;
    c.lastActivityMs = clock_.elapsed();
    // unsentSinceMs restarts from now while bytes remain and returns to -1 once all are written.
    c.unsentSinceMs = c.Unsent() > 0 ? c.lastActivityMs : -1;
    if (c.closing) HalfClose(c);
}

// Our side ends once the last answer is handed to the kernel; the client may
// still send, and what it sends is read and dropped until it closes.
void MetricsEndpoint::HalfClose(Connection& c) {
    // Runs only once, and only after every byte of the last answer, encrypted ones included, has
    // been handed on.
    if (c.halfClosed || c.Unsent() > 0) return;
    c.halfClosed = true;
    // A TLS socket is ended through Qt, not by shutting the descriptor's write side beneath its
    // TLS layer.
    if (qobject_cast<QSslSocket*>(c.socket)) {
        c.socket->disconnectFromHost();
        return;
    }
    ::shutdown(static_cast<int>(c.socket->socketDescriptor()), SHUT_WR);
}

void MetricsEndpoint::Process(Connection& c) {
    const quint64 id = c.id;
    int handled = 0;
    while (!c.closing && !c.waitingForPassword) {
        if (c.pending.isEmpty()) {
            // A new chunk is read only once the parser has taken all of the previous one, which
            // keeps pending at no more than kReadChunk.
            c.pending = c.socket->read(kReadChunk);
            if (c.pending.isEmpty()) break;
            c.lastActivityMs = clock_.elapsed();
        }
        // The header timeout runs from the first byte of each new request, not from the end of the
        // previous answer.
        if (c.headStartMs < 0) c.headStartMs = clock_.elapsed();
        const std::size_t used = c.parser.Feed(
            std::string_view(c.pending.constData(), static_cast<std::size_t>(c.pending.size())));
        c.pending.remove(0, static_cast<qsizetype>(used));
        if (c.parser.GetState() == exports::HttpRequestParser::State::Failed) {
            ++counters_.badRequests;
            c.closing = true;
            Send(c, c.parser.FailureStatus(),
                 QByteArray::fromStdString(c.parser.FailureReason()) + '\n');
            return;
        }
        // An incomplete request goes round again, reading more input; with nothing more to read,
        // the loop ends until the next readyRead.
        if (c.parser.GetState() != exports::HttpRequestParser::State::Complete) continue;
        const exports::HttpRequest request = c.parser.Request();
        c.parser.Reset();
        c.headStartMs = -1;
        Answer(c, request);
        // Answer may have dropped the connection.
        if (connections_.find(id) == connections_.end()) return;
        // After maxRequestsPerEvent answers, the remaining pipelined requests wait for a
        // zero-delay timer, so one client cannot keep the event loop to itself.
        if (++handled >= limits_.maxRequestsPerEvent) {
            // Pipelined requests: the rest after the event loop had its turn.
            if (!c.rerunQueued) {
                c.rerunQueued = true;
                QTimer::singleShot(0, this, [this, id] { OnReadable(id); });
            }
            return;
        }
    }
}

void MetricsEndpoint::Answer(Connection& c, const exports::HttpRequest& request) {
    // A body is not read: the connection ends with this answer.
    if (request.hasBody || !request.keepAlive) c.closing = true;
    // Credentials are checked before the path, so every path needs authentication when users are
    // configured.
    if (!security_.users.empty()) {
        std::string user, password;
        if (!exports::ParseBasicCredentials(request.authorization, &user, &password)) {
            ++counters_.unauthorized;
            Send(c, 401, "Unauthorized\n", true, {"WWW-Authenticate: Basic realm=\"airvantis\""});
            return;
        }
        // The cache key is the user name, a zero byte and the SHA-256 of the password, so the
        // plain password never becomes a key.
        const QByteArray key = QByteArray::fromStdString(user) + '\0' +
                               QCryptographicHash::hash(QByteArray::fromStdString(password),
                                                        QCryptographicHash::Sha256);
        const auto verdict = checked_.constFind(key);
        if (verdict == checked_.constEnd()) {
            // The request is kept in the connection until the check completes, and
            // OnPasswordChecked answers it from there.
            c.held = request;
            CheckPassword(c, request);
            return;
        }
        if (!verdict.value()) {
            ++counters_.unauthorized;
            Send(c, 401, "Unauthorized\n", true, {"WWW-Authenticate: Basic realm=\"airvantis\""});
            return;
        }
    }
    if (request.path != "/metrics") {
        Send(c, 404, "Not Found\n");
        return;
    }
    const bool head = request.method == "HEAD";
    // HEAD gets the same headers as GET, including the full Content-Length, but no body.
    if (request.method != "GET" && !head) {
        Send(c, 405, "Method Not Allowed\n", true, {"Allow: GET, HEAD"});
        return;
    }
    ++counters_.scrapes;
    // The snapshot is taken afresh for every scrape.
    const std::string text = exports::PrometheusText(snapshot_(), version_);
    Send(c, 200, QByteArray::fromStdString(text), !head, {},
         QByteArray(exports::kPrometheusContentType.data(),
                    static_cast<qsizetype>(exports::kPrometheusContentType.size())));
}

void MetricsEndpoint::CheckPassword(Connection& c, const exports::HttpRequest& request) {
    // Over the limit the client gets a 503 and the connection closes, since the request has no
    // verdict to be answered with.
    if (pendingChecks_ >= limits_.maxPendingPasswordChecks) {
        c.closing = true;
        Send(c, 503, "Too many password checks under way\n", true, {"Retry-After: 1"});
        return;
    }
    std::string user, password;
    exports::ParseBasicCredentials(request.authorization, &user, &password);
    const QByteArray name = QByteArray::fromStdString(user);
    const auto known = std::find_if(security_.users.begin(), security_.users.end(),
                                    [&](const auto& u) { return u.first == name; });
    // An unknown user costs the same hashing as a known one, so the time of
    // the answer does not tell which names exist.
    const QByteArray hash =
        known != security_.users.end() ? known->second : security_.users.front().second;
    const bool isKnown = known != security_.users.end();
    const QByteArray key =
        QByteArray::fromStdString(user) + '\0' +
        QCryptographicHash::hash(QByteArray::fromStdString(password), QCryptographicHash::Sha256);
    c.waitingForPassword = true;
    ++pendingChecks_;
    const quint64 id = c.id;
    const QByteArray secret = QByteArray::fromStdString(password);
    checker_->start([this, id, key, secret, hash, isKnown] {
        // isKnown is tested after the hashing, so an unknown name still costs one full crypt_rn.
        const bool ok = PasswordMatches(secret, hash) && isKnown;
        // The result is posted back to the endpoint's own thread, where connections and the cache
        // are touched.
        QMetaObject::invokeMethod(
            this, [this, id, key, ok] { OnPasswordChecked(id, key, ok); }, Qt::QueuedConnection);
    });
}

void MetricsEndpoint::OnPasswordChecked(quint64 id, const QByteArray& cacheKey, bool ok) {
    --pendingChecks_;
    // The verdict is cached even when the connection has gone, so a repeat of the same credentials
    // needs no new check.
    if (checked_.size() >= kMaxCachedVerdicts) checked_.clear();
    checked_.insert(cacheKey, ok);
    const auto it = connections_.find(id);
    if (it == connections_.end()) return;
    Connection& c = *it->second;
    c.waitingForPassword = false;
    const exports::HttpRequest request = c.held;
    Answer(c, request);
    // Any pipelined input that arrived during the check is processed now, unless answering dropped
    // the connection.
    if (connections_.find(id) != connections_.end()) Process(c);
}

void MetricsEndpoint::Send(Connection& c, int status, const QByteArray& body, bool withBody,
                           const QList<QByteArray>& extraHeaders, const QByteArray& contentType) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' +
                     QByteArray::fromStdString(std::string(exports::HttpReason(status))) + "\r\n";
    out += "Content-Type: " +
           (contentType.isEmpty() ? QByteArray("text/plain; charset=utf-8") : contentType) + "\r\n";
    // Content-Length is always the body's size, even when withBody is false for HEAD.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (const QByteArray& h : extraHeaders) out += h + "\r\n";
    if (c.closing) out += "Connection: close\r\n";
    out += "\r\n";
    if (withBody) out += body;
    const quint64 id = c.id;
    // Set only when nothing was waiting, so it marks when the oldest unsent answer began to wait.
    if (c.Unsent() == 0) c.unsentSinceMs = clock_.elapsed();
    c.socket->write(out);
    // Checked after the write, so one answer alone can exceed maxUnsentBytes and end the
    // connection.
    if (c.Unsent() > limits_.maxUnsentBytes) {
        // Pipelined requests whose answers are not read: no more is kept.
        ++counters_.slowReaders;
        Drop(id);
        return;
    }
    if (c.closing) {
        // Input left over after a closing answer is thrown away, and the linger period starts.
        c.pending.clear();
        c.closingSinceMs = clock_.elapsed();
        c.socket->skip(kLingerBytes);
        HalfClose(c);
    }
}

void MetricsEndpoint::Sweep() {
    const qint64 now = clock_.elapsed();
    std::vector<quint64> late;
    // Ids are collected first, because Drop erases from connections_ and would break this loop.
    for (const auto& [id, c] : connections_) {
        // The write stall is measured from the last read or write, so a client that takes its
        // answers slowly but steadily is kept.
        const bool writeStalled = c->unsentSinceMs >= 0 && c->Unsent() > 0 &&
                                  now - c->lastActivityMs > limits_.writeTimeoutMs;
        // A pending password check or a closing connection does not count against the header
        // timeout.
        const bool headLate = c->headStartMs >= 0 && !c->waitingForPassword && !c->closing &&
                              now - c->headStartMs > limits_.headerTimeoutMs;
        const bool idle = c->headStartMs < 0 && c->Unsent() == 0 && !c->waitingForPassword &&
                          now - c->lastActivityMs > limits_.idleTimeoutMs;
        const bool lingered =
            c->closingSinceMs >= 0 && now - c->closingSinceMs > kLingerMs && c->Unsent() == 0;
        // A connection that lingered its full time is dropped without counting as a timeout.
        if (lingered) {
            late.push_back(id);
            continue;
        }
        if (writeStalled || headLate) ++counters_.timeouts;
        if (writeStalled || headLate || idle) late.push_back(id);
    }
    for (quint64 id : late) Drop(id);
}

}  // namespace airv::net
