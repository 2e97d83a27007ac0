#pragma once
// The exports of one recorder: the push exports it feeds and the metrics
// endpoint that shows its state. The recorder hands every sample here once;
// nothing in here can hold the recording up.
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/prometheus_text.h"
#include "export/sample.h"
#include "net/exporter.h"
#include "net/metrics_endpoint.h"

namespace airv::net {

class ExportSet final : public QObject {
    Q_OBJECT
  public:
    // `version` goes to airvantis_build_info.
    explicit ExportSet(std::string meter, std::string version = {}, QObject* parent = nullptr);
    ~ExportSet() override;

    void Add(std::unique_ptr<Exporter> exporter);
    // Serves /metrics on `address`:`port`, with TLS and basic authentication
    // when `security` asks for them.
    bool ListenMetrics(const QHostAddress& address, quint16 port, EndpointSecurity security,
                       QString* error);
    const MetricsEndpoint* Endpoint() const { return endpoint_.get(); }
    quint16 MetricsPort() const { return endpoint_ ? endpoint_->Port() : 0; }
    bool Empty() const { return exporters_.empty() && !endpoint_; }

    void Start();
    // One sample to every export.
    void Offer(const exports::ExportSample& sample);
    void SetAnswering(bool answering) { answering_ = answering; }
    void SetRecordsWritten(std::uint64_t n) { recordsWritten_ = n; }

    std::vector<exports::MeterMetrics> Snapshot() const;
    const std::vector<std::unique_ptr<Exporter>>& Exporters() const { return exporters_; }
    // Gives every export up to `ms` to deliver what it holds and say goodbye.
    void Finish(int ms);
    // One line per push export: delivered, dropped, latency.
    QStringList Summary() const;

  signals:
    void problem(const QString& text);
    void recovered(const QString& exportName);

  private:
    std::string meter_;
    std::string version_;
    std::vector<std::unique_ptr<Exporter>> exporters_;
    std::unique_ptr<MetricsEndpoint> endpoint_;
    std::optional<exports::ExportSample> last_;
    std::uint64_t samples_ = 0;
    std::uint64_t recordsWritten_ = 0;
    bool answering_ = false;
};

}  // namespace airv::net
