#include "link/live_cycle_driver.h"

#include "link/deadline.h"

#include <QMetaType>
#include <QPointer>

namespace airv::link {

void RegisterMeterMetaTypes() {
    qRegisterMetaType<airv::meter::RawReading>("airv::meter::RawReading");
    qRegisterMetaType<airv::meter::Announcement>("airv::meter::Announcement");
}

LiveCycleDriver::LiveCycleDriver(MeterPort& port, QObject* parent)
    : QObject(parent),
      port_(port),
      ownClock_(std::make_unique<SteadyClock>()),
      clock_(*ownClock_),
      cycle_(timing_),
      timer1_(this),
      deadlineTimer_(this) {
    Init();
}

LiveCycleDriver::LiveCycleDriver(MeterPort& port, MonotonicClock& clock, QObject* parent)
    : QObject(parent),
      port_(port),
      clock_(clock),
      cycle_(timing_),
      timer1_(this),
      deadlineTimer_(this) {
    Init();
}

void LiveCycleDriver::Init() {
    RegisterMeterMetaTypes();
    timer1_.setObjectName("Timer1");
    timer1_.setInterval(150);
    // A coarse timer may come 5 % early or late and drifts towards whole
    // seconds; the cycle keeps its rhythm only with a precise one.
    timer1_.setTimerType(Qt::PreciseTimer);
    deadlineTimer_.setSingleShot(true);
    // Deadlines are 200 ms pauses and 2 s waits: a coarse timer could come
    // early by 5 %, which would only cost a re-arm, but precise is cheap here.
    deadlineTimer_.setTimerType(Qt::PreciseTimer);
    connect(&timer1_, &QTimer::timeout, this, &LiveCycleDriver::ProcessTick);
    connect(&deadlineTimer_, &QTimer::timeout, this, &LiveCycleDriver::ProcessDeadline);
    connect(&port_, &MeterPort::readyRead, this, &LiveCycleDriver::OnReadyRead);
}

LiveCycleDriver::~LiveCycleDriver() {
    // The clock may be owned here; stop everything before it goes.
    timer1_.stop();
    deadlineTimer_.stop();
    disconnect(&port_, nullptr, this, nullptr);
}

void LiveCycleDriver::SetTiming(const live::CycleTiming& timing) {
    timing_ = timing;
    if (cycle_.state() == live::LiveCycle::State::Idle) cycle_ = live::LiveCycle(timing_);
}

void LiveCycleDriver::Start() {
    if (timer1_.isActive()) return;
    if (cycle_.state() == live::LiveCycle::State::Idle) cycle_ = live::LiveCycle(timing_);
    timer1_.start();
}

void LiveCycleDriver::Stop() {
    timer1_.stop();
    Apply(cycle_.Abandon());
}

void LiveCycleDriver::ProcessTick() {
    Apply(cycle_.OnTimerTick(clock_.NowMs()));
}

void LiveCycleDriver::ProcessDeadline() {
    Apply(cycle_.OnDeadline(clock_.NowMs(), static_cast<std::size_t>(port_.BytesWaiting())));
}

void LiveCycleDriver::OnReadyRead() {
    if (cycle_.state() != live::LiveCycle::State::Receiving) return;
    Apply(cycle_.OnBytesWaiting(clock_.NowMs(), static_cast<std::size_t>(port_.BytesWaiting())));
}

void LiveCycleDriver::Apply(live::Actions actions) {
    if (actions.discardInput) {
        const QByteArray dropped = port_.DiscardInput();
        actions = cycle_.OnDiscarded(clock_.NowMs(), ByteSpan(dropped), std::move(actions));
    }
    if (actions.readAll) {
        const QByteArray bytes = port_.ReadAll();
        actions = cycle_.OnBurst(clock_.NowMs(), ByteSpan(bytes));
    }
    // Arm before emitting: a slot may Stop() or destroy this driver.
    ArmDeadline(deadlineTimer_, actions.deadlineMs, clock_.NowMs());
    QPointer<LiveCycleDriver> alive(this);
    if (actions.noDataEnded) {
        emit comLabelBlink(true);
        if (!alive) return;
        emit noDataEnded();
        if (!alive) return;
    } else {
        if (actions.noDataStarted) {
            emit noDataStarted();
            if (!alive) return;
        }
        if (actions.comLabelVisible) {
            emit comLabelBlink(*actions.comLabelVisible);
            if (!alive) return;
        }
    }
    if (actions.frame) {
        emit frameReceived(*actions.frame);
        if (!alive) return;
    }
    if (actions.announcement) emit announcementReceived(*actions.announcement);
}

}  // namespace airv::link
