#pragma once
// Start of the program: the settings file, the `Port` window, opening the
// chosen port with the main window, the data check, and the end of the
// program when the main window closes or the meter cannot be reached.
#include <QCloseEvent>
#include <QComboBox>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "link/meter_port.h"
#include "session/meter_session.h"
#include "ui/common/seams.h"
#include "ui/main/app_state.h"

class QKeyEvent;
class QPushButton;

namespace airv::ui {

class Panel;

// The platform steps of the start-up, replaceable in tests.
struct StartupHooks {
    // Opens COM n; null on failure with the reason in `errorDetail`.
    std::function<std::unique_ptr<link::MeterPort>(int comNumber, QString* errorDetail)> openPort;
    // Checks that the meter sends; calls `done` once with the outcome.
    std::function<void(session::MeterSession& session, std::function<void(bool ok)> done)>
        runDataCheck;
    // Ends the program with an exit code.
    std::function<void(int code)> endProgram;
    // The main window exists (its session is open); the owner attaches its parts here.
    // The data check follows, so parts with timers keep them stopped until shown.
    std::function<void(Panel& panel)> panelCreated;
    // The data check passed and the main window is shown: timers may run.
    std::function<void(Panel& panel)> panelShown;
};

// The real serial port, the session's data check, QCoreApplication::exit.
StartupHooks DefaultStartupHooks();

// The small window `Port` (caption "COM Port").
class PortWindow : public QWidget {
    Q_OBJECT
  public:
    PortWindow(const AppState& state, QWidget* parent = nullptr);
    QComboBox* Ports() const { return ports_; }

  signals:
    void confirmed(int comNumber);              // CmdOK
    void confirmedWithoutCheck(int comNumber);  // Port1, Port2
    void closing();                             // the window is being closed

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QComboBox* ports_ = nullptr;
    QPushButton* ok_ = nullptr;
};

class Startup : public QObject {
    Q_OBJECT
  public:
    Startup(AppState& state, Platform& platform, StartupHooks hooks);
    ~Startup() override;

    // Reads (and repairs) the settings file in state.settingsFolder, then shows `Port`.
    void Begin();
    // The `CmdOK` click with the entry selected in `Ports`.
    void ConfirmSelected();

    PortWindow* Port() const { return portWindow_; }
    Panel* MainWindow() const { return panel_.get(); }
    session::MeterSession* Session() const { return session_.get(); }

  private:
    void Confirm(int comNumber, bool check);
    bool LoadPanel(int comNumber);
    void Fail(const QString& detail);
    void Succeed();

    AppState& state_;
    Platform& platform_;
    StartupHooks hooks_;
    QPointer<PortWindow> portWindow_;
    std::unique_ptr<session::MeterSession> session_;
    std::unique_ptr<Panel> panel_;
    bool busy_ = false;
};

}  // namespace airv::ui
