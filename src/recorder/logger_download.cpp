#include "recorder/logger_download.h"

#include <QDir>

#include "link/logger_transfer_driver.h"
#include "logger/set_listing.h"
#include "recorder/options.h"
#include "recording/data_file.h"
#include "session/meter_session.h"
#include "session/record_file.h"

namespace airv::recorder {

QString SetFileName(int set, const std::string& startTime, bool hasTimes) {
    QString name = QStringLiteral("set-%1").arg(set, 3, 10, QLatin1Char('0'));
    if (hasTimes) name += "-" + QString::fromStdString(startTime).remove(':');
    return name + ".arvd";
}

HeadlessDownload::HeadlessDownload(session::MeterSession& session, QString folder, std::FILE* err,
                                   QObject* parent)
    : QObject(parent),
      session_(session),
      folder_(std::move(folder)),
      err_(err),
      stores_(std::make_unique<logger::SetStores>()) {
    link::LoggerTransferDriver::LivePause live{[this] { session_.LendPort(); },
                                               [this] { session_.ReturnPort(); }};
    driver_ = std::make_unique<link::LoggerTransferDriver>(session_.Port(), *stores_, live);
    connect(driver_.get(), &link::LoggerTransferDriver::finished, this,
            &HeadlessDownload::OnFinished);
    connect(&session_, &session::MeterSession::portLost, this, [this] {
        if (driver_->IsRunning()) driver_->LinkLost();
    });
}

HeadlessDownload::~HeadlessDownload() = default;

void HeadlessDownload::Say(const QString& text) {
    const QByteArray bytes = ("airvantis-rec: " + text + "\n").toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), err_);
    std::fflush(err_);
}

void HeadlessDownload::Start() {
    connect(&session_, &session::MeterSession::announcementReceived, this,
            &HeadlessDownload::OnAnnouncement);
    Say("waiting for the logger transfer: start it on the meter");
}

void HeadlessDownload::OnAnnouncement(const meter::Announcement& announcement) {
    if (done_ || driver_->IsRunning()) return;
    if (announcement.setCount == 0) {
        Say("the logger holds no data");
        done_ = true;
        emit finished(kExitOk);
        return;
    }
    Say(QStringLiteral("receiving %1 set(s)").arg(announcement.setCount));
    driver_->Start(announcement);
}

bool HeadlessDownload::WriteSet(int set, QString* error) {
    const logger::SetListing listing(*stores_, set);
    const QString path = QDir(folder_).filePath(
        SetFileName(set, stores_->SetStartTime[static_cast<std::size_t>(set)], listing.HasTimes()));
    std::unique_ptr<session::RecordFile> file = session::CreateRecordFile(path);
    if (!file) {
        *error = "cannot create " + path;
        return false;
    }
    // The list-save form: every cell followed by a TAB, CR LF, Windows-1252.
    std::string bytes;
    const auto addLine = [&bytes](const std::string& tabbed) {
        std::string line;
        std::size_t start = 0;
        for (;;) {
            const std::size_t tab = tabbed.find('\t', start);
            line += tabbed.substr(start, tab == std::string::npos ? tab : tab - start);
            line += '\t';
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        bytes += recording::EncodeLine(line);
    };
    addLine(recording::HeadingLine());
    meter::Readings readings;
    for (std::uint32_t k = 1; k <= listing.ListableRecords(); ++k) {
        addLine(listing.Row(k, readings));
        if (bytes.size() >= 64 * 1024) {
            if (!file->Write(bytes)) {
                *error = "cannot write " + path;
                return false;
            }
            bytes.clear();
        }
    }
    if (!file->Write(bytes)) {
        *error = "cannot write " + path;
        return false;
    }
    Say(QStringLiteral("set %1: %2 records to %3")
            .arg(set)
            .arg(listing.ListableRecords())
            .arg(path));
    return true;
}

void HeadlessDownload::OnFinished(const logger::TransferSummary& summary) {
    done_ = true;
    const int code = summary.end == logger::TransferEnd::Complete ? kExitOk : kExitNoMeter;
    if (code != kExitOk)
        Say(QStringLiteral("the transfer broke off: %1 of %2 sets complete")
                .arg(summary.completeSets)
                .arg(summary.setCount));
    for (int set = 1; set <= summary.setCount; ++set) {
        if (!stores_->SetComplete[static_cast<std::size_t>(set)]) continue;
        QString error;
        if (!WriteSet(set, &error)) {
            Say(error);
            emit finished(kExitWriteFailed);
            return;
        }
    }
    emit finished(code);
}

}  // namespace airv::recorder
