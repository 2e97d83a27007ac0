/*
 * Drives PC-side sampling: Timer2 calls Tick, which builds a tab-separated line from a time stamp
 * and the eight panel labels. While recording, the line goes to the data file as a numbered
 * record, and while the real-time list is open it becomes a list row. Data files roll over to
 * continuation files every recordsPerFile records, and the real-time list is saved to an automatic
 * file and replaced every listRowsPerSave rows. Toolbar commands start and stop recording, open a
 * file list, show the real-time list and set the sampling time. Errors met inside a tick wait in
 * pendingMessage_ until the tick has finished.
 */
#include "ui/recording/recording_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStandardPaths>

#include "recording/data_file.h"
#include "texts/number_text.h"
#include "texts/string_table.h"
#include "ui/common/printer.h"
#include "ui/lists/file_list_loader.h"
#include "ui/recording/grid_output.h"

namespace airv::ui {

namespace {

// Minimum gap between progress captions during a save or printout, so a long grid is not slowed by
// retitling the window at every row.
constexpr int kCaptionIntervalMs = 50;

QString T(texts::Str key) {
    return QString::fromStdString(texts::Text(key, 0));
}

QString Completed(int row) {
    return QString::number(row) + T(texts::Str::StrRecordsCompleted);
}

// Whole seconds since midnight, truncated: 13:05:07.900 gives 47107.
std::int64_t SecondsOfDay(const QDateTime& when) {
    return when.time().msecsSinceStartOfDay() / 1000;
}

// The busy pointer for the length of a scope.
class BusyPointer {
  public:
    // Only a GUI application has a pointer to override; under a plain QCoreApplication, as in
    // tests, nothing is set and the destructor restores nothing.
    BusyPointer() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            set_ = true;
        }
    }
    // Restoring in the destructor puts the pointer back on every exit from the scope, early
    // returns included.
    ~BusyPointer() {
        if (set_) QGuiApplication::restoreOverrideCursor();
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

  private:
    bool set_ = false;
};

}  // namespace

RecordingController::RecordingController(Platform& platform, Printer& printer,
                                         SampleSource& samples, Indicators& indicators,
                                         LiveTimer& liveTimer, Clock& clock, QWidget* windowParent,
                                         RecordingOptions options, QObject* parent)
    : QObject(parent),
      platform_(platform),
      printer_(printer),
      samples_(samples),
      indicators_(indicators),
      liveTimer_(liveTimer),
      clock_(clock),
      windowParent_(windowParent),
      options_(std::move(options)) {
    // A zero here would make the modulo tests in Tick divide by zero, so both counts fall back to
    // recording::kRecordsPerFile.
    if (options_.recordsPerFile == 0) options_.recordsPerFile = recording::kRecordsPerFile;
    if (options_.listRowsPerSave == 0) options_.listRowsPerSave = recording::kRecordsPerFile;
    if (!options_.createFile) options_.createFile = CreateRecordFile;
    // Seeds the stamp so the first NextStamp has a previous time to step from.
    sampleTime_ = recording::TimeOfDayText(SecondsOfDay(clock_.Now()));
    timer2_.setObjectName(QStringLiteral("Timer2"));
    timer2_.setInterval(options_.tickMilliseconds);
    connect(&timer2_, &QTimer::timeout, this, &RecordingController::Tick);
    // Sampling runs from construction on, recording or not; each tick decides what to do with its
    // line.
    timer2_.start();
}

RecordingController::~RecordingController() {
    timer2_.stop();
    // The list windows call back into this object; none may outlive it.
    delete list_.data();
    delete fileList_.data();
    for (const QPointer<ListWindow>& w : dataLists_) delete w.data();
    dataFile_.reset();
}

FileListLoader* RecordingController::FileListLoading() const {
    return fileListLoader_;
}

void RecordingController::Command(const QString& key) {
    if (key == QLatin1String("Save")) {
        // "Save" toggles: it stops a running recording or starts a new one.
        if (recording_) {
            StopRecording();
        } else {
            StartRecording();
        }
    } else if (key == QLatin1String("Open")) {
        CommandOpen();
    } else if (key == QLatin1String("List")) {
        CommandList();
    } else if (key == QLatin1String("Sample")) {
        CommandSample();
    }
}

