/*
 * Turns each sample into one line-protocol line and posts the lines to the InfluxDB write URL,
 * with no more than one request on the way at a time. Offer stamps each line with its offer time
 * on a monotonic clock and pushes it into a bounded queue. SendNext moves up to maxBatch points
 * into batch_ and posts them. OnReply then either counts them delivered and sends again, drops
 * them, or puts them back at the queue's front and arms the back-off retry timer. failing_ makes
 * problem and recovered fire once per change, and Finish drains what it can within a time limit
 * and counts the rest as dropped.
 */
#include "net/influx_exporter.h"

#include <QDateTime>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrlQuery>

#include "export/influx_line.h"

namespace airv::net {

InfluxExporter::InfluxExporter(const QUrl& base, const QString& database, ExportLimits limits,
                               InfluxCredentials credentials, QObject* parent)
    : Exporter(parent),
      limits_(limits),
      queue_(limits.queueCapacity),
      backoff_(limits.retryFirstMs, limits.retryMaxMs) {
    writeUrl_ = base;
    QString path = writeUrl_.path();
    if (!path.endsWith('/')) path += '/';
    writeUrl_.setPath(path + "write");
    QUrlQuery query;
    query.addQueryItem("db", database);
    query.addQueryItem("precision", "ns");
    // Any user:password written into the base URL is stripped, so credentials reach the server
    // only through authorization_.
    writeUrl_.setUserInfo({});
    // A token wins over a user name when both are given; with neither, no Authorization header is
    // sent.
    if (!credentials.token.isEmpty())
        authorization_ = "Token " + credentials.token;
    else if (!credentials.user.isEmpty())
        authorization_ =
            "Basic " + (credentials.user.toUtf8() + ':' + credentials.password).toBase64();
    if (!credentials.caFile.isEmpty())
        caCertificates_ = QSslCertificate::fromPath(credentials.caFile, QSsl::Pem);
    writeUrl_.setQuery(query);
    clock_.start();
    retryTimer_.setSingleShot(true);
    // When the back-off delay ends, the timer simply retries with whatever is at the queue's
    // front.
    connect(&retryTimer_, &QTimer::timeout, this, &InfluxExporter::SendNext);
    // A request that neither answers nor fails is given up after a while.
    manager_.setTransferTimeout(limits_.requestTimeoutMs);
}

InfluxExporter::~InfluxExporter() {
    if (inFlight_) {
        inFlight_->disconnect(this);
        inFlight_->abort();
    }
}

void InfluxExporter::Offer(const exports::ExportSample& sample) {
    ++offered_;
    queue_.Push({QByteArray::fromStdString(exports::InfluxLine(sample)), clock_.elapsed()});
    // With a request on its way or a retry pending, the new point just waits; the next reply or
    // the timer sends it along with the others.
    if (!inFlight_ && !retryTimer_.isActive()) SendNext();
}

void InfluxExporter::SendNext() {
    if (inFlight_ || queue_.Empty()) return;
    batch_ = queue_.TakeFront(limits_.maxBatch);
    QByteArray body;
    for (const Point& p : batch_) {
        body += p.line;
        body += '\n';
    }
    QNetworkRequest request(writeUrl_);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain; charset=utf-8");
    if (!authorization_.isEmpty()) request.setRawHeader("Authorization", authorization_);
    if (!caCertificates_.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(caCertificates_);
        request.setSslConfiguration(tls);
    }
    inFlight_ = manager_.post(request, body);
    connect(inFlight_, &QNetworkReply::finished, this,
            [this, reply = inFlight_.data()] { OnReply(reply); });
}

void InfluxExporter::OnReply(QNetworkReply* reply) {
    reply->deleteLater();
    inFlight_ = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The batch is moved out so that SendNext, called below, can fill batch_ with the next one.
    std::vector<Point> batch = std::move(batch_);
    batch_.clear();
    if (status >= 200 && status < 300) {
        const qint64 now = clock_.elapsed();
        // Each point's latency runs from its own offer to this reply, so points that waited
        // through retries show long latencies.
        for (const Point& p : batch) latency_.Add(now - p.offeredMs);
        delivered_ += batch.size();
        lastSuccessUnixMs_ = QDateTime::currentMSecsSinceEpoch();
        everConnected_ = true;
        backoff_.Reset();
        if (failing_) {
            failing_ = false;
            emit recovered();
        }
        emit delivered(static_cast<int>(batch.size()));
        SendNext();
        return;
    }
    const QByteArray answer = reply->readAll().trimmed().left(300);
    QString why = status != 0
                      ? QStringLiteral("HTTP %1 %2").arg(status).arg(QString::fromUtf8(answer))
                      : reply->errorString();
    // Points the server rejects as malformed never become acceptable: they are
    // dropped. Everything else (server away, overloaded, database missing,
    // not authorised yet) is worth another try.
    if (status == 400 || status == 413) {
        queue_.CountDropped(batch.size());
        Fail(why);
        SendNext();
        return;
    }
    // The batch goes back in front of newer points, so the order of points is kept across retries.
    queue_.ReturnFront(std::move(batch));
    Fail(why);
    // Each failure in a row lengthens the delay up to retryMaxMs; the next success resets it.
    retryTimer_.start(static_cast<int>(backoff_.NextDelayMs()));
}

void InfluxExporter::Fail(const QString& why) {
    if (failing_) return;
    failing_ = true;
    emit problem(QStringLiteral("InfluxDB %1: %2").arg(writeUrl_.toString(QUrl::RemoveQuery), why));
}

ExportStats InfluxExporter::Stats() const {
    ExportStats s;
    s.offered = offered_;
    s.delivered = delivered_;
    s.dropped = queue_.Dropped();
    // The batch on its way counts as queued until its reply arrives.
    s.queued = queue_.Size() + batch_.size();
    // connected stays false until a first success, even when no request has failed yet.
    s.connected = everConnected_ && !failing_;
    s.lastSuccessUnixMs = lastSuccessUnixMs_;
    s.latencyMedianMs = latency_.Median();
    s.latencyWorstMs = latency_.Worst();
    return s;
}

void InfluxExporter::Finish(int ms) {
    // A last request for what is queued, if the server is there; then what is
    // left is given up and counted.
    retryTimer_.stop();
    QElapsedTimer spent;
    spent.start();
    for (;;) {
        // Each pass posts the next batch; when the queue is empty no request starts, and the loop
        // ends.
        if (!inFlight_) SendNext();
        if (!inFlight_) break;
        const qint64 left = ms - spent.elapsed();
        if (left <= 0) break;
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(left), &loop, &QEventLoop::quit);
        connect(inFlight_, &QNetworkReply::finished, &loop, &QEventLoop::quit,
                Qt::QueuedConnection);
        // The loop wakes when the reply finishes or when the time left runs out, whichever comes
        // first.
        loop.exec();
        // After a failure, a retry would have to wait for the back-off, so the remaining time is
        // not spent.
        if (failing_) break;
    }
    if (inFlight_) {
        // Disconnecting first keeps abort from running OnReply, which could put the batch back or
        // report a failure.
        inFlight_->disconnect(this);
        inFlight_->abort();
        inFlight_ = nullptr;
        queue_.CountDropped(batch_.size());
        batch_.clear();
    }
    // Whatever is still queued is counted as dropped and then removed, so Stats ends with zero
    // queued.
    queue_.CountDropped(queue_.Size());
    queue_.TakeFront(queue_.Size());
}

}  // namespace airv::net
