/*
 * Builds the LoggerDownload and wires it into the program. Its hooks reach the main window through
 * a guarded pointer, open DataLists through ListWindows, and restart the live cycle and PC
 * sampling. The download pauses the live cycle by lending the session's port and gets it back on
 * return. Each meter announcement is passed on to the download. When tracing is on, announcements,
 * received sets, finished transfers and every row of a listed set go to trace lines. The
 * AIRV_AUTO_LIST variable can list one set automatically after each transfer.
 */
#include "ui/logger/logger_hookup.h"

#include <QString>

#include <QPointer>
#include <QWidget>

#include "session/meter_session.h"
#include "session/recorder.h"
#include "ui/lists/list_model.h"
#include "ui/lists/list_window.h"
#include "ui/lists/list_windows.h"
#include "ui/logger/logger_download.h"
#include "ui/main/trace.h"

namespace airv::ui {

namespace {

// The download is the context of every connection, so none of them outlive it.
void Trace(LoggerDownload& download) {
    auto& driver = download.Driver();
    QObject::connect(&driver, &link::LoggerTransferDriver::setReceived, &download,
                     [&download](int set) {
                         // The set number indexes the stores directly, the same way
                         // LoggerDownload::AddSetRow reads them for the same signal.
                         const auto i = static_cast<std::size_t>(set);
                         const auto& s = download.Stores();
                         TraceLine(QStringLiteral("logger set %1 %2 %3 %4")
                                       .arg(set)
                                       .arg(QString::fromStdString(s.SetStartTime[i]))
                                       .arg(s.SetRecords[i])
                                       .arg(s.SetInterval[i]));
                     });
    QObject::connect(&download, &LoggerDownload::transferFinished, &download,
                     [](const logger::TransferSummary& s) {
                         TraceLine(QStringLiteral("logger done %1 sets %2 records%3")
                                       .arg(s.completeSets)
                                       .arg(s.records)
                                       .arg(s.end == logger::TransferEnd::Complete
                                                ? QString()
                                                : QStringLiteral(" interrupted")));
                     });
    // setListed comes when the SetLister has finished, so the DataList then holds all of the set's
    // rows.
    QObject::connect(&download, &LoggerDownload::setListed, &download, [&download](int set) {
        ListWindow* list = download.DataList();
        if (list == nullptr) return;
        const ListModel& model = list->Model();
        TraceLine(QStringLiteral("listed set %1: %2 rows, caption %3")
                      .arg(set)
                      .arg(model.DataRowCount())
                      .arg(list->windowTitle()));
        // Each data row goes out as its own trace line, in model order.
        for (std::size_t r = 0; r < model.DataRowCount(); ++r) {
            const std::string_view line = model.Line(r);
            TraceLine(QStringLiteral("row ") +
                      QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
        }
    });
}

}  // namespace

std::unique_ptr<LoggerDownload> HookUpLogger(session::MeterSession& session, ListWindows& lists,
                                             session::Recorder& recorder, MessageBox& messageBox,
                                             QWidget* mainWindow) {
    // The QPointer lets the hook return null once the main window is gone, instead of a dangling
    // pointer.
    QPointer<QWidget> main(mainWindow);
    LoggerHooks hooks;
    hooks.mainWindow = [main]() -> QWidget* { return main.data(); };
    // lists, session and recorder are captured by reference, so they must outlive the returned
    // download.
    hooks.createDataList = [&lists] { return lists.OpenDataList(); };
    hooks.enableTimers = [&session, &recorder] {
        session.StartLiveCycle();
        recorder.StartSampling();
    };
    auto download = std::make_unique<LoggerDownload>(
        session.Port(),
        link::LoggerTransferDriver::LivePause{[&session] { session.LendPort(); },
                                              [&session] { session.ReturnPort(); }},
        messageBox, std::move(hooks));
    LoggerDownload* raw = download.get();
    // Tracing is checked once here, and the choice holds for the lifetime of this hookup.
    const bool trace = TraceEnabled();
    QObject::connect(&session, &session::MeterSession::announcementReceived, raw,
                     [raw, trace](const meter::Announcement& announcement) {
                         if (trace) {
                             TraceLine(QStringLiteral("logger announced N=%1 M=%2")
                                           .arg(announcement.setCount)
                                           .arg(announcement.endAddress));
                         }
                         raw->OnAnnouncement(announcement);
                     });
    if (trace) Trace(*raw);

    bool autoOk = false;
    // An unset or non-numeric variable leaves autoOk false. With AIRV_AUTO_LIST=2, set 2 is listed
    // after every transferFinished, whether or not the transfer completed.
    const int autoSet = qEnvironmentVariableIntValue("AIRV_AUTO_LIST", &autoOk);
    if (autoOk && autoSet >= 1) {
        QObject::connect(raw, &LoggerDownload::transferFinished, raw,
                         [raw, autoSet] { raw->ListSet(autoSet); });
    }
    return download;
}

}  // namespace airv::ui
