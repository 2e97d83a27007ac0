#pragma once
// The logger download as the user sees it: an announcement opens a new
// `Memory` window and runs the transfer on the meter port; each received set
// becomes a GridSet row; a click on a row lists that set into a new
// `DataList`. The sets live here, across transfers, until the next transfer
// overwrites them.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "link/logger_transfer_driver.h"
#include "link/meter_port.h"
#include "logger/set_stores.h"
#include "logger/transfer.h"
#include "meter/protocol.h"
#include "ui/common/seams.h"

class QWidget;

namespace airv::ui {

class ListWindow;
class MemoryWindow;
class SetLister;

struct LoggerHooks {
    // The main window: the logger window opens just right of it, messages
    // hang on it. May return null.
    std::function<QWidget*()> mainWindow;
    // A new, empty DataList from the owner of the list windows.
    std::function<ListWindow*()> createDataList;
    // Both main-window timers (the live cycle and PC sampling) run again.
    std::function<void()> enableTimers;
};

class LoggerDownload final : public QObject {
    Q_OBJECT
  public:
    LoggerDownload(link::MeterPort& port, link::LoggerTransferDriver::LivePause live,
                   MessageBox& messageBox, LoggerHooks hooks, QObject* parent = nullptr);
    ~LoggerDownload() override;

    // What the live cycle hands over when the meter announces a transfer.
    void OnAnnouncement(const meter::Announcement& announcement);
    // Lists set `set` into a new DataList (the click on its GridSet row).
    void ListSet(int set);

    MemoryWindow* Memory() const;
    ListWindow* DataList() const;
    SetLister* Listing() const;
    link::LoggerTransferDriver& Driver() { return *driver_; }
    const logger::SetStores& Stores() const { return *stores_; }

    // The one message of a transfer that broke off.
    static QString InterruptionMessage(const logger::TransferSummary& summary);

  signals:
    void transferFinished(const airv::logger::TransferSummary& summary);
    void setListed(int set);

  private:
    void AddSetRow(int set);
    void OnFinished(const logger::TransferSummary& summary);
    void Tell(const QString& text);
    void EnableTimers();

    MessageBox& messageBox_;
    LoggerHooks hooks_;
    std::unique_ptr<logger::SetStores> stores_;
    std::unique_ptr<link::LoggerTransferDriver> driver_;
    QPointer<MemoryWindow> memory_;
    QPointer<ListWindow> dataList_;
    QPointer<SetLister> lister_;
    // A listing ended while a transfer still had the port: the timers start
    // when the transfer ends.
    bool timersPending_ = false;
};

}  // namespace airv::ui
