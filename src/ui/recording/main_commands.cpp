/*
 * Handles the main window's Save, Open and Sample commands and a list window's Save and Print,
 * turning dialog answers into calls on the recorder, the list windows and the printer.
 * ChooseSaveFile sets the chosen path, title and the fileChosen_ and csvChosen_ flags;
 * StartRecording, SaveGridToFile and ExportCsv read those values and clear the flags. Each long
 * list job goes through RunGridJob, which drives a SteppedJob in chunks of rows and keeps it in
 * gridJob_ until it finishes; printing and CSV export are refused while gridJob_ is set.
 * WriteGridFile builds buffered saving on RunGridJob. The recorder's signals feed the Indicators.
 */
#include "ui/recording/main_commands.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <memory>
#include <string>

#include "recording/civil_date.h"
#include "recording/sampling.h"
#include "session/caption_progress.h"
#include "session/qt_text.h"
#include "summary/csv_export.h"
#include "summary/summary_text.h"
#include "texts/number_text.h"
#include "ui/common/printer.h"
#include "ui/lists/file_list_loader.h"
#include "ui/lists/grid_output.h"

namespace airv::ui {

namespace {

using session::QText;
using texts::Str;

// Rows handled in one step: 100 for printing, 4000 for the width scan and for saving. A save
// writes its buffer to the file once it holds 256 KiB.
constexpr int kPrintRowsPerStep = 100;
constexpr int kWidenRowsPerStep = 4000;
constexpr int kSaveRowsPerStep = 4000;
constexpr std::size_t kSaveChunkBytes = 256 * 1024;

void SetBusyPointer(bool busy) {
    // Only a QGuiApplication has an override cursor, so under a plain QCoreApplication this does
    // nothing. Qt stacks override cursors, so each set must be matched by one restore.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
    if (busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

}  // namespace

MainCommands::MainCommands(Platform& platform, Printer& printer, session::MeterSession& session,
                           session::Recorder& recorder, ListWindows& lists, Indicators& indicators,
                           QWidget* windowParent, QObject* parent)
    : QObject(parent),
      platform_(platform),
      printer_(printer),
      session_(session),
      recorder_(recorder),
      lists_(lists),
      indicators_(indicators),
      windowParent_(windowParent) {
    connect(&recorder_, &session::Recorder::recordingChanged, this,
            &MainCommands::OnRecordingChanged);
    connect(&recorder_, &session::Recorder::sampled, this, &MainCommands::OnSampled);
    connect(&recorder_, &session::Recorder::writeFailed, this, &MainCommands::Tell);
    // A failed save of the real-time list is reported with the path it was meant for.
    connect(&lists_, &ListWindows::realTimeListSaveFailed, this, [this](const QString& path) {
        Tell(QText(texts::Str::StrRealTimeListNotSaved, path));
    });
}

MainCommands::~MainCommands() {
    // A printout still running is dropped and the timers run again.
    if (gridJob_ != nullptr) gridJob_->Cancel();
}

FileListLoader* MainCommands::FileListLoading() const {
    return fileListLoader_;
}

// The indicators are not touched here; they change only in OnRecordingChanged and OnSampled, when
// the recorder signals.
void MainCommands::RecordOrStop() {
    if (recorder_.Recording()) {
        recorder_.StopRecording();
    } else {
        StartRecording();
    }
}

void MainCommands::Tell(const QString& text) {
    platform_.messageBox.Show(windowParent_, text, QText(texts::Str::StrProgramTitle),
                              MessageBox::Icon::Critical);
}

// ---- recording -------------------------------------------------------------

void MainCommands::ChooseSaveFile(SaveKinds kinds) {
    const std::optional<FileChoice> choice = platform_.fileDialog.ChooseSave(windowParent_, kinds);
    // A cancelled dialog leaves the earlier name and flags as they were, so callers clear
    // fileChosen_ first. A choice only stands if it has a file title.
    if (!choice) return;
    dataFileName_ = choice->filePath;
    dataFileTitle_ = choice->fileTitle;
    fileChosen_ = !choice->fileTitle.isEmpty();
    csvChosen_ = choice->csv;
}

void MainCommands::StartRecording() {
    // Cleared before the dialog, so that cancelling reads as no choice and recording does not
    // start.
    fileChosen_ = false;
    ChooseSaveFile();
    if (!fileChosen_) return;
    QString error;
    // On success the indicators are left to OnRecordingChanged, which shows dataFileTitle_.
    if (!recorder_.StartRecording(dataFileName_, &error)) {
        // Not started: idle face, no name shown, the user told why.
        fileChosen_ = false;
        indicators_.SetRecordingFace(false);
        indicators_.SetFileNameText(QString());
        Tell(error);
    }
}

void MainCommands::OnRecordingChanged(bool recording) {
    if (recording) {
        indicators_.SetFileNameText(dataFileTitle_);
        indicators_.SetRecordingFace(true);
        indicators_.SetRecText(QText(texts::Str::StrRec));
        indicators_.SetRecVisible(true);
        return;
    }
    indicators_.SetRecordingFace(false);
    indicators_.SetRecVisible(false);
    indicators_.SetCountText(QString());
    indicators_.SetFileNameText(QString());
    // Clearing this when recording ends makes the next Save ask for a file again.
    fileChosen_ = false;
}

void MainCommands::OnSampled(const session::Sample& sample) {
    // A nonzero record number is shown as the count, for example "12". A zero while not recording
    // clears all three texts.
    if (sample.recordNumber != 0) {
        indicators_.SetCountText(QString::number(sample.recordNumber));
        indicators_.SetRecText(QText(texts::Str::StrRec));
    } else if (!recorder_.Recording()) {
        indicators_.SetFileNameText(QString());
        indicators_.SetCountText(QString());
        indicators_.SetRecText(QString());
    }
}

// ---- "Open" and "Sample" ---------------------------------------------------

void MainCommands::OpenFile() {
    OpenGivenOrChosen(std::nullopt);
}

void MainCommands::OpenDataFile(const QString& path) {
    const QFileInfo file(path);
    // Builds the same kind of choice the open dialog returns: the absolute path and the bare file
    // name.
    OpenGivenOrChosen(FileChoice{file.absoluteFilePath(), file.fileName()});
}

void MainCommands::OpenGivenOrChosen(const std::optional<FileChoice>& given) {
    if (recorder_.Recording()) {
        platform_.messageBox.Show(windowParent_,
                                  QText(texts::Str::StrRecordingMode) + QStringLiteral("\n\r") +
                                      QText(texts::Str::StrOpenErrMessage),
                                  QText(texts::Str::StrProgramTitle), MessageBox::Icon::Critical);
        return;
    }
    const std::optional<FileChoice> choice =
        given ? given : platform_.fileDialog.ChooseOpen(windowParent_);
    if (!choice || choice->filePath.isEmpty()) return;

    ListWindow* window = lists_.OpenFileList(choice->fileTitle);
    window->SetSourceFile(choice->filePath, QFileInfo(choice->filePath).lastModified());
    auto* loader = new FileListLoader(
        window->Model(), [window](const QString& caption) { window->setWindowTitle(caption); },
        window);
    // fileListLoader_ is a QPointer, so it reads null once the loader is destroyed.
    fileListLoader_ = loader;
    // A file that cannot be opened leaves the empty list; no message. What is
    // not a regular file at all is refused with one.
    QString refused;
    if (loader->Open(choice->filePath, choice->fileTitle, &refused)) {
        loader->Start();
    } else if (!refused.isEmpty()) {
        Tell(refused);
    }
}

void MainCommands::AskSamplingTime() {
    const QString prompt = QText(texts::Str::StrInputMessage1) + QStringLiteral("\r\n") +
                           QText(texts::Str::StrSamplingTimeBounds);
    const std::optional<QString> answer =
        platform_.inputBox.Ask(windowParent_, prompt, QText(texts::Str::StrInputMessage2),
                               QString::number(recorder_.SamplingTime()));
    // A cancelled or blank answer, or one SamplingTimeFromEntry rejects, leaves the sampling time
    // unchanged without a message.
    if (!answer || answer->trimmed().isEmpty()) return;
    const std::optional<std::uint32_t> seconds =
        recording::SamplingTimeFromEntry(texts::DecimalToPoint(answer->toStdString()));
    if (!seconds) return;
    recorder_.SetSamplingTime(*seconds);
}

// ---- list window commands --------------------------------------------------

void MainCommands::StopTimers() {
    session_.StopLiveCycle();
    recorder_.StopSampling();
}

void MainCommands::StartTimers() {
    session_.StartLiveCycle();
    recorder_.StartSampling();
}

void MainCommands::SaveList(ListWindow& window) {
    // Boxes and dialogs hang on the main window: the real-time list can be
    // closed behind them (no data, automatic renewal), taking its children.
    if (recorder_.Recording()) {
        Tell(QText(texts::Str::StrSaveErrMessage));
        return;
    }
    // The dialog is modal and the window can close while it is up; the QPointer then reads null
    // and the choice is dropped.
    QPointer<ListWindow> guard(&window);
    // Cleared first, so the flag reflects only this dialog's answer.
    csvChosen_ = false;
    ChooseSaveFile(SaveKinds::DataFileOrCsv);
    if (!fileChosen_) return;
    if (guard == nullptr) {
        fileChosen_ = false;
        return;
    }
    if (csvChosen_) {
        ExportCsv(window);
    } else {
        SaveGridToFile(window);
    }
}

session::SteppedJob* MainCommands::RunGridJob(ListWindow& window, int rowsPerStep,
                                              std::function<bool(int row)> writeRow,
                                              std::function<void(bool ok)> done,
                                              std::function<void(int row, int endRow)> scan,
                                              int rowsPerScan, int endRow) {
    // Shared through a shared_ptr by the step callback and the finished handler, so it outlives
    // this call. `scanned` and `row` are the next rows for the scan and write phases; `ok` turns
    // false at the first row that fails.
    struct Progress {
        explicit Progress(ListWindow& w)
            : window(&w), shown([window = QPointer<ListWindow>(&w)](const QString& text) {
                  if (window != nullptr) window->setWindowTitle(text);
              }) {}
        QPointer<ListWindow> window;
        session::CaptionProgress shown;
        int scanned = 0;
        int row = 0;
        int end = 0;
        bool ok = true;
    };
    auto progress = std::make_shared<Progress>(window);
    // The rows at the start: a real-time list that grows meanwhile is saved
    // as it was when the command came.
    progress->end = endRow >= 0 ? endRow : window.Model().GridRowCount();
    auto* job = new session::SteppedJob(
        [progress, writeRow, rowsPerStep, scan, rowsPerScan] {
            // A closed window ends the job. The finished handler's window check then makes `done`
            // get false.
            if (progress->window == nullptr) return false;
            // The scan phase runs first, one chunk per step. With end 10000 and 4000 rows per scan
            // it covers 0–4000, 4000–8000 and 8000–10000 in three steps, and each step returns
            // true so that writing follows.
            if (scan && progress->scanned < progress->end) {
                const int scanStop = std::min(progress->end, progress->scanned + rowsPerScan);
                scan(progress->scanned, scanStop);
                progress->scanned = scanStop;
                return true;
            }
            // With end 250 and 100 rows per step: rows 0–99, then 100–199, then 200–249. After the
            // third step row equals end, so false ends the job.
            const int stop = std::min(progress->end, progress->row + rowsPerStep);
            for (; progress->row < stop; ++progress->row) {
                if (!writeRow(progress->row)) {
                    progress->ok = false;
                    return false;
                }
            }
            return progress->row < progress->end;
        },
        [progress] { progress->shown.Show(progress->row); }, this);
    // Closing the window ends the job.
    job->CancelWith(&window);
    // PrintGrid and ExportCsv refuse a new job while this is set.
    gridJob_ = job;
    SetBusyPointer(true);
    // `done` gets true only if the job completed, no row failed and the window still exists. The
    // job emitted this signal, so it is deleted later rather than here.
    connect(job, &session::SteppedJob::finished, this, [this, job, progress, done](bool completed) {
        SetBusyPointer(false);
        if (progress->window != nullptr) progress->window->ShowCaption();
        done(completed && progress->ok && progress->window != nullptr);
        job->deleteLater();
        gridJob_ = nullptr;
    });
    job->Start();
    return job;
}

session::SteppedJob* MainCommands::WriteGridFile(
    ListWindow& window, const QString& path, std::string head,
    std::function<void(int row, std::string& out)> appendRow, bool removeCutShort, int endRow) {
    // Shared by the row and done callbacks, so the file stays open until both are gone.
    std::shared_ptr<session::DurableFile> file = session::CreateDurableFile(path);
    if (file == nullptr) {
        Tell(QText(texts::Str::StrListNotSaved, path) + session::WhyNotWritten(path));
        return nullptr;
    }
    // The buffer starts with `head`, so a CSV header is written ahead of the first row.
    auto buffer = std::make_shared<std::string>(std::move(head));
    return RunGridJob(
        window, kSaveRowsPerStep,
        [file, buffer, appendRow](int row) {
            appendRow(row, *buffer);
            // Below 256 KiB the row just stays in the buffer. At that size the buffer is written,
            // then cleared even if the write failed.
            if (buffer->size() < kSaveChunkBytes) return true;
            const bool written = file->Write(*buffer);
            buffer->clear();
            return written;
        },
        [this, path, file, buffer, removeCutShort](bool ok) {
            // The remainder is written only if every earlier write succeeded. Any failure is told,
            // and the partial file is removed when asked.
            if (ok && !buffer->empty()) ok = file->Write(*buffer);
            if (!ok) {
                if (removeCutShort) QFile::remove(path);
                Tell(QText(texts::Str::StrListNotSaved, path));
            }
        },
        {}, 0, endRow);
}

session::SteppedJob* MainCommands::SaveGridToFile(ListWindow& window) {
    // The choice is used up here: a later save needs a new dialog answer. The head is empty, so
    // the file holds only grid rows.
    fileChosen_ = false;
    const ListModel* model = &window.Model();
    return WriteGridFile(
        window, dataFileName_, {},
        [model](int row, std::string& out) {
            AppendGridFileRows(*model, row, row + 1, kSaveChunkBytes, out);
        },
        false);
}

session::SteppedJob* MainCommands::PrintGrid(ListWindow& window) {
    // Only one grid job at a time; a second request returns null without stopping the timers.
    if (gridJob_ != nullptr) return nullptr;
    // The timers are restarted on every path: here when Begin fails, otherwise in the done
    // callback.
    StopTimers();
    // The printer's note hangs on the main window, not on a list that may
    // close while the note is up.
    if (!printer_.Begin(windowParent_)) {
        StartTimers();
        Tell(QText(texts::Str::StrListNotPrinted));
        return nullptr;
    }
    const ListModel* model = &window.Model();
    // Columns widen for cells longer than the layout's widths, so such a cell
    // prints whole and the rows stay aligned: every row is measured first.
    auto widths = std::make_shared<recording::PrintWidths>(recording::kPrintWidths);
    QPointer<ListWindow> guard(&window);
    return RunGridJob(
        window, kPrintRowsPerStep,
        [this, model, widths](int row) { return PrintGridRow(*model, row, *widths, printer_); },
        [this, guard](bool ok) {
            // The document is ended only when every row was printed. End's own failure is then
            // told like any other.
            if (ok) {
                ok = printer_.End();
            } else {
                // Pages of a printout that stopped halfway are not sent.
                printer_.Abort();
            }
            StartTimers();
            // A printout that did not come out is told; one whose window the
            // user closed meanwhile was given up by the user.
            if (!ok && guard != nullptr) Tell(QText(texts::Str::StrListNotPrinted));
        },
        [model, widths](int row, int endRow) {
            WidenGridPrintWidths(*model, row, endRow, *widths);
        },
        kWidenRowsPerStep);
}

void MainCommands::PrintList(ListWindow& window) {
    PrintGrid(window);
}

// ---- CSV -------------------------------------------------------------------

namespace {

summary::LocalMoment MomentOf(const QDateTime& time) {
    // A local moment is the date plus whole seconds since midnight. 13:05:30.750 gives 47130; the
    // milliseconds are dropped.
    const QDate d = time.date();
    return {{d.year(), static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day())},
            time.time().msecsSinceStartOfDay() / 1000};
}

}  // namespace

std::optional<summary::DateAnchor> MainCommands::AskCsvDates(ListWindow& window,
                                                             const summary::CsvDayCount& days) {
    const summary::LocalMoment now = MomentOf(lists_.Clock().Now());
    if (!days.LastSeconds()) return summary::DateAnchor{};  // no times: no dates to make
    // The real-time list asks no question: its last record is dated from the clock's current time.
    if (window.Kind() == ListKind::List) {
        // Its rows are today's samples: the last one was taken just now.
        return summary::DateAnchor{summary::DateAnchor::Record::Last,
                                   summary::LastRecordDate(*days.LastSeconds(), now)};
    }
    summary::DateAnchor anchor;
    Str question = Str::StrCsvFirstDate;
    if (window.Kind() == ListKind::FileList) {
        // Its last record was written when the file was last written.
        anchor.record = summary::DateAnchor::Record::Last;
        question = Str::StrCsvLastDate;
        // An invalid modification time falls back to the current time.
        const summary::LocalMoment written = window.SourceModified().isValid()
                                                 ? MomentOf(window.SourceModified().toLocalTime())
                                                 : now;
        anchor.date = summary::LastRecordDate(*days.LastSeconds(), written);
    } else {
        // A logger set: the day its recording started, today unless told.
        anchor.record = summary::DateAnchor::Record::First;
        anchor.date = now.date;
    }
    // The proposed date is the anchor's date as ISO text. A cancelled box gives nothing, and an
    // unparsable answer is told and gives nothing.
    const std::optional<QString> answer =
        platform_.inputBox.Ask(windowParent_, QText(question), QText(Str::StrSaveAs),
                               QString::fromStdString(recording::IsoDateText(anchor.date)));
    if (!answer) return std::nullopt;
    const std::optional<recording::CivilDate> date =
        recording::ParseIsoDate(answer->trimmed().toStdString());
    if (!date) {
        Tell(QText(Str::StrCsvBadDate, answer->trimmed()));
        return std::nullopt;
    }
    anchor.date = *date;
    return anchor;
}

session::SteppedJob* MainCommands::ExportCsv(ListWindow& window) {
    fileChosen_ = false;
    // Both flags are cleared before any refusal, so the choice is used up even when a job is
    // already running.
    csvChosen_ = false;
    if (gridJob_ != nullptr) return nullptr;
    const QString path = dataFileName_;
    const ListModel* model = &window.Model();
    // The rows as they are now; a real-time list that grows meanwhile is
    // exported as it was when the command came.
    const int endRow = model->GridRowCount();
    summary::CsvDayCount days;
    // Grid row 0 is the heading, so grid row r holds model line r − 1. Counting days starts at
    // grid row 1.
    for (int row = 1; row < endRow; ++row)
        days.AddRow(model->Line(static_cast<std::size_t>(row - 1)));
    QPointer<ListWindow> guard(&window);
    const std::optional<summary::DateAnchor> anchor = AskCsvDates(window, days);
    // If the window closed while the date question was up, nothing is written.
    if (!anchor || guard == nullptr) return nullptr;

    // The writer starts from the first record's date, worked out from the anchor and the per-row
    // day count.
    auto writer = std::make_shared<summary::CsvRowWriter>(summary::FirstRecordDate(*anchor, days));
    // A CSV cut short would pass for the whole list: it is removed.
    return WriteGridFile(
        window, path, summary::CsvHeaderLine(),
        [model, writer](int row, std::string& out) {
            if (row == 0) return;  // the header is the CSV's own
            writer->AppendRow(model->Line(static_cast<std::size_t>(row - 1)), out);
        },
        true, endRow);
}

}  // namespace airv::ui
