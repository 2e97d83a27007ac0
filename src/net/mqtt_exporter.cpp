/*
 * Drives a libmosquitto client from the Qt event loop, with no thread of its own. Start resolves
 * the host without blocking, and ConnectTo builds a fresh client with login, TLS, a retained
 * "offline" will and the three static callbacks, then hands its socket to read and write notifiers
 * and a keep-alive timer. Each I/O step ends in AfterIo, which acts on the lost_ flag the
 * callbacks set, or on an error code: unacknowledged samples go back to the queue in offer order,
 * the client is destroyed and a retry follows a backoff delay. Offer queues JSON payloads, and
 * Pump publishes them while fewer than maxBatch await acknowledgement. Finish and RemoveDiscovery
 * spin nested event loops under a time limit.
 */
#include "net/mqtt_exporter.h"

#include <mosquitto.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QHostInfo>
#include <algorithm>
#include <mutex>

#include "export/mqtt_payload.h"

namespace airv::net {

namespace {

// call_once runs mosquitto_lib_init once per process, however many exporters are built and on
// whatever threads.
void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// MOSQ_ERR_ERRNO means the failure lies in errno, so the system's text is used; any other code
// gets libmosquitto's own message.
QString Reason(int rc) {
    return QString::fromUtf8(rc == MOSQ_ERR_ERRNO ? strerror(errno) : mosquitto_strerror(rc));
}

}  // namespace

MqttExporter::MqttExporter(MqttSettings settings, ExportLimits limits, QObject* parent)
    : Exporter(parent),
      settings_(std::move(settings)),
      limits_(limits),
      queue_(limits.queueCapacity),
      backoff_(limits.retryFirstMs, limits.retryMaxMs) {
    InitLibrary();
    readingTopic_ = exports::MqttTopic(settings_.topicPrefix, settings_.meter, "reading");
    statusTopic_ = exports::MqttTopic(settings_.topicPrefix, settings_.meter, "status");
    // An empty client id is replaced by one made from the meter and this process's id, so each
    // process has its own.
    if (settings_.clientId.isEmpty())
        settings_.clientId = QString::fromStdString(
            exports::MqttClientId(settings_.meter, static_cast<std::uint32_t>(::getpid())));
    clock_.start();
    // Each failure starts one delay taken from backoff_, and its timeout calls Resolve.
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &MqttExporter::Resolve);
    miscTimer_.setInterval(1000);
    // Runs libmosquitto's keep-alive and retry work once a second; ConnectTo starts this timer and
    // DestroyClient stops it.
    connect(&miscTimer_, &QTimer::timeout, this, [this] {
        if (mosq_) AfterIo(mosquitto_loop_misc(mosq_));
    });
}

MqttExporter::~MqttExporter() {
    // Aborts a lookup still pending, so its callback, which captures this, cannot run after
    // destruction.
    if (lookupId_ >= 0) QHostInfo::abortHostLookup(lookupId_);
    DestroyClient();
}

void MqttExporter::Start() {
    Resolve();
}

// Host names are looked up without blocking; libmosquitto is then given an
// address, so its connect never waits on a name server.
void MqttExporter::Resolve() {
    // A client already exists while connecting or connected, so a stray retry or a second Start
    // builds no second one; while finishing, nothing reconnects.
    if (mosq_ || finishing_) return;
    QHostAddress address;
    if (address.setAddress(settings_.host)) {
        ConnectTo(address);
        return;
    }
    lookupId_ = QHostInfo::lookupHost(settings_.host, this, [this](const QHostInfo& info) {
        lookupId_ = -1;
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
            ScheduleRetry(
                QStringLiteral("cannot find %1: %2").arg(settings_.host, info.errorString()));
            return;
        }
        // Each try takes the next address, so a name that resolves to an
        // address the broker does not listen on (::1 before 127.0.0.1) still
        // reaches it.
        const auto addresses = info.addresses();
        // The try counter picks the address in turn: with two addresses, tries 0, 1 and 2 take the
        // first, the second and the first again.
        ConnectTo(addresses.at(
            static_cast<qsizetype>(attempt_++ % static_cast<std::uint64_t>(addresses.size()))));
    });
}