// ---- recording -------------------------------------------------------------

void RecordingController::ChooseSaveFile() {
    const std::optional<FileChoice> choice = platform_.fileDialog.ChooseSave(windowParent_);
    // A cancelled dialog keeps the earlier name and leaves fileChosen_ as it was, which is why
    // callers clear it beforehand.
    if (!choice) return;
    dataFileName_ = choice->filePath;
    dataFileTitle_ = choice->fileTitle;
    // A choice with an empty title counts as not chosen.
    fileChosen_ = !choice->fileTitle.isEmpty();
}

bool RecordingController::OpenDataFile(const QString& path) {
    std::unique_ptr<RecordFile> file = options_.createFile(path);
    if (!file) return false;
    // The heading line is written first; if that write fails, the new file is dropped and
    // dataFile_ keeps its previous value.
    if (!file->Write(recording::EncodeLine(recording::HeadingLine()))) return false;
    dataFile_ = std::move(file);
    return true;
}

void RecordingController::StartRecording() {
    fileChosen_ = false;
    ChooseSaveFile();
    if (!fileChosen_) return;
    // Continuation numbering starts again at 1 for each recording.
    fileSequence_ = 0;
    if (!OpenDataFile(dataFileName_)) {
        // Not started: idle face, no name shown, the user told why.
        fileChosen_ = false;
        indicators_.SetRecordingFace(false);
        indicators_.SetFileNameText(QString());
        Tell(windowParent_,
             QStringLiteral("The data file could not be created:\n%1").arg(dataFileName_));
        return;
    }
    indicators_.SetFileNameText(dataFileTitle_);
    indicators_.SetRecordingFace(true);
    recording_ = true;
    indicators_.SetRecText(T(texts::Str::StrRec));
    indicators_.SetRecVisible(true);
    emit recordingChanged(true);
}

void RecordingController::StopRecording() {
    recording_ = false;
    indicators_.SetRecordingFace(false);
    indicators_.SetRecVisible(false);
    indicators_.SetCountText(QString());
    indicators_.SetFileNameText(QString());
    // The next recording numbers its records from 1 again.
    recordCount_ = 0;
    dataFile_.reset();
    fileChosen_ = false;
    emit recordingChanged(false);
}

void RecordingController::FailRecording(const QString& message) {
    // A record that cannot be written ends the recording: the count on screen
    // is the number of records in the files, and "Rec" never lies.
    StopRecording();
    // Held for the end of Tick instead of showing a box in the middle of a step.
    pendingMessage_ = message;
}

void RecordingController::Tell(QWidget* parent, const QString& text) {
    platform_.messageBox.Show(parent, text, options_.programTitle, MessageBox::Icon::Critical);
}

// ---- the sampling step -----------------------------------------------------

