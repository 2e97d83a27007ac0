/*
 * Connects the state machine live::DataCheck to a MeterPort, a clock and a single-shot timer.
 * Start, readyRead and the timer's timeout each feed the machine the current time and the number
 * of bytes waiting. Apply then discards input, re-arms or stops the timer, and emits finished as
 * the machine asks.
 */
#include "link/data_check.h"

#include <algorithm>

namespace airv::link {

DataCheck::DataCheck(MeterPort& port, QObject* parent)
    : QObject(parent),
      port_(port),
      ownClock_(std::make_unique<MonotonicClock>()),
      clock_(*ownClock_),
      deadline_(this) {
    Init();
}

DataCheck::DataCheck(MeterPort& port, Clock& clock, QObject* parent)
    : QObject(parent), port_(port), clock_(clock), deadline_(this) {
    Init();
}

void DataCheck::Init() {
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);
    connect(&deadline_, &QTimer::timeout, this, &DataCheck::ProcessDeadline);
    connect(&port_, &MeterPort::readyRead, this, [this] {
        // readyRead before Start or after the result is ignored.
        if (!check_.running()) return;
        Apply(
            check_.OnBytesWaiting(clock_.NowMs(), static_cast<std::size_t>(port_.BytesWaiting())));
    });
}

DataCheck::~DataCheck() {
    // The port may outlive this object, so its connections to this object are cut here.
    disconnect(&port_, nullptr, this, nullptr);
}

void DataCheck::Start() {
    // A fresh machine is built on each Start, so a wait time set earlier takes effect here.
    check_ = live::DataCheck(waitMs_);
    Apply(check_.Start(clock_.NowMs()));
}

void DataCheck::ProcessDeadline() {
    Apply(check_.OnDeadline(clock_.NowMs(), static_cast<std::size_t>(port_.BytesWaiting())));
}

void DataCheck::Apply(const live::DataCheckActions& actions) {
    if (actions.discardInput) port_.DiscardInput();
    if (actions.deadlineMs)
        deadline_.start(
            static_cast<int>(std::max<qint64>(0, *actions.deadlineMs - clock_.NowMs())));
    else
        deadline_.stop();
    if (actions.finished) emit finished(*actions.finished);
}

}  // namespace airv::link
