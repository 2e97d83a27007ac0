#pragma once
// PC sampling and recording, and the toolbar commands "Save", "Open", "List"
// and "Sample" of the main window, with the list windows' "Save" and "Print".
// The main window is reached only through SampleSource, Indicators and
// LiveTimer, so the controller runs in tests without one.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recording/sampling.h"
#include "ui/common/seams.h"
#include "ui/lists/list_window.h"
#include "ui/recording/panel_side.h"
#include "ui/recording/record_file.h"

namespace airv::ui {

class Printer;
class FileListLoader;

struct RecordingOptions {
    std::uint32_t recordsPerFile = 34800;   // records before a continuation file
    std::uint32_t listRowsPerSave = 34800;  // real-time list rows before it is saved and renewed
    int tickMilliseconds = recording::kTickMilliseconds;  // Timer2
    QString programTitle = QStringLiteral("Airvantis");
    RecordFileFactory createFile = CreateRecordFile;
    // Folder of the automatic list files when no file has been chosen in a
    // dialog yet; empty = the user's documents folder.
    QString fallbackListFolder;
};

class RecordingController final : public QObject, public ListCommands {
    Q_OBJECT
  public:
    // `windowParent` (the main window) parents the dialogs and the list
    // windows; it may be null.
    RecordingController(Platform& platform, Printer& printer, SampleSource& samples,
                        Indicators& indicators, LiveTimer& liveTimer, Clock& clock,
                        QWidget* windowParent, RecordingOptions options = {},
                        QObject* parent = nullptr);
    ~RecordingController() override;

    // Timer2; started by the constructor.
    QTimer& Timer2() { return timer2_; }

    bool Recording() const { return recording_; }
    std::uint32_t SamplingTime() const { return rhythm_.SamplingTime(); }
    std::uint32_t SampleTickCount() const { return rhythm_.TickCount(); }
    std::uint64_t RecordCount() const { return recordCount_; }
    const QString& DataFileName() const { return dataFileName_; }
    bool FileChosen() const { return fileChosen_; }
    std::uint32_t FileSequence() const { return fileSequence_; }
    bool ListOpen() const { return listOpen_; }
    std::uint64_t ListRowCount() const { return listRowCount_; }
    QString SampleTime() const { return QString::fromStdString(sampleTime_); }

    ListWindow* RealTimeList() const { return list_; }
    ListWindow* FileList() const { return fileList_; }
    FileListLoader* FileListLoading() const;

    // A DataList window whose buttons work like the other lists'; the logger
    // window fills it. Placed just right of the main window.
    ListWindow* CreateDataList();

    // Both main-window timers (printing, logger listing).
    void StopTimers();
    void StartTimers();

    // ListCommands
    void ListSave(ListWindow& window) override;
    void ListPrint(ListWindow& window) override;
    void ListPlot(ListWindow& window) override;

    // ChooseSaveFile: DataFileName and FileChosen from the save dialog.
    void ChooseSaveFile();
    // SaveGridToFile: the window's grid to DataFileName; FileChosen cleared.
    bool SaveGridToFile(ListWindow& window);
    // PrintGrid: stops both timers, prints, starts both timers.
    bool PrintGrid(ListWindow& window);

  public slots:
    // A toolbar key of the main window; "Save", "Open", "List" and "Sample"
    // are handled here, others are ignored.
    void Command(const QString& key);
    // One tick of Timer2: the sampling step.
    void Tick();
    // The real-time list closes (no data from the meter, separator changed).
    void CloseRealTimeList();

  signals:
    void recordingChanged(bool recording);
    // "Plot" in FileList or DataList.
    void plotRequested(airv::ui::ListWindow* source);

  private:
    void StartRecording();
    void StopRecording();
    bool OpenDataFile(const QString& path);
    void CommandOpen();
    void CommandList();
    void CommandSample();
    void ShowList();
    void SaveAndRenewList();
    void FailRecording(const QString& message);
    void Tell(QWidget* parent, const QString& text);
    QString AutomaticListFolder() const;

    Platform& platform_;
    Printer& printer_;
    SampleSource& samples_;
    Indicators& indicators_;
    LiveTimer& liveTimer_;
    Clock& clock_;
    QPointer<QWidget> windowParent_;
    RecordingOptions options_;

    QTimer timer2_;
    recording::SamplingRhythm rhythm_;
    std::string sampleTime_;
    bool recording_ = false;
    std::uint64_t recordCount_ = 0;
    std::unique_ptr<RecordFile> dataFile_;
    QString dataFileName_;
    QString dataFileTitle_;
    bool fileChosen_ = false;
    std::uint32_t fileSequence_ = 0;
    bool listOpen_ = false;
    std::uint64_t listRowCount_ = 0;
    QPointer<ListWindow> list_;
    QPointer<ListWindow> fileList_;
    QPointer<FileListLoader> fileListLoader_;
    std::vector<QPointer<ListWindow>> dataLists_;
    QString pendingMessage_;
    bool inTick_ = false;
    bool printing_ = false;
};

}  // namespace airv::ui
