/*
 * Owns the meter port and the live-cycle driver that reads it. It decodes each received frame into
 * readings and re-emits the driver's and port's signals. A start-up data check, tracked through a
 * QPointer, can run on the same port. While the port is lent, start and stop requests only set
 * runAfterLending_, and ReturnPort acts on that flag. current_ records whether the last readings
 * are fresh: a frame sets it, No COM or lending clears it, and SampleReadings returns empty
 * readings while it is clear.
 */
#include "session/meter_session.h"

#include "link/data_check_driver.h"
#include "link/serial_meter_port.h"

namespace airv::session {

MeterSession::MeterSession(std::unique_ptr<link::MeterPort> port, link::MonotonicClock* clock,
                           QObject* parent)
    : QObject(parent), port_(std::move(port)), clock_(clock) {
    link::RegisterMeterMetaTypes();
    // Without a given clock, the driver's own default clock is used.
    driver_ = clock_ != nullptr ? std::make_unique<link::LiveCycleDriver>(*port_, *clock_)
                                : std::make_unique<link::LiveCycleDriver>(*port_);
    connect(driver_.get(), &link::LiveCycleDriver::frameReceived, this,
            &MeterSession::OnFrameReceived);
    connect(driver_.get(), &link::LiveCycleDriver::announcementReceived, this,
            &MeterSession::announcementReceived);
    connect(driver_.get(), &link::LiveCycleDriver::noDataStarted, this,
            &MeterSession::OnNoComStarted);
    connect(driver_.get(), &link::LiveCycleDriver::comLabelBlink, this,
            &MeterSession::comLabelBlink);
    connect(driver_.get(), &link::LiveCycleDriver::noDataEnded, this, &MeterSession::OnNoComEnded);
    connect(port_.get(), &link::MeterPort::linkLost, this, &MeterSession::portLost);
    connect(port_.get(), &link::MeterPort::linkRestored, this, &MeterSession::portRestored);
}

MeterSession::~MeterSession() {
    // Everything that reads the port goes before it.
    delete dataCheck_.data();
    driver_.reset();
    port_.reset();
}

std::unique_ptr<MeterSession> MeterSession::Open(const link::PortAddress& address,
                                                 QString* errorDetail) {
    std::unique_ptr<link::SerialMeterPort> port = link::OpenMeterPort(address, errorDetail);
    if (!port) return nullptr;
    return std::make_unique<MeterSession>(std::move(port));
}

void MeterSession::StartDataCheck(int waitMs) {
    // Deleting a previous check first keeps at most one check reading the port. Its finished
    // connection goes with it, so dataCheckFinished is not emitted for it.
    delete dataCheck_.data();
    auto* check = clock_ != nullptr ? new link::DataCheckDriver(*port_, *clock_, this)
                                    : new link::DataCheckDriver(*port_, this);
    dataCheck_ = check;
    check->SetWaitMs(waitMs);
    connect(check, &link::DataCheckDriver::finished, this, [this, check](bool ok) {
        // The check is deleted later because this slot runs from within its own signal. Once it is
        // gone, dataCheck_ reads null and DataCheckRunning returns false.
        check->deleteLater();
        emit dataCheckFinished(ok);
    });
    check->Start();
}

bool MeterSession::DataCheckRunning() const {
    return dataCheck_ != nullptr && dataCheck_->IsRunning();
}

void MeterSession::StartLiveCycle() {
    if (portLent_) {
        // While the port is lent, this call only records the request. ReturnPort starts the cycle
        // if the last request was to run.
        runAfterLending_ = true;
        return;
    }
    driver_->Start();
}

void MeterSession::StopLiveCycle() {
    if (portLent_) {
        runAfterLending_ = false;
        return;
    }
    driver_->Stop();
}

void MeterSession::LendPort() {
    // Calling LendPort again is ignored, so a stop requested while the port is lent is not
    // overwritten by the true set below.
    if (portLent_) return;
    // The cycle that handed over the announcement was running.
    runAfterLending_ = true;
    driver_->Stop();
    portLent_ = true;
    // No frame is read while the transfer has the port: as from "No COM", a
    // sample taken now must not pass the last reading off as current.
    current_ = false;
}

void MeterSession::ReturnPort() {
    if (!portLent_) return;
    portLent_ = false;
    if (runAfterLending_) driver_->Start();
}

bool MeterSession::LiveCycleActive() const {
    return driver_->IsActive();
}

int MeterSession::LiveCycleIntervalMs() const {
    return driver_->CycleTimer().interval();
}

const meter::Readings& MeterSession::SampleReadings() const {
    // One shared default-constructed Readings is returned while current_ is false, so a sample
    // shows no reading rather than stale values.
    static const meter::Readings none;
    return current_ ? readings_ : none;
}

void MeterSession::SetNumberFormat(unsigned numberFormat) {
    // The signal fires only on an actual change, so setting the same value again does not trigger
    // listeners.
    if (numberFormat == numberFormat_) return;
    numberFormat_ = numberFormat;
    emit numberFormatChanged();
}

void MeterSession::SetCelsius(bool celsius) {
    if (celsius == celsius_) return;
    celsius_ = celsius;
    emit unitChanged(celsius);
}

void MeterSession::OnFrameReceived(const meter::RawReading& raw) {
    readings_.Decode(raw);
    current_ = true;
    hasReading_ = true;
    // The format in force when the frame arrived is kept, so a change made afterwards does not
    // alter texts sampled from this frame until the next frame arrives.
    shownNumberFormat_ = numberFormat_;
    emit readingsUpdated();
}

void MeterSession::OnNoComStarted() {
    inNoCom_ = true;
    // The last reading stays on screen, but a sample taken now must not pass
    // it off as current.
    current_ = false;
    emit noComStarted();
}

void MeterSession::OnNoComEnded() {
    inNoCom_ = false;
    emit noComEnded();
}

}  // namespace airv::session
