#pragma once
// Start of the program: the settings file, the `Port` window, opening the
// chosen port and handing the session to the meter workspace (which builds
// the main window), the data check, and the end of the program when the main
// window closes or the meter cannot be reached.
#include <QCloseEvent>
#include <QComboBox>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "link/meter_port.h"
#include "session/meter_session.h"
#include "settings/settings.h"
#include "ui/common/seams.h"
#include "ui/main/app_state.h"

class QKeyEvent;
class QPushButton;

namespace airv::ui {

class MeterWorkspace;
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
    // The desktop's language (a string table element), from its locale.
    std::function<unsigned()> desktopLanguage;
};

// The real serial port (COM n looked up in `portsFolder`; empty: the usual
// folder), the session's data check, QCoreApplication::exit, the language
// of the locale variables.
StartupHooks DefaultStartupHooks(const QString& portsFolder = {});

// The small window `Port` (caption "COM Port").
class PortWindow : public QWidget {
    Q_OBJECT
  public:
    explicit PortWindow(QWidget* parent = nullptr);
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
    // The opened session goes to `workspace`, which must outlive the start-up.
    Startup(AppState& state, Platform& platform, MeterWorkspace& workspace, StartupHooks hooks);
    ~Startup() override;

    // Reads (and repairs) the settings file in state.settingsFolder, chooses
    // the language (the settings file's choice, else the desktop's), then
    // shows `Port`.
    void Begin();
    // The `CmdOK` click with the entry selected in `Ports`.
    void ConfirmSelected();
    // COM n selected and confirmed as the OK button does, from the event loop
    // (a port chosen without a user).
    void ConfirmLater(int comNumber);

    // What Begin() read from the settings file.
    const settings::Settings& SettingsRead() const { return settings_; }
    PortWindow* Port() const { return portWindow_; }
    Panel* MainWindow() const;
    session::MeterSession* Session() const;

  private:
    void Confirm(int comNumber, bool check);
    bool LoadPanel(int comNumber);
    void Fail(const QString& detail);
    void Succeed();

    AppState& state_;
    Platform& platform_;
    MeterWorkspace& workspace_;
    StartupHooks hooks_;
    settings::Settings settings_;
    QPointer<PortWindow> portWindow_;
    bool busy_ = false;
};

}  // namespace airv::ui
