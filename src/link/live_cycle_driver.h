#pragma once
// Runs the live reading cycle on a MeterPort: `Timer1` (150 ms) starts a
// cycle, readyRead and one single-shot deadline timer move it on. Nothing
// waits by spinning and nothing re-enters.
#include <QObject>
#include <QTimer>
#include <memory>

#include "link/meter_port.h"
#include "link/monotonic_clock.h"
#include "live/live_cycle.h"
#include "meter/protocol.h"

Q_DECLARE_METATYPE(airv::meter::RawReading)
Q_DECLARE_METATYPE(airv::meter::Announcement)

namespace airv::link {

// Makes RawReading and Announcement usable in queued connections and QSignalSpy.
void RegisterMeterMetaTypes();

class LiveCycleDriver : public QObject {
    Q_OBJECT
  public:
    LiveCycleDriver(MeterPort& port, QObject* parent = nullptr);
    // `clock` must outlive the driver.
    LiveCycleDriver(MeterPort& port, MonotonicClock& clock, QObject* parent = nullptr);
    ~LiveCycleDriver() override;

    // Waits and pauses of the cycle (tests shorten them); applies to the
    // next Start().
    void SetTiming(const live::CycleTiming& timing);
    const live::CycleTiming& Timing() const { return timing_; }

    // Starts `Timer1`; the first cycle begins with its first tick.
    void Start();
    // Stops `Timer1` and gives up a running receive step. A "No COM" wait
    // already running goes on until a byte arrives (the label must come back).
    // A logger transfer calls Stop() from its announcementReceived slot and
    // Start() when it is done, so no cycle reads the port meanwhile.
    void Stop();
    bool IsActive() const { return timer1_.isActive(); }
    bool InNoData() const { return cycle_.state() == live::LiveCycle::State::NoData; }

    // `Timer1`: its ticks start the cycles.
    QTimer& CycleTimer() { return timer1_; }

    // What the timers call; tests on a fake clock call them directly.
    void ProcessTick();
    void ProcessDeadline();

  signals:
    void frameReceived(const airv::meter::RawReading& raw);
    void announcementReceived(const airv::meter::Announcement& announcement);
    void noDataStarted();
    void comLabelBlink(bool visible);
    void noDataEnded();

  private:
    void Init();
    void OnReadyRead();
    void Apply(live::Actions actions);

    MeterPort& port_;
    std::unique_ptr<SteadyClock> ownClock_;
    MonotonicClock& clock_;
    live::CycleTiming timing_;
    live::LiveCycle cycle_;
    QTimer timer1_;
    QTimer deadlineTimer_;
};

}  // namespace airv::link
