/*
 * Runs one logger download without a window. After Start the object waits for the meter's
 * announcement and hands it to a LoggerTransferDriver, which fills the SetStores it shares with
 * this class. Once the driver reports finished, each received set is written to its own .arvd file
 * in the chosen folder. A zero-interval single-shot timer spreads the writing over turns of the
 * event loop, one set per turn, so Interrupt can act between two files. The counters written_ and
 * failures_ and the flags brokeOff_ and interrupted_ pick the exit code, which End emits at most
 * once through finished.
 */
#include "recorder/logger_download.h"

#include <QDir>

#include "link/logger_transfer_driver.h"
#include "logger/set_listing.h"
#include "recorder/options.h"
#include "recording/data_file.h"
#include "session/durable_file.h"
#include "session/meter_session.h"

namespace airv::recorder {

// The set number is zero-padded to at least three digits and the colons are taken out of the start
// time, so set 3 started at "14:25:00" gives "set-003-142500.arvd". A set that broke off gets
// "-incomplete" before the extension.
QString SetFileName(int set, const std::string& startTime, bool hasTimes, bool complete) {
    QString name = QStringLiteral("set-%1").arg(set, 3, 10, QLatin1Char('0'));
    if (hasTimes) name += "-" + QString::fromStdString(startTime).remove(':');
    if (!complete) name += QStringLiteral("-incomplete");
    return name + ".arvd";
}

namespace {

// Complete gives an empty string; OnFinished only asks for a reason when the end is something
// other than Complete.
QString EndReason(logger::TransferEnd end) {
    switch (end) {
        case logger::TransferEnd::Stalled:
            return QStringLiteral("the meter stopped sending");
        case logger::TransferEnd::LinkLost:
            return QStringLiteral("the meter was disconnected");
        case logger::TransferEnd::Broken:
            return QStringLiteral("the meter sent data that does not fit its announcement");
        case logger::TransferEnd::Cancelled:
            return QStringLiteral("stopped by a signal");
        case logger::TransferEnd::Complete:
            break;
    }
    return {};
}

}  // namespace

// stores_ is declared before driver_, so it exists when the driver takes a reference to it, and
// the driver is destroyed first.
HeadlessDownload::HeadlessDownload(session::MeterSession& session, QString folder, std::FILE* err,
                                   QObject* parent)
    : QObject(parent),
      session_(session),
      folder_(std::move(folder)),
      err_(err),
      stores_(std::make_unique<logger::SetStores>()) {
    // While the transfer runs, the driver calls these two lambdas, which forward to the session's
    // LendPort and ReturnPort.
    link::LoggerTransferDriver::LivePause live{[this] { session_.LendPort(); },
                                               [this] { session_.ReturnPort(); }};
    driver_ = std::make_unique<link::LoggerTransferDriver>(session_.Port(), *stores_, live);
    connect(driver_.get(), &link::LoggerTransferDriver::finished, this,
            &HeadlessDownload::OnFinished);
    // A lost port is passed on only while a transfer runs; afterwards the sets are already in
    // stores_ and the writing goes on.
    connect(&session_, &session::MeterSession::portLost, this, [this] {
        if (driver_->IsRunning()) driver_->LinkLost();
    });
    // With a single shot and interval 0, each WriteNext runs as its own event, so a signal handled
    // in between can set interrupted_ before the next file.
    writeStep_.setSingleShot(true);
    writeStep_.setInterval(0);
    connect(&writeStep_, &QTimer::timeout, this, &HeadlessDownload::WriteNext);
}

HeadlessDownload::~HeadlessDownload() = default;

// One fwrite per message, flushed at once, so each line shows up whole and in order with other
// output.
void HeadlessDownload::Say(const QString& text) {
    const QByteArray bytes = ("airvantis-rec: " + text + "\n").toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), err_);
    std::fflush(err_);
}

// Announcements are connected only here, so one that arrives before Start is not seen.
void HeadlessDownload::Start() {
    connect(&session_, &session::MeterSession::announcementReceived, this,
            &HeadlessDownload::OnAnnouncement);
    Say("waiting for the logger transfer: start it on the meter");
}

void HeadlessDownload::OnAnnouncement(const meter::Announcement& announcement) {
    // One transfer per run: a later announcement is not answered.
    if (done_ || driver_->Transfer().state() != logger::LoggerTransfer::State::Idle) return;
    // An empty logger ends the run at once with kExitOk and writes no file.
    if (announcement.setCount == 0) {
        Say("the logger holds no data");
        End(kExitOk);
        return;
    }
    Say(QStringLiteral("receiving %1 set(s)").arg(announcement.setCount));
    driver_->Start(announcement);
}

