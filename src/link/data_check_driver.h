#pragma once
// Drives the start-up data check (the state machine live::DataCheck) on a
// port: at most two waits of 2 s for a full burst of 15 bytes. Event-driven:
// Start(), then finished().
#include <QObject>
#include <QTimer>
#include <memory>

#include "link/meter_port.h"
#include "link/monotonic_clock.h"
#include "live/data_check.h"

namespace airv::link {

class DataCheckDriver : public QObject {
    Q_OBJECT
  public:
    explicit DataCheckDriver(MeterPort& port, QObject* parent = nullptr);
    // `clock` must outlive the driver.
    DataCheckDriver(MeterPort& port, MonotonicClock& clock, QObject* parent = nullptr);
    ~DataCheckDriver() override;

    // One wait (default 2000 ms); tests shorten it. Set before Start().
    void SetWaitMs(int ms) { waitMs_ = ms; }
    void Start();
    bool IsRunning() const { return check_.running(); }
    // What the deadline timer calls; tests on a fake clock call it directly.
    void ProcessDeadline();

  signals:
    // Emitted once per Start(), after the port input was discarded.
    void finished(bool ok);

  private:
    void Init();
    void Apply(const live::DataCheckActions& actions);

    MeterPort& port_;
    std::unique_ptr<SteadyClock> ownClock_;
    MonotonicClock& clock_;
    int waitMs_ = 2000;
    live::DataCheck check_;
    QTimer deadline_;
};

}  // namespace airv::link
