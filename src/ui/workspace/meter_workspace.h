#pragma once
// Everything of one meter, owned in one place: the meter session, the main
// window that shows it, the recorder, the alarm monitor, the list windows, the
// main commands, the graphs, the summaries, the logger download and the help
// panel; and the one dispatch of
// every toolbar command. Start-up hands it an opened session;
// main builds nothing but the application and this.
#include <QObject>
#include <QStringList>
#include <memory>

#include "session/alarm_monitor.h"
#include "session/meter_session.h"
#include "session/recorder.h"
#include "session/wall_clock.h"
#include "ui/common/commands.h"
#include "ui/common/diagnostics.h"
#include "ui/common/seams.h"
#include "ui/lists/list_windows.h"
#include "ui/main/app_state.h"

namespace airv::shell {
class Shell;
}  // namespace airv::shell

namespace airv::ui {

class GraphsController;
class ImagePrinter;
class LoggerDownload;
class MainCommands;
class Panel;
class PicManual;
class PlotWindow;
class Printer;
class SummaryController;

// What a workspace is built with: the platform's printers, clock and shell
// (each must outlive it), where the manuals are, the diagnostics, and the
// recorder's and the list windows' limits.
struct WorkspaceServices {
    Printer& printer;            // list printouts
    ImagePrinter& imagePrinter;  // graph printouts
    session::WallClock& clock;   // record times, automatic list file names
    shell::Shell& shell;         // opens the manuals
    QStringList helpFolders;
    Diagnostics diagnostics;
    session::RecorderOptions recorder;
    ListWindowsOptions lists;
    // A data file named on the command line: opened into the FileList once
    // the main window shows; empty for none.
    QString dataFile;
};

class MeterWorkspace final : public QObject, public CommandHandler {
    Q_OBJECT
  public:
    // `state` and `platform` must outlive the workspace.
    MeterWorkspace(AppState& state, Platform& platform, WorkspaceServices services,
                   QObject* parent = nullptr);
    // The parts go in order: the logger download, the summaries, the graphs, the commands,
    // the list windows and the recording (its data file closed) while the
    // main window and the session still exist; then the window, the session.
    ~MeterWorkspace() override;

    // Takes the opened session and builds every part of the meter around it.
    // The session's timers stay as they are; sampling waits for Started().
    // Once only.
    Panel& Open(std::unique_ptr<session::MeterSession> session);
    // The meter answered and the main window shows: sampling runs, the data
    // file named on the command line opens, and what the diagnostics ask for
    // once the window shows is done.
    void Started();

    // The one dispatch: every toolbar button of every window comes here.
    void Run(Command command, QWidget* source) override;

    // Null until Open().
    session::MeterSession* Session() const { return session_.get(); }
    Panel* MainWindow() const { return panel_.get(); }
    session::Recorder* Recorder() const { return recorder_.get(); }
    session::AlarmMonitor* Alarms() const { return alarms_.get(); }
    ListWindows* Lists() const { return lists_.get(); }
    MainCommands* Commands() const { return commands_.get(); }
    GraphsController* Graphs() const { return graphs_.get(); }
    SummaryController* Summaries() const { return summaries_.get(); }
    LoggerDownload* Logger() const { return logger_.get(); }
    PicManual* Help() const { return help_; }

  private:
    void BuildLogger();
    void BuildSummaries();
    // The plotted span's summary.
    void ShowPlotSummary(PlotWindow& plot);
    void Connect();

    AppState& state_;
    Platform& platform_;
    WorkspaceServices services_;

    // In the order they are built; torn down the other way.
    std::unique_ptr<session::MeterSession> session_;
    std::unique_ptr<Panel> panel_;
    std::unique_ptr<session::Recorder> recorder_;
    // Built after the main window, so that the alarm window follows the
    // display unit before the same frame is evaluated.
    std::unique_ptr<session::AlarmMonitor> alarms_;
    std::unique_ptr<ListWindows> lists_;
    std::unique_ptr<MainCommands> commands_;
    std::unique_ptr<GraphsController> graphs_;
    std::unique_ptr<SummaryController> summaries_;
    std::unique_ptr<LoggerDownload> logger_;
    PicManual* help_ = nullptr;  // a child of the main window
};

}  // namespace airv::ui