// There are three cases. A running transfer is cancelled and OnFinished still writes what arrived.
// A transfer that never started ends the run. Otherwise files are being written, and WriteNext
// checks the flag set below.
void HeadlessDownload::Interrupt() {
    if (done_) return;
    if (driver_->IsRunning()) {
        driver_->Cancel();  // OnFinished writes what arrived
        return;
    }
    interrupted_ = true;
    if (driver_->Transfer().state() == logger::LoggerTransfer::State::Idle) {
        Say("stopped by a signal before the logger transfer");
        End(kExitNoMeter);
    }
    // Otherwise WriteNext stops before the next file.
}

// Writes the header line and then records 1 to ListableRecords as grid lines. The bytes are
// buffered and written in pieces of about 64 KiB and once more at the end. On failure it returns
// false and leaves the reason in *error.
bool HeadlessDownload::WriteSet(int set, QString* error) {
    const auto i = static_cast<std::size_t>(set);
    const logger::SetListing listing(*stores_, set);
    const bool complete = stores_->SetComplete[i];
    const QString path = QDir(folder_).filePath(
        SetFileName(set, stores_->SetStartTime[i], listing.HasTimes(), complete));
    std::unique_ptr<session::DurableFile> file = session::CreateDurableFile(path);
    if (!file) {
        *error = "cannot create " + path + session::WhyNotWritten(path).replace('\n', ": ");
        return false;
    }
    // The list-save form, as a saved grid.
    std::string bytes;
    const auto addLine = [&bytes](const std::string& row) {
        bytes += recording::GridFileLine(recording::SplitCells(row));
    };
    const auto flush = [&]() {
        if (file->Write(bytes)) {
            bytes.clear();
            return true;
        }
        *error = "cannot write " + path + session::WhyNotWritten(path).replace('\n', ": ");
        return false;
    };
    addLine(recording::HeadingLine());
    meter::Readings readings;
    for (std::uint32_t k = 1; k <= listing.ListableRecords(); ++k) {
        addLine(listing.Row(k, readings));
        if (bytes.size() >= 64 * 1024 && !flush()) return false;
    }
    if (!flush()) return false;
    QString text = QStringLiteral("set %1: %2 records to %3")
                       .arg(set)
                       .arg(listing.ListableRecords())
                       .arg(path);
    // An incomplete set also reports how many records are missing.
    if (!complete)
        text += QStringLiteral(" (incomplete: %1 missing)").arg(listing.MissingRecords());
    Say(text);
    return true;
}

void HeadlessDownload::OnFinished(const logger::TransferSummary& summary) {
    // Any end other than Complete counts as broken off, including Cancelled, which gives
    // kExitNoMeter when the files are done.
    brokeOff_ = summary.end != logger::TransferEnd::Complete;
    if (brokeOff_)
        Say(QStringLiteral("the transfer broke off (%1): %2 of %3 sets complete")
                .arg(EndReason(summary.end))
                .arg(summary.completeSets)
                .arg(summary.setCount));
    // Complete sets are queued in set order. The interrupted set, if its header arrived, follows
    // them, so it is written last.
    for (int set = 1; set <= summary.setCount; ++set) {
        if (stores_->SetComplete[static_cast<std::size_t>(set)]) toWrite_.push_back(set);
    }
    // The cut set, as far as it came, when its header did.
    if (brokeOff_ && summary.interruptedHeader) toWrite_.push_back(summary.interruptedSet);
    writeStep_.start();
}

void HeadlessDownload::WriteNext() {
    // An interrupt with files still left ends the run. It ends with kExitWriteFailed if any file
    // already failed, otherwise with kExitNoMeter.
    if (interrupted_ && written_ < toWrite_.size()) {
        Say(QStringLiteral("stopped by a signal: %1 of %2 files written")
                .arg(written_)
                .arg(toWrite_.size()));
        End(failures_ > 0 ? kExitWriteFailed : kExitNoMeter);
        return;
    }
    if (written_ < toWrite_.size()) {
        const int set = toWrite_[written_];
        QString error;
        if (!WriteSet(set, &error)) {
            Say(error);
            ++failures_;
        }
        // written_ counts failures too, so a set that cannot be written does not stop the sets
        // after it.
        ++written_;
        writeStep_.start();
        emit setWritten(set);
        return;
    }
    // After every queued set has been tried, failures come before broken-off. For example, 3 sets
    // with set 2 failing give kExitWriteFailed even after a clean transfer.
    if (failures_ > 0) {
        End(kExitWriteFailed);
    } else {
        End(brokeOff_ ? kExitNoMeter : kExitOk);
    }
}

void HeadlessDownload::End(int code) {
    // done_ keeps finished from being emitted twice, for example when Interrupt and an
    // announcement with no sets race.
    if (done_) return;
    done_ = true;
    emit finished(code);
}

}  // namespace airv::recorder