void MqttExporter::ConnectTo(const QHostAddress& address) {
    // Clean session on, and this as the user data that every static callback casts back to the
    // exporter.
    mosq_ = mosquitto_new(settings_.clientId.toUtf8().constData(), true, this);
    if (!mosq_) {
        ScheduleRetry(QStringLiteral("cannot create a client: %1").arg(strerror(errno)));
        return;
    }
    if (!settings_.username.isEmpty()) {
        const int rc = mosquitto_username_pw_set(
            mosq_, settings_.username.toUtf8().constData(),
            settings_.password.isNull() ? nullptr : settings_.password.constData());
        if (rc != MOSQ_ERR_SUCCESS) {
            DestroyClient();
            ScheduleRetry(QStringLiteral("the user name was refused: %1").arg(Reason(rc)));
            return;
        }
    }
    if (settings_.tls) {
        const QByteArray ca = settings_.caFile.toLocal8Bit();
        const QByteArray cert = settings_.certFile.toLocal8Bit();
        const QByteArray key = settings_.keyFile.toLocal8Bit();
        // Without a CA file the library is given the system's CA folder instead; an empty
        // certificate or key path is passed as null.
        const int rc = mosquitto_tls_set(mosq_, ca.isEmpty() ? nullptr : ca.constData(),
                                         ca.isEmpty() ? "/etc/ssl/certs" : nullptr,
                                         cert.isEmpty() ? nullptr : cert.constData(),
                                         key.isEmpty() ? nullptr : key.constData(), nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            DestroyClient();
            ScheduleRetry(QStringLiteral("TLS settings refused: %1").arg(Reason(rc)));
            return;
        }
    }
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(mosq_, &MqttExporter::OnConnect);
    mosquitto_disconnect_callback_set(mosq_, &MqttExporter::OnDisconnect);
    mosquitto_publish_callback_set(mosq_, &MqttExporter::OnPublish);
    const std::string offline(exports::kStatusOffline);
    // QoS 1 and retained, so the broker itself publishes "offline" if the connection ends without
    // a proper disconnect.
    mosquitto_will_set(mosq_, statusTopic_.c_str(), static_cast<int>(offline.size()),
                       offline.data(), 1, true);
    // With TLS the broker's certificate is checked against the name the user
    // gave, so libmosquitto gets that name (and looks it up again, which the
    // lookup just done makes quick); without TLS it gets the address.
    QHostAddress literal;
    const QByteArray host = settings_.tls && !literal.setAddress(settings_.host)
                                ? settings_.host.toUtf8()
                                : address.toString().toUtf8();
    const int rc =
        mosquitto_connect_async(mosq_, host.constData(), settings_.port, settings_.keepAliveS);
    // For an asynchronous connect, CONN_PENDING is not a failure. The reason is read before
    // DestroyClient, while errno still belongs to the failed call.
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_CONN_PENDING) {
        const QString why = Reason(rc);
        DestroyClient();
        ScheduleRetry(why);
        return;
    }
    const int fd = mosquitto_socket(mosq_);
    if (fd < 0) {
        DestroyClient();
        ScheduleRetry(QStringLiteral("no socket"));
        return;
    }
    // Each notifier event runs one read or write step (at most one packet) on libmosquitto's own
    // socket.
    readNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    writeNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, [this] {
        if (mosq_) AfterIo(mosquitto_loop_read(mosq_, 1));
    });
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, [this] {
        if (mosq_) AfterIo(mosquitto_loop_write(mosq_, 1));
    });
    // The connect is under way: the socket turns writable when it is done.
    writeNotifier_->setEnabled(true);
    miscTimer_.start();
}

