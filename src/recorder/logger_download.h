#pragma once
// --download DIR: waits for the meter's logger announcement (the user starts
// the transfer on the meter), receives every set and writes each one to its
// own file in DIR in the list-save format.
#include <QObject>
#include <QString>
#include <cstdio>
#include <memory>

#include "logger/set_stores.h"
#include "meter/protocol.h"

namespace airv::link {
class LoggerTransferDriver;
}
namespace airv::session {
class MeterSession;
}
namespace airv::logger {
struct TransferSummary;
}

namespace airv::recorder {

// "set-003-142500.arvd": the set number and its start time (without the
// time when its header was damaged).
QString SetFileName(int set, const std::string& startTime, bool hasTimes);

class HeadlessDownload final : public QObject {
    Q_OBJECT
  public:
    HeadlessDownload(session::MeterSession& session, QString folder, std::FILE* err,
                     QObject* parent = nullptr);
    ~HeadlessDownload() override;
    // Listens for the announcement; the live cycle must run.
    void Start();

  signals:
    // The exit code: kExitOk all sets written (or none to write),
    // kExitWriteFailed a file could not be written, kExitNoMeter the transfer
    // broke off (what arrived in full is written).
    void finished(int code);

  private:
    void OnAnnouncement(const meter::Announcement& announcement);
    void OnFinished(const logger::TransferSummary& summary);
    bool WriteSet(int set, QString* error);
    void Say(const QString& text);

    session::MeterSession& session_;
    QString folder_;
    std::FILE* err_;
    std::unique_ptr<logger::SetStores> stores_;
    std::unique_ptr<link::LoggerTransferDriver> driver_;
    bool done_ = false;
};

}  // namespace airv::recorder
