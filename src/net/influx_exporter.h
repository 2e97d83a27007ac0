#pragma once
// Writes samples to an InfluxDB 1.x database as line protocol over HTTP. One
// request at a time: whatever queued up while it was on its way goes out in
// the next one, so the batches grow only when the database is slow or away.
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>
#include <vector>

#include "export/export_queue.h"
#include "net/exporter.h"

class QNetworkReply;

namespace airv::net {

struct InfluxCredentials {
    // Basic authentication (InfluxDB 1.x users) ...
    QString user;
    QByteArray password;
    // ... or a token ("Authorization: Token ...", InfluxDB 1.8 and 2.x).
    QByteArray token;
    // A CA certificate file (PEM) for a server whose certificate a private
    // CA signed; the system's CAs are trusted as well.
    QString caFile;
};

class InfluxExporter final : public Exporter {
    Q_OBJECT
  public:
    // `base` is the server ("http://127.0.0.1:8086"). Credentials travel in
    // the Authorization header, never in the URL.
    InfluxExporter(const QUrl& base, const QString& database, ExportLimits limits = {},
                   InfluxCredentials credentials = {}, QObject* parent = nullptr);
    ~InfluxExporter() override;

    // The URL the points are posted to.
    QUrl WriteUrl() const { return writeUrl_; }

    QString Name() const override { return QStringLiteral("influxdb"); }
    void Start() override {}
    void Offer(const exports::ExportSample& sample) override;
    ExportStats Stats() const override;
    void Finish(int ms) override;

  private:
    struct Point {
        QByteArray line;
        qint64 offeredMs = 0;
    };
    void SendNext();
    void OnReply(QNetworkReply* reply);
    void Fail(const QString& why);

    ExportLimits limits_;
    QUrl writeUrl_;
    QByteArray authorization_;  // the header's value, or empty
    QList<QSslCertificate> caCertificates_;
    QNetworkAccessManager manager_;
    exports::BoundedQueue<Point> queue_;
    exports::Backoff backoff_;
    exports::LatencyStats latency_;
    QElapsedTimer clock_;
    QTimer retryTimer_;
    QPointer<QNetworkReply> inFlight_;
    std::vector<Point> batch_;
    std::uint64_t offered_ = 0;
    std::uint64_t delivered_ = 0;
    std::int64_t lastSuccessUnixMs_ = 0;
    bool failing_ = false;
    bool everConnected_ = false;
};

}  // namespace airv::net
