#pragma once
// The metrics endpoint: GET /metrics answers with the exposition text of the
// current state, built on demand from a snapshot callback. Qt HttpServer
// serves it on the program's own event loop; a scraper that is slow, stalls
// or goes away costs a socket, never a sample.
#include <QHostAddress>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "export/prometheus_text.h"

class QHttpServer;

namespace airv::net {

class MetricsEndpoint final : public QObject {
    Q_OBJECT
  public:
    using Snapshot = std::function<std::vector<exports::MeterMetrics>()>;
    explicit MetricsEndpoint(Snapshot snapshot, QObject* parent = nullptr);
    ~MetricsEndpoint() override;

    // Listens on `address`:`port` (0 = any free port). False with a reason
    // when the address cannot be used.
    bool Listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 Port() const { return port_; }
    std::uint64_t Scrapes() const { return scrapes_; }

  private:
    Snapshot snapshot_;
    std::unique_ptr<QHttpServer> server_;
    quint16 port_ = 0;
    std::uint64_t scrapes_ = 0;
};

}  // namespace airv::net
