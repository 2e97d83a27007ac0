// airvantis: the ZQ61 meter application.
#include <signal.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "link/live_cycle_driver.h"
#include "process/quit_on_signals.h"
#include "program/info_option.h"
#include "session/recorder.h"
#include "session/wall_clock.h"
#include "shell/app_icon.h"
#include "shell/display_check.h"
#include "shell/shell.h"
#include "ui/common/printer.h"
#include "ui/common/qt_beeper.h"
#include "ui/common/qt_file_dialog.h"
#include "ui/common/qt_input_box.h"
#include "ui/common/qt_message_box.h"
#include "ui/graphs/graph_wiring.h"
#include "ui/help/pic_manual.h"
#include "ui/lists/list_windows.h"
#include "ui/logger/logger_download.h"
#include "ui/logger/logger_hookup.h"
#include "ui/main/app_state.h"
#include "ui/main/panel.h"
#include "ui/main/settings_location.h"
#include "ui/main/startup.h"
#include "ui/main/trace.h"
#include "ui/recording/panel_wiring.h"
#include "ui/recording/recording_controller.h"
#include "ui/summary/summary_hookup.h"

namespace {

// The application object, or a plain "no display" and exit code 1 where the
// window system cannot start.
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
    const airv::shell::NoDisplayExit noDisplay("airvantis");
    return std::make_unique<QApplication>(argc, argv);
}

// The data file named on the command line (the desktop opens a .arvd file
// with `airvantis FILE`), or empty. Qt has taken its own options already.
QString DataFileArgument(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith(QLatin1Char('-'))) return arguments[i];
    return {};
}

}  // namespace

int main(int argc, char* argv[]) {
    // Answered before any window system is needed.
    const auto info = airv::program::InfoOptionText(
        argc, argv,
        {"airvantis", AIRV_VERSION, "airvantis [FILE.arvd]",
         "Shows the live readings of a ZQ61 indoor air meter on a serial port, records\n"
         "them to data files and lists, saves and prints them. Start it from the\n"
         "desktop menu; it asks for the COM port first. A data file named on the\n"
         "command line opens in the file list once the main window shows.\n"
         "See airvantis(1)."});
    if (info) {
        std::fputs(info->c_str(), stdout);
        return 0;
    }
    const std::unique_ptr<QApplication> application = MakeApplication(argc, argv);
    QApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("airvantis"));
    // Every window, message box and dialog shows the program's icon.
    QApplication::setWindowIcon(airv::shell::AppIcon());
    const QString dataFile = DataFileArgument(QCoreApplication::arguments());
    // The main window's close ends the program, whatever else is open.
    app.setQuitOnLastWindowClosed(false);
    airv::link::RegisterMeterMetaTypes();

    airv::ui::QtMessageBox shownMessageBox;
    airv::ui::TracingMessageBox tracingMessageBox(shownMessageBox);
    airv::ui::MessageBox& messageBox = airv::ui::TraceEnabled()
                                           ? static_cast<airv::ui::MessageBox&>(tracingMessageBox)
                                           : shownMessageBox;
    airv::ui::QtFileDialog fileDialog;
    airv::ui::QtInputBox inputBox;
    airv::ui::QtBeeper beeper;
    airv::ui::Platform platform{messageBox, fileDialog, inputBox, beeper};
    airv::shell::QtShell shell;

    airv::ui::AppState state;
    state.settingsFolder = airv::ui::SettingsFolder(QCoreApplication::applicationDirPath());

    airv::ui::StartupHooks hooks = airv::ui::DefaultStartupHooks();
    auto printer = airv::ui::MakeQtPrinter(messageBox);
    auto imagePrinter = airv::ui::MakeQtImagePrinter(messageBox);
    std::unique_ptr<airv::ui::GraphsController> graphs;
    airv::session::SystemWallClock clock;
    std::unique_ptr<airv::session::Recorder> recorder;
    std::unique_ptr<airv::ui::ListWindows> lists;
    std::unique_ptr<airv::ui::RecordingController> commands;
    std::unique_ptr<airv::ui::LoggerDownload> loggerDownload;
    std::unique_ptr<airv::ui::SummaryController> summaries;
    hooks.panelCreated = [&](airv::ui::Panel& panel) {
        // Sampling waits, like the live cycle, until the meter has answered.
        recorder = std::make_unique<airv::session::Recorder>(panel.Session(), clock);
        lists = std::make_unique<airv::ui::ListWindows>(fileDialog, clock, &panel);
        commands = std::make_unique<airv::ui::RecordingController>(
            platform, *printer, panel.Session(), *recorder, *lists, panel, &panel);
        airv::ui::ConnectPanel(panel, *commands, *lists);
        graphs = std::make_unique<airv::ui::GraphsController>(messageBox, *imagePrinter,
                                                              airv::ui::HostFor(panel));
        airv::ui::ConnectGraphs(panel, *commands, *graphs);
        summaries = airv::ui::HookUpSummaries(panel, *commands, *graphs, *printer, *recorder);
        loggerDownload =
            airv::ui::HookUpLogger(panel.Session(), *lists, *recorder, messageBox, &panel);
        airv::ui::AttachHelp(panel, shell,
                             airv::ui::HelpFolders(QCoreApplication::applicationDirPath()));
        if (airv::ui::TraceEnabled()) airv::ui::TracePanel(panel);
    };
    hooks.panelShown = [&](airv::ui::Panel& panel) {
        recorder->StartSampling();
        if (!dataFile.isEmpty()) commands->OpenDataFile(dataFile);
        // Measurement and picture runs open the real-time graph without a user.
        if (qEnvironmentVariableIsSet("AIRV_OPEN_GRAPH")) panel.RunCommand(QStringLiteral("Graph"));
        if (airv::ui::TraceEnabled()) airv::ui::TraceLine(QStringLiteral("main window shown"));
    };
    airv::ui::Startup startup(state, platform, std::move(hooks));
    // A kill, Ctrl+C or a closed terminal ends the program as closing the main
    // window does (before there is one: as closing the port choice does), so
    // the port and its lock file are released for the next user.
    bool quitRequested = false;
    const airv::process::QuitOnSignals quitOnSignals(
        {SIGINT, SIGTERM, SIGHUP}, [&startup, &quitRequested](int) {
            quitRequested = true;
            airv::ui::Panel* panel = startup.MainWindow();
            if (panel != nullptr && panel->isVisible()) {
                panel->close();
            } else {
                QCoreApplication::exit(0);
            }
        });
    if (!quitOnSignals.Ok()) return 1;
    startup.Begin();

    // Demo and test runs choose a port without a user: AIRV_AUTO_PORT=n selects
    // COM n and confirms it as the OK button does.
    bool autoOk = false;
    const int autoPort = qEnvironmentVariableIntValue("AIRV_AUTO_PORT", &autoOk);
    if (autoOk && autoPort >= 1 && autoPort <= 16) {
        startup.Port()->Ports()->setCurrentIndex(autoPort - 1);
        QTimer::singleShot(0, &startup, [&startup] { startup.ConfirmSelected(); });
    }
    // A signal that came while a note of the start waited for OK, before the
    // event loop ran, has nothing left to end.
    const int code = quitRequested ? 0 : app.exec();
    // The recording closes its data file and the list windows go while the
    // main window and its session still exist.
    loggerDownload.reset();
    summaries.reset();
    graphs.reset();
    commands.reset();
    lists.reset();
    recorder.reset();
    return code;
}
