#include "link/serial_meter_port.h"

#include <sys/ioctl.h>

#include <QFileInfo>

#include "link/com_resolver.h"
#include "link/serial_lock.h"
#include "live/open_failure.h"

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
    ComResolution where;
    if (fixedDevice_.isEmpty()) {
        where = ResolveComPort(comNumber_, portsFolder_);
    } else {
        where = {fixedDevice_, fixedDevice_,
                 QFileInfo(fixedDevice_).isSymLink() ? fixedDevice_ : QString()};
    }
    if (where.device.isEmpty()) {
        if (errorDetail) *errorDetail = name + ": " + where.how;
        return false;
    }
    if (!OpenNode(where.device, fixedDevice_.isEmpty() ? name + ": " : QString(), errorDetail))
        return false;
    entry_ = where.entry;
    return_.Opened(entry_.isEmpty() ? live::EntryStamp{} : StampEntry(entry_),
                   UsbIdentityOf(where.device));
    return true;
}

bool SerialMeterPort::OpenNode(const QString& device, const QString& prefix, QString* errorDetail) {
    const QString refusal = DeviceRefusal(device);
    if (!refusal.isEmpty()) {
        if (errorDetail) *errorDetail = prefix + refusal;
        return false;
    }
    port_.setPortName(device);
    port_.setBaudRate(28800);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    bool opened = port_.open(QIODevice::ReadWrite);
    QString reason = opened ? QString() : port_.errorString();
    // The device itself opened a moment ago, so a permission error here is
    // the serial layer's lock, not the device's permissions. A lock left by
    // a process that has ended is taken over, once.
    if (!opened && port_.error() == QSerialPort::PermissionError) {
        port_.clearError();
        const LockTakeover lock = TakeOverStaleLock(device);
        opened = lock.removed && port_.open(QIODevice::ReadWrite);
        reason = QString::fromStdString(lock.removed ? live::LockedText() : lock.text);
        // Removed, but the second try failed for a reason of its own.
        if (lock.removed && !opened && port_.error() != QSerialPort::PermissionError)
            reason = port_.errorString();
    }
    if (!opened) {
        if (errorDetail) *errorDetail = prefix + device + ": " + reason;
        port_.clearError();
        return false;
    }
    device_ = device;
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
    // The name alone is no proof: a freed pty or ttyUSB number is soon given
    // to another terminal or adapter. Only the same device comes back.
    bool opened = false;
    if (return_.FromEntry()) return_.Seen(StampEntry(entry_));
    if (return_.EntryRenewed()) {
        // Published again (a replug may bring a new pty): resolve afresh.
        opened = OpenResolved(nullptr);
    } else if (const QString device = FindUsbDevice(return_.Usb()); !device.isEmpty()) {
        opened = OpenNode(device, QString(), nullptr);
    }
    if (!opened) return;
    reopenTimer_.stop();
    emit linkRestored(device_);
    if (port_.bytesAvailable() > 0) emit readyRead();
}

qint64 SerialMeterPort::BytesWaiting() {
    return IsConnected() ? port_.bytesAvailable() : 0;
}

bool SerialMeterPort::InputPending() {
    if (!IsConnected()) return false;
    // Asked of the system without reading: a read here would leave the
    // port's own notice to find nothing, which it reports as a read error.
    int waiting = 0;
    return ::ioctl(static_cast<int>(port_.handle()), FIONREAD, &waiting) == 0 && waiting > 0;
}

QByteArray SerialMeterPort::ReadAll() {
    return IsConnected() ? port_.readAll() : QByteArray();
}

QByteArray SerialMeterPort::DiscardInput() {
    if (!IsConnected()) return {};
    // What the system holds but has not handed over yet arrived within the
    // last turn of the event loop: it is left to come as the next bytes. A
    // flush would drop it unseen, and with it perhaps the start of an
    // announcement that the meter sends only once.
    return port_.readAll();
}

void SerialMeterPort::SendText(const QByteArray& text) {
    if (IsConnected()) port_.write(text);
}

std::unique_ptr<SerialMeterPort> OpenMeterPort(const PortAddress& address, QString* errorDetail) {
    auto port = std::make_unique<SerialMeterPort>();
    if (!address.portsFolder.isEmpty()) port->SetPortsFolder(address.portsFolder);
    const bool opened = address.device.isEmpty() ? port->Open(address.comNumber, errorDetail)
                                                 : port->OpenDevice(address.device, errorDetail);
    if (!opened) return nullptr;
    return port;
}

}  // namespace airv::link
