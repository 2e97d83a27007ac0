#pragma once
// The main commands of one meter: "Save" (record / stop), "Open" and
// "Sample" of the main window and the list windows' "Save" and "Print", with
// the dialogs and boxes they show. The work is elsewhere: the recording in
// session::Recorder, the list windows in ListWindows, long jobs in
// session::SteppedJob. The workspace's dispatch calls them; the main window
// is reached only through Indicators, so they run in tests without one.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "session/meter_session.h"
#include "session/recorder.h"
#include "session/stepped_job.h"
#include "summary/csv_export.h"
#include "ui/common/seams.h"
#include "ui/lists/list_windows.h"
#include "ui/recording/indicators.h"

namespace airv::ui {

class Printer;
class FileListLoader;

class MainCommands final : public QObject {
    Q_OBJECT
  public:
    // Every reference must outlive the commands. `windowParent` (the main
    // window) parents the dialogs; it may be null.
    MainCommands(Platform& platform, Printer& printer, session::MeterSession& session,
                 session::Recorder& recorder, ListWindows& lists, Indicators& indicators,
                 QWidget* windowParent, QObject* parent = nullptr);
    ~MainCommands() override;

    // The file chosen in the save dialog and whether the choice stands.
    const QString& DataFileName() const { return dataFileName_; }
    bool FileChosen() const { return fileChosen_; }

    // The load started by the last "Open", while its window exists.
    FileListLoader* FileListLoading() const;
    // The running grid printout or grid save, or null.
    session::SteppedJob* GridJob() const { return gridJob_; }

    // Both main-window timers: `Timer1` of the session, `Timer2` of the recorder.
    void StopTimers();
    void StartTimers();

    // "Save" of the main window: choose a data file and record, or stop.
    void RecordOrStop();
    // "Open": a data file into the FileList (refused while recording).
    void OpenFile();
    // "Sample": asks for the PC sampling time.
    void AskSamplingTime();

    // A list window's "Save" (refused while recording) and "Print".
    void SaveList(ListWindow& window);
    void PrintList(ListWindow& window);

    // "Open" without its dialog, for a file named on the command line (the
    // desktop's "open with"): refused while recording, as "Open" is.
    void OpenDataFile(const QString& path);

    // ChooseSaveFile: DataFileName and FileChosen from the save dialog; a
    // list's dialog also offers CSV (CsvChosen()).
    void ChooseSaveFile(SaveKinds kinds = SaveKinds::DataFile);
    bool CsvChosen() const { return csvChosen_; }
    // SaveGridToFile: the window's grid to DataFileName, as a stepped job;
    // FileChosen cleared. Null (and the user told) when the file cannot be
    // created.
    session::SteppedJob* SaveGridToFile(ListWindow& window);
    // PrintGrid: stops both timers, prints the grid as a stepped job, starts
    // both timers at its end. Null when nothing was started.
    session::SteppedJob* PrintGrid(ListWindow& window);
    // The window's rows to DataFileName as CSV, as a stepped job, after the
    // date question (a FileList: its last record's date, from the file's
    // modification time; a DataList: the set's first date, today; the
    // real-time list: today, asked of no one). Null when nothing started.
    session::SteppedJob* ExportCsv(ListWindow& window);

  private:
    // The dates of a CSV export (see ExportCsv); nothing when the user
    // cancelled or gave no date.
    std::optional<summary::DateAnchor> AskCsvDates(ListWindow& window,
                                                   const summary::CsvDayCount& days);
    void StartRecording();
    // "Open" with `given`, or with the file chosen in the dialog.
    void OpenGivenOrChosen(const std::optional<FileChoice>& given);
    void OnRecordingChanged(bool recording);
    void OnSampled(const session::Sample& sample);
    void Tell(const QString& text);
    // Runs `writeRow` over the window's grid rows as a stepped job; `done`
    // gets whether every row was written.
    // `scan` (may be empty) first passes over the same rows, `rowsPerScan` a
    // step, before any row is written (a printout's column widths).
    session::SteppedJob* RunGridJob(ListWindow& window, int rowsPerStep,
                                    std::function<bool(int row)> writeRow,
                                    std::function<void(bool ok)> done,
                                    std::function<void(int row, int endRow)> scan = {},
                                    int rowsPerScan = 0, int endRow = -1);
    // `head`, then what `appendRow` appends for each grid row (up to `endRow`,
    // -1: the rows at the start), to `path` in chunks, as a stepped job. Null
    // (and the user told) when the file cannot be created; a failed write is
    // told, and the file removed when `removeCutShort`.
    session::SteppedJob* WriteGridFile(ListWindow& window, const QString& path, std::string head,
                                       std::function<void(int row, std::string& out)> appendRow,
                                       bool removeCutShort, int endRow = -1);

    Platform& platform_;
    Printer& printer_;
    session::MeterSession& session_;
    session::Recorder& recorder_;
    ListWindows& lists_;
    Indicators& indicators_;
    QPointer<QWidget> windowParent_;

    QString dataFileName_;
    QString dataFileTitle_;
    bool fileChosen_ = false;
    bool csvChosen_ = false;
    QPointer<FileListLoader> fileListLoader_;
    QPointer<session::SteppedJob> gridJob_;
};

}  // namespace airv::ui
