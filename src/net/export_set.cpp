/*
 * Fans each sample out to a list of exporters and keeps the counts that a metrics endpoint
 * reports. Exporters are added, then started. Offer records the latest sample and forwards it to
 * each exporter, and Snapshot, which the endpoint calls back, packs the meter's figures together
 * with every exporter's stats. Finish and Summary close the run.
 */
#include "net/export_set.h"

namespace airv::net {

ExportSet::ExportSet(std::string meter, std::string version, QObject* parent)
    : QObject(parent), meter_(std::move(meter)), version_(std::move(version)) {}

ExportSet::~ExportSet() = default;

void ExportSet::Add(std::unique_ptr<Exporter> exporter) {
    Exporter* e = exporter.get();
    connect(e, &Exporter::problem, this, &ExportSet::problem);
    // The raw pointer is captured so that recovered carries the exporter's name, and exporters_
    // keeps it alive as long as the set.
    connect(e, &Exporter::recovered, this, [this, e] { emit recovered(e->Name()); });
    exporters_.push_back(std::move(exporter));
}

bool ExportSet::ListenMetrics(const QHostAddress& address, quint16 port, EndpointSecurity security,
                              QString* error) {
    // The callback reads the set's counters when the endpoint asks, and the endpoint is a member,
    // so it goes with the set.
    endpoint_ = std::make_unique<MetricsEndpoint>([this] { return Snapshot(); });
    endpoint_->SetBuildVersion(version_);
    endpoint_->SetSecurity(std::move(security));
    if (endpoint_->Listen(address, port, error)) return true;
    // After a failed listen no endpoint is kept.
    endpoint_.reset();
    return false;
}

void ExportSet::Start() {
    for (auto& e : exporters_) e->Start();
}

void ExportSet::Offer(const exports::ExportSample& sample) {
    ++samples_;
    last_ = sample;
    for (auto& e : exporters_) e->Offer(sample);
}

std::vector<exports::MeterMetrics> ExportSet::Snapshot() const {
    exports::MeterMetrics m;
    m.meter = meter_;
    m.last = last_;
    m.samples = samples_;
    m.recordsWritten = recordsWritten_;
    m.answering = answering_;
    for (const auto& e : exporters_) {
        const ExportStats s = e->Stats();
        exports::ExportHealth h;
        h.name = e->Name().toStdString();
        h.dropped = s.dropped;
        h.queued = s.queued;
        h.delivered = s.delivered;
        h.connected = s.connected;
        h.lastSuccessUnixMs = s.lastSuccessUnixMs;
        m.exports.push_back(std::move(h));
    }
    // A single entry, because the set speaks for one meter.
    return {m};
}

void ExportSet::Finish(int ms) {
    for (auto& e : exporters_) e->Finish(ms);
}

QStringList ExportSet::Summary() const {
    QStringList lines;
    for (const auto& e : exporters_) {
        const ExportStats s = e->Stats();
        lines << QStringLiteral(
                     "%1: %2 delivered, %3 dropped, %4 not sent; latency median %5 ms, worst %6 ms")
                     .arg(e->Name())
                     .arg(s.delivered)
                     .arg(s.dropped)
                     .arg(s.queued)
                     .arg(s.latencyMedianMs)
                     .arg(s.latencyWorstMs);
    }
    return lines;
}

}  // namespace airv::net
