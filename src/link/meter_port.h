#pragma once
// The serial port as the meter link sees it: a handful of operations and a
// readyRead signal. The serial implementation keeps the link alive across a
// hang-up (USB unplug), so reception simply resumes when the device is back.
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <span>

#include "live/device_return.h"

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

  signals:
    void readyRead();
};

// A real port at 28800 baud, 8 data bits, no parity, 1 stop bit.
//
// COM n is resolved at Open: first the entry COM<n> of the ports folder (see
// ResolveComPort), else the n-th USB serial device (/dev/ttyUSB* by number,
// then /dev/ttyACM* by number). After a hang-up only the same device is
// opened again (see live::DeviceReturn): through its entry (or the link given
// to OpenDevice) once that was published anew, or the same USB device
// wherever it reappears. A terminal that some session uses is never opened.
class SerialMeterPort : public MeterPort {
    Q_OBJECT
  public:
    explicit SerialMeterPort(QObject* parent = nullptr);
    ~SerialMeterPort() override;

    // Uses `folder` instead of the ports folder from the environment.
    void SetPortsFolder(const QString& folder) { portsFolder_ = folder; }
    // How often a lost device is looked for again (default 200 ms).
    void SetReopenIntervalMs(int ms) { reopenTimer_.setInterval(ms); }

    // Opens COM `comNumber`. On failure `errorDetail` (if given) names the
    // device and the system's reason.
    bool Open(int comNumber, QString* errorDetail);
    // Opens the device at `path` itself (no COM lookup). After a hang-up the
    // same device is looked for as above; a path that is a link counts as an
    // entry. A device node that is neither is not reopened by its name alone.
    bool OpenDevice(const QString& path, QString* errorDetail);
    void Close();
    bool IsOpen() const { return port_.isOpen(); }
    // False between a hang-up and the reopen.
    bool IsConnected() const { return port_.isOpen() && !closing_; }
    QString DevicePath() const { return device_; }
    int ComNumber() const { return comNumber_; }

    qint64 BytesWaiting() override;
    QByteArray ReadAll() override;
    QByteArray DiscardInput() override;
    void SendText(const QByteArray& text) override;

  signals:
    // The device hung up; the port is closed and looked for every 200 ms.
    void linkLost(const QString& detail);
    // The device is back and open again.
    void linkRestored(const QString& devicePath);

  private:
    bool OpenResolved(QString* errorDetail);
    bool OpenNode(const QString& device, const QString& prefix, QString* errorDetail);
    void OnError(QSerialPort::SerialPortError error);
    void DropAfterHangUp();
    void TryReopen();

    QSerialPort port_;
    QTimer reopenTimer_;
    QString portsFolder_;
    QString device_;
    QString fixedDevice_;  // set by OpenDevice
    QString entry_;        // the entry or link that named the device, if any
    live::DeviceReturn return_;
    int comNumber_ = 0;
    bool closing_ = false;
};

}  // namespace airv::link
