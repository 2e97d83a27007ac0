// airvantis: the ZQ61 meter application.
#include <signal.h>

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <memory>

#include "link/live_cycle_driver.h"
#include "process/quit_on_signals.h"
#include "program/info_option.h"
#include "session/wall_clock.h"
#include "shell/app_icon.h"
#include "shell/display_check.h"
#include "shell/shell.h"
#include "ui/common/diagnostics.h"
#include "ui/common/printer.h"
#include "ui/common/qt_beeper.h"
#include "ui/common/qt_file_dialog.h"
#include "ui/common/qt_input_box.h"
#include "ui/common/qt_message_box.h"
#include "ui/help/pic_manual.h"
#include "ui/main/app_state.h"
#include "ui/main/panel.h"
#include "ui/main/settings_location.h"
#include "ui/main/startup.h"
#include "ui/main/trace.h"
#include "ui/workspace/meter_workspace.h"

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

    // The diagnostic switches, read here once and handed down.
    const airv::ui::Diagnostics diagnostics = airv::ui::Diagnostics::FromEnvironment();

    airv::ui::QtMessageBox shownMessageBox;
    airv::ui::TracingMessageBox tracingMessageBox(shownMessageBox);
    airv::ui::MessageBox& messageBox =
        diagnostics.trace ? static_cast<airv::ui::MessageBox&>(tracingMessageBox) : shownMessageBox;
    airv::ui::QtFileDialog fileDialog;
    airv::ui::QtInputBox inputBox;
    airv::ui::QtBeeper beeper;
    airv::ui::Platform platform{messageBox, fileDialog, inputBox, beeper};
    airv::shell::QtShell shell;
    const auto printer = airv::ui::MakeQtPrinter(messageBox);
    const auto imagePrinter = airv::ui::MakeQtImagePrinter(messageBox);
    airv::session::SystemWallClock clock;

    airv::ui::AppState state;
    state.settingsFolder = airv::ui::SettingsFolder(QCoreApplication::applicationDirPath(),
                                                    diagnostics.settingsFolder);

    // Everything of the meter; the start-up hands it the opened session. It
    // outlives the start-up, and goes before the platform it uses.
    airv::ui::MeterWorkspace workspace(
        state, platform,
        {*printer,
         *imagePrinter,
         clock,
         shell,
         airv::ui::HelpFolders(QCoreApplication::applicationDirPath()),
         diagnostics,
         {},
         {},
         dataFile});
    airv::ui::Startup startup(state, platform, workspace,
                              airv::ui::DefaultStartupHooks(diagnostics.portsFolder));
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
    // Demo and test runs choose a port without a user.
    if (diagnostics.autoPort) startup.ConfirmLater(*diagnostics.autoPort);
    // A signal that came while a note of the start waited for OK, before the
    // event loop ran, has nothing left to end.
    return quitRequested ? 0 : app.exec();
}
