#pragma once
// The metrics endpoint: GET /metrics answers with the exposition text of the
// current state, built on demand from a snapshot callback.
//
// It is a small HTTP/1.1 server of its own on QTcpServer, because whatever
// reaches the port may be hostile and Qt HttpServer (6.4) bounds nothing: not
// the request head, not the number of connections, not the time a client may
// hold one, not the answers piled up for a client that never reads. Here each
// of these has a limit, every socket operation is non-blocking on the
// program's own event loop, and the work done for one client per event is
// bounded, so a client costs at most a connection slot, never a sample.
//
// Optional TLS and HTTP basic authentication come from a web configuration
// file in the form Prometheus exporters read (see export/web_config.h);
// passwords are checked against bcrypt hashes on a worker thread.
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "export/http_request.h"
#include "export/prometheus_text.h"

class QTcpSocket;
class QThreadPool;

namespace airv::net {

struct EndpointLimits {
    exports::HttpLimits http;
    int headerTimeoutMs = 10'000;  // from the first byte (or TLS hello) to the end of the head
    int idleTimeoutMs = 60'000;    // a kept-alive connection with no request
    int writeTimeoutMs = 10'000;   // an answer the client takes nothing of
    int maxConnections = 64;       // further ones are closed at once
    // Answers not yet taken by a client: past this it is dropped.
    qint64 maxUnsentBytes = 256 * 1024;
    // File descriptors kept free for the rest of the program (port, exports,
    // data file): the connection limit shrinks to fit the process's limit.
    int reservedDescriptors = 48;
    int maxRequestsPerEvent = 16;  // then the event loop gets its turn
    int maxPendingPasswordChecks = 4;
};

// What a web configuration file asks for, loaded and checked.
struct EndpointSecurity {
    std::optional<QSslConfiguration> tls;
    // User name and bcrypt hash.
    std::vector<std::pair<QByteArray, QByteArray>> users;
};

// Reads a web configuration file (relative paths in it are relative to its
// folder) and loads its certificate, key and CA. nullopt with the reason.
std::optional<EndpointSecurity> LoadWebConfig(const QString& path, QString* error);

struct EndpointCounters {
    std::uint64_t scrapes = 0;
    std::uint64_t refusedConnections = 0;  // over the connection limit
    std::uint64_t badRequests = 0;         // malformed or over a size limit
    std::uint64_t timeouts = 0;            // head, idle or write time-outs
    std::uint64_t slowReaders = 0;         // dropped for not reading their answers
    std::uint64_t unauthorized = 0;
};

class MetricsEndpoint final : public QObject {
    Q_OBJECT
  public:
    using Snapshot = std::function<std::vector<exports::MeterMetrics>()>;
    explicit MetricsEndpoint(Snapshot snapshot, EndpointLimits limits = {},
                             QObject* parent = nullptr);
    ~MetricsEndpoint() override;

    // The version airvantis_build_info names.
    void SetBuildVersion(std::string version) { version_ = std::move(version); }
    // TLS and basic authentication; before Listen().
    void SetSecurity(EndpointSecurity security);
    // Listens on `address`:`port` (0 = any free port). False with a reason
    // when the address cannot be used.
    bool Listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 Port() const { return port_; }
    std::uint64_t Scrapes() const { return counters_.scrapes; }
    const EndpointCounters& Counters() const { return counters_; }
    int OpenConnections() const { return static_cast<int>(connections_.size()); }
    // The connection limit in force (the configured one, or less when the
    // process may not open that many files).
    int ConnectionLimit() const { return connectionLimit_; }

  private:
    class Server;
    struct Connection;
    void Accept(qintptr descriptor);
    void OnReadable(quint64 id);
    void Process(Connection& c);
    void Answer(Connection& c, const exports::HttpRequest& request);
    void Send(Connection& c, int status, const QByteArray& body, bool withBody = true,
              const QList<QByteArray>& extraHeaders = {}, const QByteArray& contentType = {});
    void CheckPassword(Connection& c, const exports::HttpRequest& request);
    void OnPasswordChecked(quint64 id, const QByteArray& cacheKey, bool ok);
    void OnWritten(quint64 id);
    void HalfClose(Connection& c);
    void Sweep();
    void Drop(quint64 id);

    Snapshot snapshot_;
    EndpointLimits limits_;
    EndpointSecurity security_;
    std::unique_ptr<Server> server_;
    std::map<quint64, std::unique_ptr<Connection>> connections_;
    quint64 nextId_ = 1;
    int connectionLimit_ = 0;
    QTimer sweepTimer_;
    QTimer resumeTimer_;  // accepting again after the system refused a descriptor
    QElapsedTimer clock_;
    std::unique_ptr<QThreadPool> checker_;
    int pendingChecks_ = 0;
    QHash<QByteArray, bool> checked_;  // user + password digest -> verdict
    std::string version_;
    quint16 port_ = 0;
    EndpointCounters counters_;
};

}  // namespace airv::net