void MqttExporter::AfterIo(int rc) {
    if (!mosq_) return;
    // The client is destroyed only here, after the library call has returned, never from inside a
    // callback that runs within it.
    if (lost_ || (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_CONN_PENDING)) {
        const QString why = lost_ ? lostWhy_ : Reason(rc);
        lost_ = false;
        DropConnection(why);
        return;
    }
    // Pump may queue new packets, so the write notifier is updated after it.
    Pump();
    UpdateNotifiers();
}

void MqttExporter::UpdateNotifiers() {
    if (!mosq_ || !writeNotifier_) return;
    // Write events are wanted only while the library has bytes to send; otherwise a writable
    // socket would wake the loop constantly.
    writeNotifier_->setEnabled(mosquitto_want_write(mosq_));
}

void MqttExporter::OnConnect(mosquitto*, void* self, int rc) {
    auto* me = static_cast<MqttExporter*>(self);
    // A refusal in the CONNACK only raises the flag; AfterIo drops the client once the read step
    // returns.
    if (rc != 0) {
        me->lost_ = true;
        me->lostWhy_ = QStringLiteral("the broker refused: %1")
                           .arg(QString::fromUtf8(mosquitto_connack_string(rc)));
        return;
    }
    me->connected_ = true;
    // A successful connect resets the backoff, so the next failure waits the first delay again.
    me->backoff_.Reset();
    const auto discovery = [me] {
        exports::DiscoveryInfo info;
        info.discoveryPrefix = me->settings_.discoveryPrefix;
        info.topicPrefix = me->settings_.topicPrefix;
        info.meter = me->settings_.meter;
        info.version = me->settings_.version;
        return info;
    };
    // When removing, empty retained messages are published to every discovery topic and to the
    // status topic, which clears what the broker retains. Their ids are recorded for confirmation,
    // and neither "online" nor readings are sent.
    if (me->removing_) {
        me->discoveryMids_.clear();
        std::vector<exports::DiscoveryMessage> removals = exports::DiscoveryRemovals(discovery());
        removals.push_back({me->statusTopic_, {}});
        for (const auto& m : removals) {
            int mid = 0;
            if (mosquitto_publish(me->mosq_, &mid, m.topic.c_str(), 0, nullptr, 1, true) ==
                MOSQ_ERR_SUCCESS)
                me->discoveryMids_.push_back(mid);
        }
        return;
    }
    if (!me->settings_.discoveryPrefix.empty()) {
        for (const auto& m : exports::DiscoveryMessages(discovery()))
            mosquitto_publish(me->mosq_, nullptr, m.topic.c_str(),
                              static_cast<int>(m.payload.size()), m.payload.data(), 1, true);
    }
    const std::string online(exports::kStatusOnline);
    // The id of "online" is kept so that OnPublish does not mistake its acknowledgement for a
    // sample's.
    mosquitto_publish(me->mosq_, &me->statusMid_, me->statusTopic_.c_str(),
                      static_cast<int>(online.size()), online.data(), 1, true);
    // recovered is emitted once at the end of a run of failures, matching the single problem
    // signal at its start.
    if (me->failing_) {
        me->failing_ = false;
        emit me->recovered();
    }
}

void MqttExporter::OnDisconnect(mosquitto*, void* self, int rc) {
    auto* me = static_cast<MqttExporter*>(self);
    // The broker's own reason for a refusal (from the CONNACK) is kept: the
    // closed connection that follows it says nothing new.
    if (me->lost_) return;
    me->lost_ = true;
    me->lostWhy_ = rc == 0 ? QStringLiteral("disconnected")
                           : QStringLiteral("connection lost (%1)").arg(Reason(rc));
}

