#pragma once
// The meter's port as the link sees it: a handful of operations and a
// readyRead signal. The serial implementation (link/serial_meter_port.h)
// keeps the link alive across a hang-up (USB unplug), so reception simply
// resumes when the device is back; tests script a port of their own.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <span>

namespace airv::link {

// The bytes of `bytes` as the core's parsers and state machines take them.
inline std::span<const std::uint8_t> ByteSpan(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

class MeterPort : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    ~MeterPort() override = default;

    // Received bytes waiting to be read.
    virtual qint64 BytesWaiting() = 0;
    // Returns and removes everything waiting (possibly nothing).
    virtual QByteArray ReadAll() = 0;
    // Drops everything received so far and returns it, so that a receiver
    // can look at what it drops.
    virtual QByteArray DiscardInput() = 0;
    // Writes bytes to the meter (in practice one pacing byte " ").
    virtual void SendText(const QByteArray& text) = 0;
    // Bytes the system has received but whose readyRead is still to come: a
    // program woken late finds them before their notice. A port that cannot
    // tell says no.
    virtual bool InputPending() { return false; }

  signals:
    void readyRead();
    // The device hung up; a port that can, looks for it again.
    void linkLost(const QString& detail);
    // The device is back and open again.
    void linkRestored(const QString& devicePath);
};

}  // namespace airv::link
