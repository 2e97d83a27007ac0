#pragma once
// Publishes every sample as JSON to an MQTT broker with libmosquitto, driven
// by the Qt event loop (socket notifiers and a timer, no thread of its own):
//   <prefix>/<meter>/reading   one JSON object per sample, QoS 1
//   <prefix>/<meter>/status    "online" / "offline", retained; the broker
//                              publishes "offline" itself if the program dies
// A sample counts as delivered when the broker acknowledges it. Samples on
// their way when the connection breaks go back to the queue and are sent
// again after the reconnect (at least once: a reader may see one twice).
#include <QHostAddress>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/export_queue.h"
#include "net/exporter.h"

struct mosquitto;
struct mosquitto_message;

namespace airv::net {

struct MqttSettings {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 1883;
    std::string topicPrefix = "airvantis";
    std::string meter;
    QString clientId;     // empty: exports::MqttClientId(meter, pid)
    int keepAliveS = 30;  // the broker notices a dead recorder after 1.5 times this
    int qos = 1;
    // Login; the password comes from a file or the environment.
    QString username;
    QByteArray password;
    // TLS: on with `tls`; the broker's certificate is checked against
    // `caFile`, or the system's CAs when empty; `certFile` and `keyFile` are
    // the client's own certificate, if the broker asks for one.
    bool tls = false;
    QString caFile;
    QString certFile;
    QString keyFile;
    // Discovery entries for home-automation hubs, published (retained) at
    // every connect when `discoveryPrefix` is not empty.
    std::string discoveryPrefix;
    std::string version;  // named in the discovery device block
};

class MqttExporter final : public Exporter {
    Q_OBJECT
  public:
    explicit MqttExporter(MqttSettings settings, ExportLimits limits = {},
                          QObject* parent = nullptr);
    ~MqttExporter() override;

    std::string ReadingTopic() const { return readingTopic_; }
    std::string StatusTopic() const { return statusTopic_; }
    bool Connected() const { return connected_; }

    QString Name() const override { return QStringLiteral("mqtt"); }
    void Start() override;
    void Offer(const exports::ExportSample& sample) override;
    ExportStats Stats() const override;
    // Publishes "offline" (retained) and disconnects, waiting at most `ms`.
    void Finish(int ms) override;
    // Connects, removes the discovery entries (empty retained messages) and
    // the retained status, and disconnects, within `ms`. False with the
    // reason when the broker could not be reached or did not confirm.
    bool RemoveDiscovery(int ms, QString* why);

  private:
    struct Message {
        QByteArray payload;
        qint64 offeredMs = 0;
    };
    void Resolve();
    void ConnectTo(const QHostAddress& address);
    void Service();  // runs libmosquitto's reading, writing and keep-alive
    void AfterIo(int rc);
    void Pump();
    void DropConnection(const QString& why);
    void ScheduleRetry(const QString& why);
    void UpdateNotifiers();
    void DestroyClient();

    static void OnConnect(mosquitto*, void* self, int rc);
    static void OnDisconnect(mosquitto*, void* self, int rc);
    static void OnPublish(mosquitto*, void* self, int mid);

    MqttSettings settings_;
    ExportLimits limits_;
    std::string readingTopic_;
    std::string statusTopic_;
    mosquitto* mosq_ = nullptr;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    QTimer miscTimer_;
    QTimer retryTimer_;
    int lookupId_ = -1;
    std::uint64_t attempt_ = 0;  // connection tries to a looked-up name
    exports::BoundedQueue<Message> queue_;
    std::map<int, Message> inFlight_;  // by message id
    int statusMid_ = -1;
    bool statusAcked_ = false;
    exports::Backoff backoff_;
    exports::LatencyStats latency_;
    QElapsedTimer clock_;
    std::uint64_t offered_ = 0;
    std::uint64_t delivered_ = 0;
    bool connected_ = false;
    std::int64_t lastSuccessUnixMs_ = 0;
    std::vector<int> discoveryMids_;  // removals waiting for the broker's confirmation
    bool removing_ = false;
    QString lastProblem_;
    bool lost_ = false;  // set by a callback; acted on after the I/O call returns
    QString lostWhy_;
    bool failing_ = false;
    bool finishing_ = false;
};

}  // namespace airv::net
