#include "net/metrics_endpoint.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QTcpServer>

namespace airv::net {

MetricsEndpoint::MetricsEndpoint(Snapshot snapshot, QObject* parent)
    : QObject(parent), snapshot_(std::move(snapshot)), server_(std::make_unique<QHttpServer>()) {
    server_->route("/metrics", QHttpServerRequest::Method::Get, [this] {
        ++scrapes_;
        const std::vector<exports::MeterMetrics> meters = snapshot_();
        const std::string text = exports::PrometheusText(meters);
        return QHttpServerResponse(
            QByteArray(exports::kPrometheusContentType.data(),
                       static_cast<qsizetype>(exports::kPrometheusContentType.size())),
            QByteArray::fromStdString(text));
    });
}

MetricsEndpoint::~MetricsEndpoint() = default;

bool MetricsEndpoint::Listen(const QHostAddress& address, quint16 port, QString* error) {
    // Our own listening socket, so a refusal comes with the system's reason.
    auto* tcp = new QTcpServer(server_.get());
    if (!tcp->listen(address, port)) {
        if (error)
            *error = QStringLiteral("cannot listen on %1:%2: %3")
                         .arg(address.toString())
                         .arg(port)
                         .arg(tcp->errorString());
        delete tcp;
        return false;
    }
    port_ = tcp->serverPort();
    server_->bind(tcp);
    return true;
}

}  // namespace airv::net
