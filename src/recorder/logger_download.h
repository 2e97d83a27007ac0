#pragma once
// --download DIR: waits for the meter's logger announcement (the user starts
// the transfer on the meter), receives every set and writes each one to its
// own file in DIR in the list-save format. A set whose transfer broke off is
// written as far as it came, in a file marked incomplete in its name. Files
// are written one per turn of the event loop, so a signal is honoured
// between two of them.
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <vector>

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
// time when its header was damaged); "set-003-142500-incomplete.arvd" for a
// set whose transfer broke off.
QString SetFileName(int set, const std::string& startTime, bool hasTimes, bool complete = true);

class HeadlessDownload final : public QObject {
    Q_OBJECT
  public:
    HeadlessDownload(session::MeterSession& session, QString folder, std::FILE* err,
                     QObject* parent = nullptr);
    ~HeadlessDownload() override;
    // Listens for the announcement; the live cycle must run.
    void Start();
    // The transfer (tests shorten its pauses).
    link::LoggerTransferDriver& Driver() { return *driver_; }
    // A signal: a running transfer ends and what arrived is written; while
    // files are written, none is started after the current one. Before the
    // announcement it simply ends.
    void Interrupt();

  signals:
    // The exit code: kExitOk all sets written (or none to write),
    // kExitWriteFailed a file could not be written, kExitNoMeter the transfer
    // broke off or was stopped before every set was written (what arrived is
    // written).
    void finished(int code);
    // A set's file was written (or failed); the next comes in the next turn.
    void setWritten(int set);

  private:
    void OnAnnouncement(const meter::Announcement& announcement);
    void OnFinished(const logger::TransferSummary& summary);
    void WriteNext();
    bool WriteSet(int set, QString* error);
    void End(int code);
    void Say(const QString& text);

    session::MeterSession& session_;
    QString folder_;
    std::FILE* err_;
    std::unique_ptr<logger::SetStores> stores_;
    std::unique_ptr<link::LoggerTransferDriver> driver_;
    std::vector<int> toWrite_;
    std::size_t written_ = 0;
    int failures_ = 0;
    bool brokeOff_ = false;
    bool interrupted_ = false;
    bool done_ = false;
    QTimer writeStep_;
};

}  // namespace airv::recorder