void MqttExporter::OnPublish(mosquitto*, void* self, int mid) {
    auto* me = static_cast<MqttExporter*>(self);
    // Acknowledgements are matched in turn to the status message, to pending removals, then to
    // samples; any other id is ignored.
    if (mid == me->statusMid_) {
        me->statusAcked_ = true;
        return;
    }
    const auto removal = std::find(me->discoveryMids_.begin(), me->discoveryMids_.end(), mid);
    if (removal != me->discoveryMids_.end()) {
        me->discoveryMids_.erase(removal);
        return;
    }
    const auto it = me->inFlight_.find(mid);
    if (it == me->inFlight_.end()) return;
    // Latency runs from the offer to the acknowledgement, including time spent waiting in the
    // queue.
    me->latency_.Add(me->clock_.elapsed() - it->second.offeredMs);
    me->inFlight_.erase(it);
    ++me->delivered_;
    me->lastSuccessUnixMs_ = QDateTime::currentMSecsSinceEpoch();
    emit me->delivered(1);
}

void MqttExporter::Offer(const exports::ExportSample& sample) {
    ++offered_;
    queue_.Push({QByteArray::fromStdString(exports::SampleJson(sample)), clock_.elapsed()});
    // While not connected the sample waits: once the CONNACK has been read, AfterIo's Pump sends
    // whatever is queued.
    if (connected_) {
        Pump();
        UpdateNotifiers();
    }
}

void MqttExporter::Pump() {
    // At most maxBatch samples await acknowledgement; further ones go out as acknowledgements
    // arrive and AfterIo pumps again.
    while (connected_ && mosq_ && !finishing_ && !queue_.Empty() &&
           inFlight_.size() < limits_.maxBatch) {
        std::vector<Message> one = queue_.TakeFront(1);
        int mid = 0;
        const int rc = mosquitto_publish(mosq_, &mid, readingTopic_.c_str(),
                                         static_cast<int>(one[0].payload.size()),
                                         one[0].payload.constData(), settings_.qos, false);
        if (rc != MOSQ_ERR_SUCCESS) {
            // The sample is returned to the front, so order holds, and the failure is handled like
            // a lost connection by the next AfterIo.
            queue_.ReturnFront(std::move(one));
            lost_ = true;
            lostWhy_ = Reason(rc);
            return;
        }
        if (settings_.qos == 0) {
            // No acknowledgement will come: handed to the socket is delivered.
            latency_.Add(clock_.elapsed() - one[0].offeredMs);
            ++delivered_;
            lastSuccessUnixMs_ = QDateTime::currentMSecsSinceEpoch();
            continue;
        }
        // Kept by message id until OnPublish confirms it, or DropConnection takes it back.
        inFlight_.emplace(mid, std::move(one[0]));
    }
}

void MqttExporter::DropConnection(const QString& why) {
    // What the broker did not acknowledge goes back, in order, to be sent again.
    std::vector<Message> back;
    back.reserve(inFlight_.size());
    for (auto& [mid, m] : inFlight_) back.push_back(std::move(m));
    // inFlight_ is ordered by message id, which need not follow offer order, so sorting by offer
    // time restores it.
    std::sort(back.begin(), back.end(),
              [](const Message& a, const Message& b) { return a.offeredMs < b.offeredMs; });
    inFlight_.clear();
    // The returned samples go ahead of those still queued.
    queue_.ReturnFront(std::move(back));
    DestroyClient();
    ScheduleRetry(why);
}

void MqttExporter::ScheduleRetry(const QString& why) {
    lastProblem_ = why;
    // lastProblem_ always holds the latest reason, but problem is emitted only once per run of
    // failures.
    if (!failing_) {
        failing_ = true;
        emit problem(
            QStringLiteral("MQTT %1:%2: %3").arg(settings_.host).arg(settings_.port).arg(why));
    }
    if (!finishing_) retryTimer_.start(static_cast<int>(backoff_.NextDelayMs()));
}

