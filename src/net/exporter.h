#pragma once
// An export: a receiver of samples behind a bounded queue. Offer() returns at
// once whatever the receiver does; what cannot be kept is dropped, counted,
// and never holds up the recording.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstdint>

#include "export/latency.h"
#include "export/sample.h"

namespace airv::net {

struct ExportStats {
    std::uint64_t offered = 0;           // samples handed to the export
    std::uint64_t delivered = 0;         // confirmed by the receiver
    std::uint64_t dropped = 0;           // given up: queue full or refused by the receiver
    std::uint64_t queued = 0;            // waiting or on the way
    bool connected = false;              // the last exchange with the receiver went well
    std::int64_t lastSuccessUnixMs = 0;  // wall-clock time of the last confirmation; 0 never
    std::int64_t latencyMedianMs = 0;    // offer to confirmation
    std::int64_t latencyWorstMs = 0;
};

// Queue size, batch size and back-off shared by the exports.
struct ExportLimits {
    std::size_t queueCapacity = 10'000;  // about 5.5 h of 2 s samples
    std::size_t maxBatch = 500;          // items per request or in flight
    std::int64_t retryFirstMs = 500;
    std::int64_t retryMaxMs = 30'000;
    int requestTimeoutMs = 10'000;
};

class Exporter : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    ~Exporter() override = default;

    // "influxdb", "mqtt".
    virtual QString Name() const = 0;
    // Starts talking to the receiver (connecting, if it has a connection).
    virtual void Start() = 0;
    // Queues one sample and returns at once.
    virtual void Offer(const exports::ExportSample& sample) = 0;
    virtual ExportStats Stats() const = 0;
    // At the end of the program: a last attempt to deliver and say goodbye,
    // bounded by `ms`. Whatever is still queued afterwards counts as dropped.
    virtual void Finish(int ms) = 0;

  signals:
    // Delivery failed or recovered; once per change, not once per retry.
    void problem(const QString& text);
    void recovered();
    // `count` samples were confirmed by the receiver.
    void delivered(int count);
};

}  // namespace airv::net
