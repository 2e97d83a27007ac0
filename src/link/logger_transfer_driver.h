#pragma once
// Runs a logger transfer on a MeterPort: readyRead and one single-shot
// deadline timer move the core state machine on; nothing spins. The live
// cycle is paused (by the function given) while the transfer runs and
// resumed when it ends, however it ends.
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "link/meter_port.h"
#include "link/monotonic_clock.h"
#include "logger/set_stores.h"
#include "logger/transfer.h"
#include "meter/protocol.h"

Q_DECLARE_METATYPE(airv::logger::TransferSummary)

namespace airv::link {

class LoggerTransferDriver : public QObject {
    Q_OBJECT
  public:
    // Stops and restarts the live reading cycle.
    struct LivePause {
        std::function<void()> pause;
        std::function<void()> resume;
    };

    // `stores` receives the sets and must outlive the driver.
    LoggerTransferDriver(MeterPort& port, logger::SetStores& stores, LivePause live,
                         QObject* parent = nullptr);
    // `clock` must outlive the driver.
    LoggerTransferDriver(MeterPort& port, logger::SetStores& stores, LivePause live,
                         MonotonicClock& clock, QObject* parent = nullptr);
    ~LoggerTransferDriver() override;

    // The header pause and the stall limit (tests shorten them).
    void SetTiming(const logger::TransferTiming& timing) { transfer_.SetTiming(timing); }

    // Begins the transfer an announcement asks for. With N = 0 nothing is
    // sent, the live cycle is left alone and false is returned.
    bool Start(const meter::Announcement& announcement);
    bool IsRunning() const { return transfer_.Running(); }
    const logger::LoggerTransfer& Transfer() const { return transfer_; }

    // The port went away: the transfer ends as after a silence.
    void LinkLost();
    // The user ends the transfer: as after a silence.
    void Cancel();
    // What the deadline timer calls; tests on a fake clock call it directly.
    void ProcessDeadline();

  signals:
    void progressChanged(int percent);  // MBar
    void setReceived(int set);          // its GridSet row may be added
    void finished(const airv::logger::TransferSummary& summary);

  private:
    void Init();
    void OnReadyRead();
    void Apply(const logger::TransferActions& actions);

    MeterPort& port_;
    LivePause live_;
    std::unique_ptr<SteadyClock> ownClock_;
    MonotonicClock& clock_;
    logger::LoggerTransfer transfer_;
    QTimer deadlineTimer_;
    std::int64_t armedAtMs_ = 0;
    // Deadlines put off in a row for bytes the system still holds.
    int postponed_ = 0;
};

}  // namespace airv::link