void RecordingController::Tick() {
    // A nested call while a step is running returns at once, so no line is built or written twice.
    if (inTick_) return;
    // The rhythm counts ticks and reports when a sampling moment has come; other ticks end here.
    if (!rhythm_.Tick()) return;
    inTick_ = true;

    sampleTime_ =
        recording::NextStamp(sampleTime_, rhythm_.SamplingTime(), SecondsOfDay(clock_.Now()));
    // The line is the stamp followed by the eight label texts, each after a tab.
    std::string line = sampleTime_;
    for (const QString& text : samples_.SampleTexts()) {
        line.push_back('\t');
        line += text.toStdString();
    }

    if (recording_) {
        bool fileReady = dataFile_ != nullptr;
        // Before the next record, a full file is closed and the next continuation opened: with
        // 34800 records per file, record 34801 goes to continuation 1 and record 69601 to
        // continuation 2. A count of zero never triggers it.
        if (recordCount_ != 0 && recordCount_ % options_.recordsPerFile == 0) {
            dataFile_.reset();
            ++fileSequence_;
            const QString next = QString::fromStdString(
                recording::ContinuationName(dataFileName_.toStdString(), fileSequence_));
            fileReady = OpenDataFile(next);
            // FailRecording stops the recording and drops the file, so fileReady stays false and
            // no record is written.
            if (!fileReady) {
                FailRecording(QStringLiteral("The continuation file could not be created:\n%1\n"
                                             "The recording has stopped after %2 records.")
                                  .arg(next)
                                  .arg(recordCount_));
            }
        }
        if (fileReady) {
            const std::string record =
                recording::EncodeLine(recording::RecordLine(recordCount_ + 1, line));
            if (dataFile_->Write(record)) {
                // The count rises only after a successful write, so it equals the records in the
                // files.
                ++recordCount_;
                indicators_.SetCountText(QString::number(recordCount_));
                indicators_.SetRecText(T(texts::Str::StrRec));
            } else {
                FailRecording(QStringLiteral("The data file could not be written:\n%1\n"
                                             "The recording has stopped after %2 records.")
                                  .arg(fileSequence_ == 0
                                           ? dataFileName_
                                           : QString::fromStdString(recording::ContinuationName(
                                                 dataFileName_.toStdString(), fileSequence_)))
                                  .arg(recordCount_));
            }
        }
    } else {
        // While not recording, the indicators are blanked at every sampling moment.
        indicators_.SetFileNameText(QString());
        indicators_.SetCountText(QString());
        indicators_.SetRecText(QString());
        recordCount_ = 0;
    }

    // A destroyed window turns list_ null through the QPointer even if its closed handler never
    // ran; this keeps listOpen_ in step.
    if (listOpen_ && list_ == nullptr) listOpen_ = false;
    if (listOpen_) {
        ++listRowCount_;
        list_->AppendRow(std::to_string(listRowCount_) + '\t' + line);
        // Renewal happens at each multiple of listRowsPerSave; listRowCount_ is not reset, so rows
        // in the new window number on from 34801, and after a failed save the next attempt comes
        // at the next multiple.
        if (listRowCount_ % options_.listRowsPerSave == 0) SaveAndRenewList();
    }

    // Reported to the rhythm only after the record and the list row are out.
    rhythm_.Sampled();
    inTick_ = false;

    if (!pendingMessage_.isEmpty()) {
        // std::exchange empties the pending message before the box is shown, so each message is
        // shown once.
        const QString message = std::exchange(pendingMessage_, QString());
        Tell(windowParent_, message);
    }
}

// ---- the real-time list ----------------------------------------------------

void RecordingController::CommandList() {
    // A second "List" while the window is up does nothing; a new window numbers its rows from 1.
    if (listOpen_ && list_ != nullptr) return;
    listRowCount_ = 0;
    listOpen_ = true;
    ShowList();
}

void RecordingController::ShowList() {
    auto* window = new ListWindow(ListKind::List, this, windowParent_);
    list_ = window;
    // Comparing with list_ keeps the closing of a replaced window from clearing its successor;
    // CloseRealTimeList and SaveAndRenewList null list_ before closing the old window.
    connect(window, &ListWindow::closed, this, [this](ListWindow* w) {
        if (w == list_) {
            listOpen_ = false;
            list_ = nullptr;
        }
    });
    window->show();
}

void RecordingController::CloseRealTimeList() {
    ListWindow* window = list_;
    // Members are cleared before closing so the closed handler sees no match and leaves them
    // alone.
    listOpen_ = false;
    list_ = nullptr;
    if (window != nullptr) {
        window->close();
        // Deleted here rather than left to the close, so the window is gone when this returns.
        delete window;
    }
}

QString RecordingController::AutomaticListFolder() const {
    // Order of preference: the dialog's last folder if it still exists, the configured fallback,
    // the documents folder, then home.
    QString folder = platform_.fileDialog.LastFolder();
    if (!folder.isEmpty() && QDir(folder).exists()) return folder;
    folder = options_.fallbackListFolder;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty()) folder = QDir::homePath();
    }
    // A folder that cannot be created shows up later as a failed save.
    QDir().mkpath(folder);
    return folder;
}

