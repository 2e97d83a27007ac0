#include "ui/logger/logger_download.h"

#include <QTimer>
#include <QWidget>

#include "logger/set_listing.h"
#include "session/qt_text.h"
#include "ui/common/window_placement.h"
#include "ui/lists/list_window.h"
#include "ui/logger/memory_window.h"
#include "ui/logger/set_lister.h"

namespace airv::ui {

using session::QText;
using texts::Str;

LoggerDownload::LoggerDownload(link::MeterPort& port, link::LoggerTransferDriver::LivePause live,
                               MessageBox& messageBox, LoggerHooks hooks, QObject* parent)
    : QObject(parent),
      messageBox_(messageBox),
      hooks_(std::move(hooks)),
      stores_(std::make_unique<logger::SetStores>()) {
    driver_ = std::make_unique<link::LoggerTransferDriver>(port, *stores_, std::move(live));
    connect(driver_.get(), &link::LoggerTransferDriver::progressChanged, this, [this](int percent) {
        if (memory_) memory_->SetProgress(percent);
    });
    connect(driver_.get(), &link::LoggerTransferDriver::setReceived, this,
            &LoggerDownload::AddSetRow);
    connect(driver_.get(), &link::LoggerTransferDriver::finished, this,
            &LoggerDownload::OnFinished);
}

LoggerDownload::~LoggerDownload() {
    delete lister_.data();
    // The driver goes first: it gives the port back to the live cycle.
    driver_.reset();
    delete memory_.data();
}

MemoryWindow* LoggerDownload::Memory() const {
    return memory_.data();
}
ListWindow* LoggerDownload::DataList() const {
    return dataList_.data();
}
SetLister* LoggerDownload::Listing() const {
    return lister_.data();
}

void LoggerDownload::OnAnnouncement(const meter::Announcement& announcement) {
    // The live cycle is paused while a transfer runs, so no announcement can
    // reach a running one; a stray call is ignored.
    if (driver_->IsRunning()) return;
    if (announcement.setCount == 0) {
        Tell(QText(Str::StrSDMssage));
        return;
    }
    // A new transfer starts with a new, empty window.
    delete memory_.data();
    QWidget* main = hooks_.mainWindow ? hooks_.mainWindow() : nullptr;
    auto* window = new MemoryWindow(main);
    if (main != nullptr) PlaceRightOf(*window, *main, TopEdge::LevelWithMain);
    window->SetGauge(logger::MemoryGauge(announcement));
    connect(window, &MemoryWindow::setClicked, this, &LoggerDownload::ListSet);
    connect(window, &MemoryWindow::cancelClicked, driver_.get(),
            &link::LoggerTransferDriver::Cancel);
    memory_ = window;
    window->show();
    if (driver_->Start(announcement)) window->SetTransferRunning(true);
}

void LoggerDownload::AddSetRow(int set) {
    if (!memory_) return;
    const auto i = static_cast<std::size_t>(set);
    SetListModel::Row row;
    row.set = set;
    row.startTime = QString::fromStdString(stores_->SetStartTime[i]);
    row.records = stores_->SetRecords[i];
    row.interval = stores_->SetInterval[i];
    row.complete = stores_->SetComplete[i];
    if (!row.complete) {
        row.arrived = static_cast<int>(stores_->CompleteRecords(set));
    }
    memory_->AddSet(row);
}

void LoggerDownload::OnFinished(const logger::TransferSummary& summary) {
    if (memory_) memory_->SetTransferRunning(false);
    if (summary.end != logger::TransferEnd::Complete) {
        // The set that broke off is listed too, marked, when its header came.
        if (summary.interruptedHeader) AddSetRow(summary.interruptedSet);
        Tell(InterruptionMessage(summary));
    }
    if (timersPending_) {
        timersPending_ = false;
        if (hooks_.enableTimers) hooks_.enableTimers();
    }
    emit transferFinished(summary);
}

QString LoggerDownload::InterruptionMessage(const logger::TransferSummary& s) {
    QString text;
    switch (s.end) {
        case logger::TransferEnd::LinkLost:
            text = QText(Str::StrLoggerLinkLost);
            break;
        case logger::TransferEnd::Broken:
            text = QText(Str::StrLoggerBroken);
            break;
        case logger::TransferEnd::Cancelled:
            text = QText(Str::StrLoggerCancelled);
            break;
        case logger::TransferEnd::Stalled:
        case logger::TransferEnd::Complete:
            text = QText(Str::StrLoggerStalled);
            break;
    }
    text += QText(Str::StrLoggerSetsArrived, s.completeSets, s.setCount, s.records);
    if (s.interruptedSet > 0) {
        if (s.interruptedHeader) {
            text += QText(Str::StrLoggerSetIncomplete, s.interruptedSet, s.interruptedRecords,
                          s.interruptedExpected);
        } else {
            text += QText(Str::StrLoggerSetMissing, s.interruptedSet);
        }
    }
    return text;
}

void LoggerDownload::ListSet(int set) {
    // One set at a time: a new click replaces the list and its listing.
    delete lister_.data();
    if (dataList_) dataList_->close();
    ListWindow* window = hooks_.createDataList ? hooks_.createDataList() : nullptr;
    if (window == nullptr) return;
    dataList_ = window;
    window->show();
    auto* lister = new SetLister(
        logger::SetListing(*stores_, set), *window, [this] { EnableTimers(); }, this);
    connect(lister, &SetLister::finished, this, [this, set] { emit setListed(set); });
    lister_ = lister;
    lister->Start();
}

void LoggerDownload::EnableTimers() {
    // A set listed while later sets still arrive must not start the live
    // cycle: it would read the transfer's bytes off the port.
    if (driver_->IsRunning()) {
        timersPending_ = true;
        return;
    }
    if (hooks_.enableTimers) hooks_.enableTimers();
}

void LoggerDownload::Tell(const QString& text) {
    // Shown from the event loop, not from inside the live cycle's or the
    // transfer's own step.
    QTimer::singleShot(0, this, [this, text] {
        QWidget* main = hooks_.mainWindow ? hooks_.mainWindow() : nullptr;
        messageBox_.Show(main, text, QText(Str::StrProgramTitle), MessageBox::Icon::Information);
    });
}

}  // namespace airv::ui
