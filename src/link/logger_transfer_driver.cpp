#include "link/logger_transfer_driver.h"

#include "link/deadline.h"

#include <QMetaType>
#include <QPointer>
#include <algorithm>

namespace airv::link {

LoggerTransferDriver::LoggerTransferDriver(MeterPort& port, logger::SetStores& stores,
                                           LivePause live, QObject* parent)
    : QObject(parent),
      port_(port),
      live_(std::move(live)),
      ownClock_(std::make_unique<SteadyClock>()),
      clock_(*ownClock_),
      transfer_(stores),
      deadlineTimer_(this) {
    Init();
}

LoggerTransferDriver::LoggerTransferDriver(MeterPort& port, logger::SetStores& stores,
                                           LivePause live, MonotonicClock& clock, QObject* parent)
    : QObject(parent),
      port_(port),
      live_(std::move(live)),
      clock_(clock),
      transfer_(stores),
      deadlineTimer_(this) {
    Init();
}

void LoggerTransferDriver::Init() {
    qRegisterMetaType<airv::logger::TransferSummary>("airv::logger::TransferSummary");
    deadlineTimer_.setSingleShot(true);
    // The 0.2 s header pause is part of the transfer time of every set.
    deadlineTimer_.setTimerType(Qt::PreciseTimer);
    connect(&deadlineTimer_, &QTimer::timeout, this, &LoggerTransferDriver::ProcessDeadline);
    connect(&port_, &MeterPort::readyRead, this, &LoggerTransferDriver::OnReadyRead);
    connect(&port_, &MeterPort::linkLost, this, &LoggerTransferDriver::LinkLost);
}

LoggerTransferDriver::~LoggerTransferDriver() {
    deadlineTimer_.stop();
    disconnect(&port_, nullptr, this, nullptr);
    // A transfer cut short by the owner still gives the port back to the
    // live cycle.
    if (transfer_.Running() && live_.resume) live_.resume();
}

bool LoggerTransferDriver::Start(const meter::Announcement& announcement) {
    if (transfer_.Running() || announcement.setCount == 0) return false;
    if (live_.pause) live_.pause();
    Apply(transfer_.Start(announcement, clock_.NowMs()));
    return true;
}

void LoggerTransferDriver::LinkLost() {
    Apply(transfer_.OnLinkLost(clock_.NowMs()));
}

void LoggerTransferDriver::Cancel() {
    Apply(transfer_.Cancel(clock_.NowMs()));
}

void LoggerTransferDriver::ProcessDeadline() {
    // Woken late, the program may find bytes the system took in while it
    // waited, their notice still queued behind this timer. Judged first, a
    // surplus after a piece would pass for quiet and the pacing byte go out
    // before it: the bytes are handed over first, the deadline judged after.
    // Bounded, should a port report bytes it never hands over.
    constexpr int kMostPostponements = 50;
    if (transfer_.Running() && postponed_ < kMostPostponements && port_.InputPending()) {
        ++postponed_;
        deadlineTimer_.start(1);
        armedAtMs_ = clock_.NowMs() + 1;
        return;
    }
    postponed_ = 0;
    Apply(transfer_.OnDeadline(clock_.NowMs()));
}

void LoggerTransferDriver::OnReadyRead() {
    postponed_ = 0;
    if (!transfer_.Running()) return;
    const QByteArray bytes = port_.ReadAll();
    Apply(transfer_.OnBytes(clock_.NowMs(), ByteSpan(bytes)));
}

void LoggerTransferDriver::Apply(const logger::TransferActions& actions) {
    if (actions.discardInput) port_.DiscardInput();
    if (actions.sendPacing) port_.SendText(QByteArray(1, ' '));
    // Arm before emitting: a slot may destroy this driver. A later deadline
    // leaves an earlier armed one running: woken early, the transfer arms
    // again. That spares a timer restart for every read of a transfer.
    if (!actions.deadlineMs) {
        deadlineTimer_.stop();
    } else if (!deadlineTimer_.isActive() || *actions.deadlineMs < armedAtMs_) {
        ArmDeadline(deadlineTimer_, actions.deadlineMs, clock_.NowMs());
        armedAtMs_ = *actions.deadlineMs;
    }
    QPointer<LoggerTransferDriver> alive(this);
    if (actions.progress) {
        emit progressChanged(*actions.progress);
        if (!alive) return;
    }
    if (actions.setRow) {
        emit setReceived(*actions.setRow);
        if (!alive) return;
    }
    if (actions.finished) {
        if (live_.resume) live_.resume();
        emit finished(*actions.finished);
    }
}

}  // namespace airv::link
