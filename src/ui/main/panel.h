#pragma once
// The main window `Panel`: the live readings with their alarm marks, the COM
// label, the recording indicators and the toolbar `Toolbar1`. It observes the
// meter session (port, live cycle, decoded readings) and shows what it tells.
#include <QMainWindow>
#include <QPointer>
#include <array>

#include "alarms/alarms.h"
#include "session/meter_session.h"
#include "ui/common/captions.h"
#include "ui/common/commands.h"
#include "ui/common/seams.h"
#include "ui/main/app_state.h"
#include "ui/recording/indicators.h"

class QAction;
class QGridLayout;
class QLabel;
class QToolBar;

namespace airv::ui {

class AlarmDialog;

class Panel : public QMainWindow, public Indicators {
    Q_OBJECT
  public:
    inline static const QString kShortCaption = QStringLiteral("ZQ61    V10.01");
    inline static const QString kLongCaption = QStringLiteral("ZQ61    V10.01     160822");

    // The session must outlive the window.
    Panel(AppState& state, Platform& platform, session::MeterSession& session,
          QWidget* parent = nullptr);
    ~Panel() override;

    AppState& State() { return state_; }
    session::MeterSession& Session() { return session_; }
    // The session's separator and display unit.
    unsigned NumberFormat() const { return session_.NumberFormat(); }
    bool ShowCelsius() const { return session_.Celsius(); }

    // Indicators: button 1 ("Stop" face while recording, "As" face
    // otherwise), LblRec, LblCount and LblFileName.
    void SetRecordingFace(bool recording) override;
    void SetRecVisible(bool visible) override;
    void SetRecText(const QString& text) override;
    void SetCountText(const QString& text) override;
    void SetFileNameText(const QString& text) override;

    // Hands `command` on exactly as a click on its button does.
    void RunCommand(Command command);
    // The toolbar button of a main-window command, or null.
    QAction* Button(Command command) const;

    // What the commands "CF", "Alarm" and "changeformat" do here.
    void SwitchUnit();
    void OpenAlarm();
    void ChangeNumberFormat();

    // The open alarm window, or null.
    AlarmDialog* AlarmWindow() const;

    // What the session tells (connected in the constructor).
    void OnNoDataStarted();
    void OnComLabelBlink(bool visible);
    void OnNoDataEnded();
    // Shows the texts of the session's readings and follows the display unit
    // in the alarm window (display steps 7 to 9; the alarm monitor evaluates).
    void ShowReadings();
    // Shows the OVER and UNDER marks the alarm monitor set.
    void ShowMarks(const alarms::MarkSet& marks);

  signals:
    // A toolbar button was pressed; the owner runs its command.
    void commandRequested(airv::ui::Command command);
    // OK in NumberChange: windows with numbers in the (old) separator close.
    void numberFormatChanged();
    // The window was closed: the program ends.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A new language: every caption again, and the fixed size refitted.
    void changeEvent(QEvent* event) override;

  private:
    void LoadCaptions();
    void FitFixedSize();
    void BuildReadings();
    void BuildToolbar();
    void BuildStatus();
    void ShowUnit();
    QString ComText() const;
    QLabel* MakeLabel(const char* name, const QString& text);

    AppState& state_;
    Platform& platform_;
    session::MeterSession& session_;
    QPointer<AlarmDialog> alarm_;
    Captions captions_;
    bool recordingFace_ = false;
    bool noData_ = false;

    QToolBar* toolbar_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* stopFace_ = nullptr;
    QAction* asFace_ = nullptr;
    std::array<QAction*, static_cast<std::size_t>(Command::Help) + 1> buttons_{};

    QLabel* lblAir_ = nullptr;
    QLabel* lblRH_ = nullptr;
    QLabel* lblTemperature_ = nullptr;
    QLabel* lblDew_ = nullptr;
    QLabel* lblWet_ = nullptr;
    QLabel* imaC_ = nullptr;
    QLabel* imaF_ = nullptr;
    QLabel* dewUnit_ = nullptr;
    QLabel* wetUnit_ = nullptr;
    QLabel* lblCOM_ = nullptr;
    QLabel* lblRec_ = nullptr;
    QLabel* lblCount_ = nullptr;
    QLabel* lblFileName_ = nullptr;
    QGridLayout* readingsGrid_ = nullptr;
    QFont markFont_;
    // OVER/UNDER per quantity, in the evaluation order of alarms::Quantity.
    QLabel* over_[alarms::kQuantityCount] = {};
    QLabel* under_[alarms::kQuantityCount] = {};
};

}  // namespace airv::ui
