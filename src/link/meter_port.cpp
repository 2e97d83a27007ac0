#include "link/meter_port.h"

#include "link/com_resolver.h"

namespace airv::link {

SerialMeterPort::SerialMeterPort(QObject* parent) : MeterPort(parent) {
    reopenTimer_.setInterval(200);
    connect(&reopenTimer_, &QTimer::timeout, this, &SerialMeterPort::TryReopen);
    connect(&port_, &QSerialPort::readyRead, this, &MeterPort::readyRead);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialMeterPort::OnError);
}

SerialMeterPort::~SerialMeterPort() {
    Close();
}

bool SerialMeterPort::Open(int comNumber, QString* errorDetail) {
    Close();
    comNumber_ = comNumber;
    fixedDevice_.clear();
    return OpenResolved(errorDetail);
}

bool SerialMeterPort::OpenDevice(const QString& path, QString* errorDetail) {
    Close();
    comNumber_ = 0;
    fixedDevice_ = path;
    return OpenResolved(errorDetail);
}

bool SerialMeterPort::OpenResolved(QString* errorDetail) {
    const QString name =
        fixedDevice_.isEmpty() ? "COM " + QString::number(comNumber_) : fixedDevice_;
    const ComResolution where = fixedDevice_.isEmpty() ? ResolveComPort(comNumber_, portsFolder_)
                                                       : ComResolution{fixedDevice_, fixedDevice_};
    if (where.device.isEmpty()) {
        if (errorDetail) *errorDetail = name + ": " + where.how;
        return false;
    }
    port_.setPortName(where.device);
    port_.setBaudRate(28800);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        if (errorDetail) {
            const QString prefix = fixedDevice_.isEmpty() ? name + ": " : QString();
            *errorDetail =
                prefix + DescribeOpenFailure(where.device, port_.errorString(),
                                             port_.error() == QSerialPort::PermissionError);
        }
        port_.clearError();
        return false;
    }
    device_ = where.device;
    closing_ = false;
    return true;
}

void SerialMeterPort::Close() {
    reopenTimer_.stop();
    closing_ = false;
    if (port_.isOpen()) port_.close();
    port_.clearError();
}

void SerialMeterPort::OnError(QSerialPort::SerialPortError error) {
    const bool hangUp = error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
                        error == QSerialPort::WriteError;
    if (!hangUp || !port_.isOpen() || closing_) return;
    // The notifier may fire again and again on a dead device; closing here,
    // inside its own activation, is not safe, so close on the next turn of
    // the event loop and ignore every error until then.
    closing_ = true;
    // errno after a hang-up is often stale, so the system's text would mislead.
    emit linkLost(device_ + ": the device went away");
    QMetaObject::invokeMethod(this, &SerialMeterPort::DropAfterHangUp, Qt::QueuedConnection);
}

void SerialMeterPort::DropAfterHangUp() {
    if (!closing_) return;
    port_.close();
    port_.clearError();
    reopenTimer_.start();
}

void SerialMeterPort::TryReopen() {
    // A replug may bring a different device node (a new pty, another ttyUSB
    // number), so COM n is resolved again every time.
    if (!OpenResolved(nullptr)) return;
    reopenTimer_.stop();
    emit linkRestored(device_);
    if (port_.bytesAvailable() > 0) emit readyRead();
}

qint64 SerialMeterPort::BytesWaiting() {
    return IsConnected() ? port_.bytesAvailable() : 0;
}

QByteArray SerialMeterPort::ReadAll() {
    return IsConnected() ? port_.readAll() : QByteArray();
}

void SerialMeterPort::DiscardInput() {
    if (!IsConnected()) return;
    // Bytes already in the driver would otherwise survive the discard.
    port_.clear(QSerialPort::Input);
    port_.readAll();
}

void SerialMeterPort::SendText(const QByteArray& text) {
    if (IsConnected()) port_.write(text);
}

}  // namespace airv::link
