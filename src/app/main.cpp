// airvantis: the ZQ61 meter application.
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include "link/live_cycle_driver.h"
#include "ui/common/qt_beeper.h"
#include "ui/common/qt_file_dialog.h"
#include "ui/common/qt_input_box.h"
#include "ui/common/qt_message_box.h"
#include "ui/main/app_state.h"
#include "ui/main/panel.h"
#include "ui/main/settings_location.h"
#include "ui/main/startup.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("airvantis"));
    // The main window's close ends the program, whatever else is open.
    app.setQuitOnLastWindowClosed(false);
    airv::link::RegisterMeterMetaTypes();

    airv::ui::QtMessageBox messageBox;
    airv::ui::QtFileDialog fileDialog;
    airv::ui::QtInputBox inputBox;
    airv::ui::QtBeeper beeper;
    airv::ui::Platform platform{messageBox, fileDialog, inputBox, beeper};

    airv::ui::AppState state;
    state.settingsFolder = airv::ui::SettingsFolder(QCoreApplication::applicationDirPath());

    airv::ui::StartupHooks hooks = airv::ui::DefaultStartupHooks();
    hooks.panelCreated = [&](airv::ui::Panel& panel) {
        // ---- Recording controller attachment point --------------------------------
        // The recording controller (Save/Open/List/Graph/Sample/Help commands,
        // Timer2, the list windows) is created here against `panel`, `state` and
        // `platform`, and connected to panel.commandRequested, panel.noDataStarted
        // and panel.numberFormatChanged.
        // ------------------------------------------------------------------------------
        (void)panel;
    };
    airv::ui::Startup startup(state, platform, std::move(hooks));
    startup.Begin();

    // Demo and test runs choose a port without a user: AIRV_AUTO_PORT=n selects
    // COM n and confirms it as the OK button does.
    bool autoOk = false;
    const int autoPort = qEnvironmentVariableIntValue("AIRV_AUTO_PORT", &autoOk);
    if (autoOk && autoPort >= 1 && autoPort <= 16) {
        startup.Port()->Ports()->setCurrentIndex(autoPort - 1);
        QTimer::singleShot(0, &startup, [&startup] { startup.ConfirmSelected(); });
    }
    return app.exec();
}