void RecordingController::SaveAndRenewList() {
    const QDateTime now = clock_.Now();
    // The name is built from month, day, hour, minute and second of the clock's time; no year is
    // passed.
    const QString name = QString::fromStdString(
        recording::AutomaticListFileName(now.date().month(), now.date().day(), now.time().hour(),
                                         now.time().minute(), now.time().second()));
    const QString path = QDir(AutomaticListFolder()).filePath(name);

    bool saved = false;
    {
        BusyPointer busy;
        const QString caption = list_->windowTitle();
        QElapsedTimer sinceCaption;
        sinceCaption.start();
        std::unique_ptr<RecordFile> file = options_.createFile(path);
        saved = file != nullptr && WriteGridFile(list_->Model(), *file, [&](int row) {
                    if (sinceCaption.elapsed() >= kCaptionIntervalMs) {
                        sinceCaption.restart();
                        list_->setWindowTitle(Completed(row));
                    }
                });
        // The earlier caption is put back whether or not the write worked.
        list_->setWindowTitle(caption);
    }
    if (!saved) {
        // The rows stay in the window; nothing is thrown away unsaved.
        pendingMessage_ = QStringLiteral(
                              "The real-time list could not be saved to\n%1\n"
                              "The list is kept open with all its rows.")
                              .arg(path);
        return;
    }

    // On success the window is replaced by a fresh one with the same geometry; list_ is nulled
    // first so the old window's closed handler leaves the new state alone.
    ListWindow* old = list_;
    const QRect geometry = old->geometry();
    list_ = nullptr;
    old->close();
    delete old;
    ShowList();
    list_->setGeometry(geometry);
    // ShowList does not set listOpen_, so it is set again here for the new window.
    listOpen_ = true;
}

// ---- "Open" and "Sample" ---------------------------------------------------

void RecordingController::CommandOpen() {
    if (recording_) {
        platform_.messageBox.Show(windowParent_,
                                  T(texts::Str::StrRecordingMode) + QStringLiteral("\n\r") +
                                      T(texts::Str::StrOpenErrMessage),
                                  options_.programTitle, MessageBox::Icon::Critical);
        return;
    }
    const std::optional<FileChoice> choice = platform_.fileDialog.ChooseOpen(windowParent_);
    if (!choice || choice->filePath.isEmpty()) return;

    // Only one file list exists at a time: the previous window is closed and deleted first.
    if (fileList_ != nullptr) {
        ListWindow* old = fileList_;
        fileList_ = nullptr;
        old->close();
        delete old;
    }
    auto* window = new ListWindow(ListKind::FileList, this, windowParent_);
    fileList_ = window;
    window->setWindowTitle(choice->fileTitle);
    window->show();

    // The loader is parented to the window, so it dies with it and fileListLoader_ then reads
    // null.
    auto* loader = new FileListLoader(
        window->Model(), [window](const QString& caption) { window->setWindowTitle(caption); },
        window);
    fileListLoader_ = loader;
    // A file that cannot be opened leaves the empty list; no message.
    if (loader->Open(choice->filePath, choice->fileTitle)) loader->Start();
}

void RecordingController::CommandSample() {
    // The prompt states the accepted range of 1 to 86400 seconds; the box starts with the current
    // sampling time.
    const QString prompt = T(texts::Str::StrInputMessage1) + QStringLiteral("\r\n") +
                           QStringLiteral("(1 <= t <= 86400 ) ");
    const std::optional<QString> answer =
        platform_.inputBox.Ask(windowParent_, prompt, T(texts::Str::StrInputMessage2),
                               QString::number(rhythm_.SamplingTime()));
    // Cancel or a blank entry leaves the sampling time unchanged.
    if (!answer || answer->trimmed().isEmpty()) return;
    const std::optional<std::uint32_t> seconds =
        recording::SamplingTimeFromEntry(texts::DecimalToPoint(answer->toStdString()));
    // An entry SamplingTimeFromEntry rejects leaves the sampling time unchanged, without a
    // message.
    if (!seconds) return;
    rhythm_.SetSamplingTime(*seconds);
}

// ---- list window commands --------------------------------------------------

