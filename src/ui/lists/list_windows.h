#pragma once
// The owner of the list windows: the real-time list `List` (its numbering,
// its rows and its automatic save), the one `FileList`, and any number of
// `DataList` windows. Whoever needs a list window asks here: the recording
// commands, the logger window and the plot alike.
//
//   ListWindow* data = lists.OpenDataList(QStringLiteral("Data List"));
//   data->Model().AppendLine(row);   // or StageLine + CommitStaged in bulk
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

#include "recording/data_file.h"
#include "session/durable_file.h"
#include "session/sample_sink.h"
#include "session/wall_clock.h"
#include "ui/common/seams.h"
#include "ui/lists/list_window.h"

namespace airv::ui {

struct ListWindowsOptions {
    // Real-time list rows before it is saved and renewed.
    std::uint32_t listRowsPerSave = recording::kRecordsPerFile;
    session::DurableFileFactory createFile = session::CreateDurableFile;
    // Folder of the automatic list files when no file has been chosen in a
    // dialog yet; empty = the user's documents folder.
    QString fallbackListFolder;
};

// Also a sink of the recorder's samples: each goes to the open real-time list.
class ListWindows final : public QObject, public session::SampleSink {
    Q_OBJECT
  public:
    // `fileDialog` gives the folder of the automatic list files, `clock` their
    // names. `mainWindow` (may be null) parents the windows and places DataList.
    ListWindows(const FileDialog& fileDialog, session::WallClock& clock, QWidget* mainWindow,
                ListWindowsOptions options = {}, QObject* parent = nullptr);
    // Closes every list window.
    ~ListWindows() override;

    // The clock that names the automatic list files (and dates CSV exports).
    session::WallClock& Clock() const { return clock_; }

    // Where the windows' toolbar buttons go; may be null. Windows opened
    // later get it.
    void SetCommands(CommandHandler* commands) { commands_ = commands; }

    // The real-time list: "List" opens it (rows numbered from 1) or leaves
    // the open one alone.
    ListWindow* OpenRealTimeList();
    void CloseRealTimeList();
    ListWindow* RealTimeList() const { return list_; }
    bool RealTimeListOpen() const { return list_ != nullptr; }
    std::uint64_t RealTimeRowCount() const { return listRowCount_; }
    // One sample line (stamp and cells) into the open real-time list, numbered;
    // at the row limit the list is saved to an automatic file and renewed.
    // Nothing happens while the list is closed.
    void AppendSample(std::string_view sampleLine);
    // The line of `sample` into the real-time list, as AppendSample.
    void Take(session::Sample& sample) override;

    // A new, empty FileList with `caption`, replacing the open one.
    ListWindow* OpenFileList(const QString& caption);
    ListWindow* FileList() const { return fileList_; }

    // A new DataList placed just right of the main window; the caller fills
    // and shows it. Without a caption it keeps the design caption, in the
    // chosen language.
    ListWindow* OpenDataList(const QString& caption = QString());
    std::vector<ListWindow*> DataLists() const;

  signals:
    // The automatic save of the real-time list failed; its rows stay.
    void realTimeListSaveFailed(const QString& path);

  private:
    ListWindow* NewWindow(ListKind kind);
    void ShowRealTimeList();
    void SaveAndRenewRealTimeList();
    QString AutomaticListFolder() const;

    const FileDialog& fileDialog_;
    session::WallClock& clock_;
    QPointer<QWidget> mainWindow_;
    ListWindowsOptions options_;
    CommandHandler* commands_ = nullptr;
    QPointer<ListWindow> list_;
    std::uint64_t listRowCount_ = 0;
    QPointer<ListWindow> fileList_;
    std::vector<QPointer<ListWindow>> dataLists_;
};

}  // namespace airv::ui
