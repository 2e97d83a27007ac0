#pragma once
// The start-up check that a meter sends on the open port: at most two waits
// of 2 s for a full burst of 15 bytes. Event-driven: Start(), then finished().
#include <QObject>
#include <QTimer>
#include <memory>

#include "link/clock.h"
#include "link/meter_port.h"
#include "live/data_check.h"

namespace airv::link {

class DataCheck : public QObject {
    Q_OBJECT
  public:
    explicit DataCheck(MeterPort& port, QObject* parent = nullptr);
    // `clock` must outlive the check.
    DataCheck(MeterPort& port, Clock& clock, QObject* parent = nullptr);
    ~DataCheck() override;

    // One wait (default 2000 ms); tests shorten it. Set before Start().
    void SetWaitMs(int ms) { waitMs_ = ms; }
    void Start();
    bool IsRunning() const { return check_.running(); }
    // What the deadline timer calls; tests that use a FakeClock call it directly.
    void ProcessDeadline();

  signals:
    // Emitted once per Start(), after the port input was discarded.
    void finished(bool ok);

  private:
    void Init();
    void Apply(const live::DataCheckActions& actions);

    MeterPort& port_;
    std::unique_ptr<MonotonicClock> ownClock_;
    Clock& clock_;
    int waitMs_ = 2000;
    live::DataCheck check_;
    QTimer deadline_;
};

}  // namespace airv::link