ListWindow* RecordingController::CreateDataList() {
    auto* window = new ListWindow(ListKind::DataList, this, windowParent_);
    if (windowParent_ != nullptr) window->PlaceRightOf(*windowParent_);
    // Kept so the destructor deletes it; a window destroyed earlier leaves a null entry, which
    // delete ignores.
    dataLists_.emplace_back(window);
    return window;
}

void RecordingController::StopTimers() {
    liveTimer_.Stop();
    timer2_.stop();
}

void RecordingController::StartTimers() {
    liveTimer_.Start();
    timer2_.start();
}

void RecordingController::ListSave(ListWindow& window) {
    // Boxes and dialogs hang on the main window: the real-time list can be
    // closed behind them (no data, automatic renewal), taking its children.
    if (recording_) {
        // Refused while recording because choosing a file would replace dataFileName_, from which
        // the running recording derives its continuation names.
        Tell(windowParent_, T(texts::Str::StrSaveErrMessage));
        return;
    }
    QPointer<ListWindow> guard(&window);
    ChooseSaveFile();
    if (!fileChosen_) return;
    // The window may have been destroyed while the dialog was up; then nothing is saved and the
    // choice is dropped.
    if (guard == nullptr) {
        fileChosen_ = false;
        return;
    }
    SaveGridToFile(window);
}

bool RecordingController::SaveGridToFile(ListWindow& window) {
    bool saved = false;
    {
        BusyPointer busy;
        const QString caption = window.windowTitle();
        QElapsedTimer sinceCaption;
        sinceCaption.start();
        std::unique_ptr<RecordFile> file = options_.createFile(dataFileName_);
        saved = file != nullptr && WriteGridFile(window.Model(), *file, [&](int row) {
                    if (sinceCaption.elapsed() >= kCaptionIntervalMs) {
                        sinceCaption.restart();
                        window.setWindowTitle(Completed(row));
                    }
                });
        window.setWindowTitle(caption);
    }
    // Cleared whether or not the save worked, so each save needs a fresh choice.
    fileChosen_ = false;
    if (!saved) {
        Tell(windowParent_,
             QStringLiteral("The list could not be saved to\n%1").arg(dataFileName_));
    }
    return saved;
}

void RecordingController::ListPrint(ListWindow& window) {
    PrintGrid(window);
}

bool RecordingController::PrintGrid(ListWindow& window) {
    // processEvents below can deliver another print command; it is refused while one runs.
    if (printing_) return false;
    printing_ = true;
    // Both timers stop so no sampling or live reading runs during the printout; they restart on
    // every path below.
    StopTimers();
    QPointer<ListWindow> guard(&window);
    const QString caption = window.windowTitle();
    bool printed = false;
    {
        BusyPointer busy;
        // The printer's note hangs on the main window, not on a list that may
        // close while the note is up.
        if (printer_.Begin(windowParent_)) {
            QElapsedTimer sinceCaption;
            sinceCaption.start();
            printed = PrintGridRows(window.Model(), printer_, [&](int row) {
                // Returning false stops PrintGridRows, so a window closed during processEvents
                // ends the printout.
                if (guard == nullptr) return false;
                // Row 0 always updates the caption, so progress shows at once.
                if (row == 0 || sinceCaption.elapsed() >= kCaptionIntervalMs) {
                    sinceCaption.restart();
                    guard->setWindowTitle(Completed(row));
                    // Keep the program answering during a long printout.
                    QCoreApplication::processEvents();
                }
                return guard != nullptr;
            });
            if (printed) {
                // End's result decides success, so a failure when finishing is reported too.
                printed = printer_.End();
            } else {
                // Pages of a printout that stopped halfway are not sent.
                printer_.Abort();
            }
        }
    }
    if (guard != nullptr) guard->setWindowTitle(caption);
    StartTimers();
    printing_ = false;
    // A printout that did not come out is told; one whose window the user
    // closed meanwhile was given up by the user.
    if (!printed && guard != nullptr)
        Tell(windowParent_, QStringLiteral("The list could not be printed."));
    return printed;
}

void RecordingController::ListPlot(ListWindow& window) {
    // Plotting is left to whichever object handles the signal.
    emit plotRequested(&window);
}

}  // namespace airv::ui
