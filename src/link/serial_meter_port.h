#pragma once
// The meter's serial port, and the one way the programs open it.
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <memory>

#include "link/meter_port.h"
#include "live/device_return.h"

namespace airv::link {

// After linkLost the port is closed and the device looked for every 200 ms.
//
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
    bool InputPending() override;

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

// Which port to open: COM n (ports folder, then USB serial devices), or,
// when `device` is set, that device path itself.
struct PortAddress {
    int comNumber = 0;
    QString device;
    QString portsFolder{};  // where COM n is looked up; empty: from the environment
};

// Opens the meter's port at `address`; null on failure with the reason
// (naming the device) in `errorDetail`.
std::unique_ptr<SerialMeterPort> OpenMeterPort(const PortAddress& address, QString* errorDetail);

}  // namespace airv::link
