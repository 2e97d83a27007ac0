// airvantis: the ZQ61 meter application.
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <memory>

#include "link/live_cycle_driver.h"
#include "ui/common/printer.h"
#include "ui/common/qt_beeper.h"
#include "ui/common/qt_file_dialog.h"
#include "ui/common/qt_input_box.h"
#include "ui/common/qt_message_box.h"
#include "ui/graphs/graph_wiring.h"
#include "ui/main/app_state.h"
#include "ui/main/panel.h"
#include "ui/main/settings_location.h"
#include "ui/main/startup.h"
#include "ui/main/trace.h"
#include "ui/recording/panel_adapter.h"
#include "ui/recording/recording_controller.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("airvantis"));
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

    airv::ui::AppState state;
    state.settingsFolder = airv::ui::SettingsFolder(QCoreApplication::applicationDirPath());

    airv::ui::StartupHooks hooks = airv::ui::DefaultStartupHooks();
    auto printer = airv::ui::MakeQtPrinter(messageBox);
    auto imagePrinter = airv::ui::MakeQtImagePrinter(messageBox);
    std::unique_ptr<airv::ui::GraphsController> graphs;
    airv::ui::SystemClock clock;
    std::unique_ptr<airv::ui::PanelAdapter> panelSide;
    std::unique_ptr<airv::ui::RecordingController> recorder;
    hooks.panelCreated = [&](airv::ui::Panel& panel) {
        panelSide = std::make_unique<airv::ui::PanelAdapter>(panel);
        recorder = std::make_unique<airv::ui::RecordingController>(
            platform, *printer, *panelSide, *panelSide, *panelSide, clock, &panel);
        airv::ui::ConnectPanel(panel, *recorder);
        graphs = std::make_unique<airv::ui::GraphsController>(messageBox, *imagePrinter,
                                                              airv::ui::HostFor(panel));
        airv::ui::ConnectGraphs(panel, *recorder, *graphs);
        if (airv::ui::TraceEnabled()) airv::ui::TracePanel(panel);
        // Sampling waits, like the live cycle, until the meter has answered.
        recorder->Timer2().stop();
    };
    hooks.panelShown = [&](airv::ui::Panel& panel) {
        recorder->Timer2().start();
        // Measurement and picture runs open the real-time graph without a user.
        if (qEnvironmentVariableIsSet("AIRV_OPEN_GRAPH")) panel.RunCommand(QStringLiteral("Graph"));
        if (airv::ui::TraceEnabled()) airv::ui::TraceLine(QStringLiteral("main window shown"));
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
    const int code = app.exec();
    // The recorder closes its data file while the main window still exists.
    graphs.reset();
    recorder.reset();
    return code;
}
