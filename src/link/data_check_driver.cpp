/*
 * Does what DataCheck does, with a steady clock by default. It feeds live::DataCheck on Start, on
 * readyRead and on the deadline, then carries out the discard, the timer and finished.
 */
#include "link/data_check_driver.h"

#include "link/deadline.h"

namespace airv::link {

DataCheckDriver::DataCheckDriver(MeterPort& port, QObject* parent)
    : QObject(parent),
      port_(port),
      ownClock_(std::make_unique<SteadyClock>()),
      clock_(*ownClock_),
      deadline_(this) {
    Init();
}

DataCheckDriver::DataCheckDriver(MeterPort& port, MonotonicClock& clock, QObject* parent)
    : QObject(parent), port_(port), clock_(clock), deadline_(this) {
    Init();
}

void DataCheckDriver::Init() {
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);
    connect(&deadline_, &QTimer::timeout, this, &DataCheckDriver::ProcessDeadline);
    connect(&port_, &MeterPort::readyRead, this, [this] {
        // Bytes that arrive while no check runs are left for whoever reads the port next.
        if (!check_.running()) return;
        Apply(
            check_.OnBytesWaiting(clock_.NowMs(), static_cast<std::size_t>(port_.BytesWaiting())));
    });
}

DataCheckDriver::~DataCheckDriver() {
    // The port may outlive the driver, so the driver's connections to it are removed.
    disconnect(&port_, nullptr, this, nullptr);
}

void DataCheckDriver::Start() {
    // Each Start builds a new machine with the current wait time.
    check_ = live::DataCheck(waitMs_);
    Apply(check_.Start(clock_.NowMs()));
}

void DataCheckDriver::ProcessDeadline() {
    Apply(check_.OnDeadline(clock_.NowMs(), static_cast<std::size_t>(port_.BytesWaiting())));
}

void DataCheckDriver::Apply(const live::DataCheckActions& actions) {
    if (actions.discardInput) port_.DiscardInput();
    // ArmDeadline stops the timer when no deadline is asked for. Otherwise it turns the absolute
    // deadline into a delay, clamped between 0 and one day.
    ArmDeadline(deadline_, actions.deadlineMs, clock_.NowMs());
    if (actions.finished) emit finished(*actions.finished);
}

}  // namespace airv::link
