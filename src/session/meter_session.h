#pragma once
// The meter session: one open port with everything that reads it (the start-up
// data check, the live cycle behind `Timer1`, the decoder) and the readings
// decoded last. Windows, the recorder, a logger transfer, the graphs and the
// headless recorder all listen to one session; none of them owns the port.
//
// For those who build on it:
// - Logger download: Port() sends the pacing byte and reads the transfer;
//   LendPort() from an announcementReceived slot pauses the cycle so no
//   cycle reads the port meanwhile, ReturnPort() resumes it.
// - Graphs: Readings() are the readings stored by the last frame,
//   LiveCycleIntervalMs() the rhythm of `Timer1`, noComStarted()/noComEnded()
//   the silence, numberFormatChanged() the separator change.
// - Headless recorder: Open() opens the port, StartDataCheck()
//   then StartLiveCycle(); a session::Recorder samples it.
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "link/live_cycle_driver.h"
#include "link/meter_port.h"
#include "link/monotonic_clock.h"
#include "meter/protocol.h"
#include "meter/readings.h"

namespace airv::link {
class DataCheckDriver;
struct PortAddress;
}  // namespace airv::link

namespace airv::session {

class MeterSession : public QObject {
    Q_OBJECT
  public:
    // Takes an open port. `clock` (optional) must outlive the session; tests
    // pass a fake one.
    explicit MeterSession(std::unique_ptr<link::MeterPort> port,
                          link::MonotonicClock* clock = nullptr, QObject* parent = nullptr);
    ~MeterSession() override;

    // A session on the serial port at `address` (link::OpenMeterPort); null
    // on failure with the reason in `errorDetail`.
    static std::unique_ptr<MeterSession> Open(const link::PortAddress& address,
                                              QString* errorDetail);

    link::MeterPort& Port() { return *port_; }

    // The start-up check that the meter sends: finished by dataCheckFinished().
    // `waitMs` is one of the two waits.
    void StartDataCheck(int waitMs = 2000);
    bool DataCheckRunning() const;

    // `Timer1`: the live reading cycle. Stopped during the data check, while a
    // grid prints and while a logger transfer uses the port.
    void StartLiveCycle();
    void StopLiveCycle();
    bool LiveCycleActive() const;
    int LiveCycleIntervalMs() const;
    bool InNoCom() const { return inNoCom_; }
    // A logger transfer borrows the port: the live cycle stops and stays
    // stopped until ReturnPort(), whoever asks for it meanwhile (a print or a
    // set listing ending); then it runs again unless the last request was
    // to stop it.
    void LendPort();
    void ReturnPort();
    bool PortLent() const { return portLent_; }
    // The driver behind `Timer1`, for tests that step it by hand.
    link::LiveCycleDriver& Driver() { return *driver_; }

    // The readings decoded from the last frame (no reading before the first).
    const meter::Readings& Readings() const { return readings_; }
    // A frame has been decoded since the session began.
    bool HasReading() const { return hasReading_; }
    // What a sample takes now: the readings of the last frame. From "No COM",
    // or from lending the port, until the next frame there is no valid
    // reading and they are all "no reading".
    const meter::Readings& SampleReadings() const;
    // The separator the last frame's readings were shown with (what the main
    // window showed), for the texts a sample of them makes.
    unsigned ShownNumberFormat() const { return shownNumberFormat_; }

    // How this meter's numbers are shown, held here and nowhere else: the
    // decimal separator of the texts (settings NumberFormat: 0 point, 1 comma)
    // and the temperature unit of the main window's display (°C at the start).
    void SetNumberFormat(unsigned numberFormat);
    unsigned NumberFormat() const { return numberFormat_; }
    void SetCelsius(bool celsius);
    bool Celsius() const { return celsius_; }

    // What the live cycle driver calls; tests may call them directly.
    void OnFrameReceived(const meter::RawReading& raw);
    void OnNoComStarted();
    void OnNoComEnded();

  signals:
    // A frame was decoded: Readings() and SampleReadings() are new.
    void readingsUpdated();
    // The meter fell silent ("No COM"); it blinks with comLabelBlink until
    // noComEnded().
    void noComStarted();
    void comLabelBlink(bool visible);
    void noComEnded();
    // A logger announced a transfer instead of a live frame.
    void announcementReceived(const airv::meter::Announcement& announcement);
    // The device went away / came back (serial ports only).
    void portLost(const QString& detail);
    void portRestored(const QString& devicePath);
    void dataCheckFinished(bool ok);
    void numberFormatChanged();
    void unitChanged(bool celsius);

  private:
    std::unique_ptr<link::MeterPort> port_;
    std::unique_ptr<link::LiveCycleDriver> driver_;
    QPointer<link::DataCheckDriver> dataCheck_;
    link::MonotonicClock* clock_;
    meter::Readings readings_;
    unsigned numberFormat_ = 0;
    unsigned shownNumberFormat_ = 0;
    bool celsius_ = true;
    bool inNoCom_ = false;
    bool portLent_ = false;
    bool runAfterLending_ = false;
    bool current_ = true;
    bool hasReading_ = false;
};

}  // namespace airv::session