void MqttExporter::DestroyClient() {
    connected_ = false;
    miscTimer_.stop();
    // The notifiers may be the very senders of the signal being handled.
    if (readNotifier_) {
        // Disabled first, so no further events come before the deferred deletion.
        readNotifier_->setEnabled(false);
        readNotifier_.release()->deleteLater();
    }
    if (writeNotifier_) {
        writeNotifier_->setEnabled(false);
        writeNotifier_.release()->deleteLater();
    }
    if (mosq_) {
        mosquitto_destroy(mosq_);
        mosq_ = nullptr;
    }
    // A new client numbers its messages afresh, so an old status id must not match one of them.
    statusMid_ = -1;
}

ExportStats MqttExporter::Stats() const {
    ExportStats s;
    s.offered = offered_;
    s.delivered = delivered_;
    s.dropped = queue_.Dropped();
    // Queued counts both the waiting samples and those sent but not yet acknowledged.
    s.queued = queue_.Size() + inFlight_.size();
    s.connected = connected_;
    s.lastSuccessUnixMs = lastSuccessUnixMs_;
    s.latencyMedianMs = latency_.Median();
    s.latencyWorstMs = latency_.Worst();
    return s;
}

void MqttExporter::Finish(int ms) {
    QElapsedTimer spent;
    spent.start();
    // Each slice runs a nested event loop, so notifiers and timers keep driving the client while
    // Finish waits.
    const auto waitSome = [&](int slice) {
        QEventLoop loop;
        QTimer::singleShot(slice, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // Let the queue drain while the broker is there.
    while (connected_ && (!queue_.Empty() || !inFlight_.empty()) && spent.elapsed() < ms)
        waitSome(20);
    // Set only after draining, because Pump sends nothing once it is set; it also stops Resolve
    // and ScheduleRetry from reconnecting.
    finishing_ = true;
    retryTimer_.stop();
    if (mosq_ && connected_) {
        const std::string offline(exports::kStatusOffline);
        // Cleared so that the earlier acknowledgement of "online" does not end the wait for
        // "offline".
        statusAcked_ = false;
        mosquitto_publish(mosq_, &statusMid_, statusTopic_.c_str(),
                          static_cast<int>(offline.size()), offline.data(), 1, true);
        UpdateNotifiers();
        while (mosq_ && connected_ && !statusAcked_ && spent.elapsed() < ms) waitSome(10);
        if (mosq_) {
            mosquitto_disconnect(mosq_);
            UpdateNotifiers();
            while (mosq_ && mosquitto_want_write(mosq_) && spent.elapsed() < ms) waitSome(10);
        }
    }
    // Whatever is still queued or unacknowledged is counted as dropped and then discarded.
    queue_.CountDropped(queue_.Size() + inFlight_.size());
    queue_.TakeFront(queue_.Size());
    inFlight_.clear();
    DestroyClient();
}

bool MqttExporter::RemoveDiscovery(int ms, QString* why) {
    // Makes OnConnect publish the removals instead of "online" and the discovery entries.
    removing_ = true;
    QElapsedTimer spent;
    spent.start();
    const auto waitSome = [](int slice) {
        QEventLoop loop;
        QTimer::singleShot(slice, &loop, &QEventLoop::quit);
        loop.exec();
    };
    Start();
    while (!connected_ && spent.elapsed() < ms) waitSome(20);
    bool done = false;
    if (connected_) {
        while (connected_ && !discoveryMids_.empty() && spent.elapsed() < ms) waitSome(10);
        // Every removal published and confirmed.
        done = connected_ && discoveryMids_.empty();
    }
    if (!done && why)
        *why = lastProblem_.isEmpty() ? QStringLiteral("no answer from the broker") : lastProblem_;
    finishing_ = true;
    retryTimer_.stop();
    if (mosq_ && connected_) {
        mosquitto_disconnect(mosq_);
        UpdateNotifiers();
        while (mosq_ && mosquitto_want_write(mosq_) && spent.elapsed() < ms) waitSome(10);
    }
    DestroyClient();
    return done;
}

}  // namespace airv::net
