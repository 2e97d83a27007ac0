/*
 * Writes trace lines to standard error, each prefixed "airvantis: ", and connects them to signals
 * of the meter session, the panel, the logger download and its transfer driver so that each change
 * produces one line. Every connection uses the panel or the download as its context object, so the
 * traces stop when that object is destroyed. TracingMessageBox wraps another MessageBox: it writes
 * a line and then passes the call on unchanged.
 */
#include "ui/main/trace.h"

#include <QLabel>
#include <cstdio>

#include "ui/lists/list_model.h"
#include "ui/lists/list_window.h"
#include "ui/logger/logger_download.h"
#include "ui/main/panel.h"

namespace airv::ui {

// The text is converted to UTF-8 so that non-Latin characters reach the stream intact. The flush
// puts each line out at once, even when the stream is buffered.
void TraceLine(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "airvantis: %s\n", bytes.constData());
    std::fflush(stderr);
}

void TracePanel(Panel& panel) {
    // Looks up a child label of the panel by object name. A label that does not exist gives an
    // empty string, so the trace line is still written, with that field empty.
    const auto text = [&panel](const char* name) {
        const auto* label = panel.findChild<QLabel*>(QString::fromLatin1(name));
        return label != nullptr ? label->text() : QString();
    };
    auto& session = panel.Session();
    // Connected after the window's own slots, so the labels already hold the
    // texts of this frame.
    QObject::connect(&session, &session::MeterSession::readingsUpdated, &panel, [text] {
        TraceLine(QStringLiteral("shown CO2=%1 T=%2 RH=%3 Dew=%4 Wet=%5")
                      .arg(text("LblAir"), text("LblTemperature"), text("LblRH"), text("LblDew"),
                           text("LblWet")));
    });
    // One handler serves both the start and the end of the no-COM state. It traces whatever LblCOM
    // shows at that moment.
    const auto com = [text] { TraceLine(QStringLiteral("com ") + text("LblCOM")); };
    QObject::connect(&session, &session::MeterSession::noComStarted, &panel, com);
    QObject::connect(&session, &session::MeterSession::noComEnded, &panel, com);
}

void TraceLogger(LoggerDownload& download, session::MeterSession& session) {
    QObject::connect(&session, &session::MeterSession::announcementReceived, &download,
                     [](const meter::Announcement& announcement) {
                         TraceLine(QStringLiteral("logger announced N=%1 M=%2")
                                       .arg(announcement.setCount)
                                       .arg(announcement.endAddress));
                     });
    auto& driver = download.Driver();
    QObject::connect(&driver, &link::LoggerTransferDriver::setReceived, &download,
                     [&download](int set) {
                         // The set number is used directly as an index into the store's per-set
                         // vectors, so it must be a set that is already stored.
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
                         // The third placeholder follows "records" with no space. A complete
                         // transfer gives "logger done 3 sets 120 records"; any other end gives
                         // "... records interrupted".
                         TraceLine(QStringLiteral("logger done %1 sets %2 records%3")
                                       .arg(s.completeSets)
                                       .arg(s.records)
                                       .arg(s.end == logger::TransferEnd::Complete
                                                ? QString()
                                                : QStringLiteral(" interrupted")));
                     });
    QObject::connect(&download, &LoggerDownload::setListed, &download, [&download](int set) {
        ListWindow* list = download.DataList();
        // With no data list window there are no rows to trace, so nothing is written.
        if (list == nullptr) return;
        const ListModel& model = list->Model();
        TraceLine(QStringLiteral("listed set %1: %2 rows, caption %3")
                      .arg(set)
                      .arg(model.DataRowCount())
                      .arg(list->windowTitle()));
        // One "row" line is written for each data row, in model order, using the text the model
        // holds for it.
        for (std::size_t r = 0; r < model.DataRowCount(); ++r) {
            const std::string_view line = model.Line(r);
            TraceLine(QStringLiteral("row ") +
                      QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
        }
    });
}

void TracingMessageBox::Show(QWidget* parent, const QString& text, const QString& title,
                             Icon icon) {
    // The text is copied because it is const. Its line breaks become spaces, so a multi-line
    // message still makes a single trace line.
    TraceLine(QStringLiteral("message ") +
              QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    inner_.Show(parent, text, title, icon);
}

}  // namespace airv::ui
