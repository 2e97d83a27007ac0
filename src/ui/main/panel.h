#pragma once
// The main window `Panel`: the live readings with their alarm marks, the COM
// label, the recording indicators and the toolbar `Toolbar1`. It observes the
// meter session (port, live cycle, decoded readings) and shows what it tells.
#include <QMainWindow>
#include <QPointer>

#include "alarms/alarms.h"
#include "session/alarm_monitor.h"
#include "session/meter_session.h"
#include "ui/common/seams.h"
#include "ui/main/app_state.h"
#include "ui/recording/indicators.h"

class QAction;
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
    unsigned NumberFormat() const { return state_.settings.NumberFormat; }
    bool ShowCelsius() const { return showCelsius_; }

    // Indicators: button 1 ("Stop" face while recording, "As" face
    // otherwise), LblRec, LblCount and LblFileName.
    void SetRecordingFace(bool recording) override;
    void SetRecVisible(bool visible) override;
    void SetRecText(const QString& text) override;
    void SetCountText(const QString& text) override;
    void SetFileNameText(const QString& text) override;

    // Runs the toolbar command of `key`, exactly as a click on that button.
    void RunCommand(const QString& key);

    // The open alarm window, or null.
    AlarmDialog* AlarmWindow() const;
    // The evaluation whose marks this window shows and whose beeps it sounds.
    session::AlarmMonitor& Alarms() { return *alarms_; }

    // What the session tells (connected in the constructor).
    void OnNoDataStarted();
    void OnComLabelBlink(bool visible);
    void OnNoDataEnded();
    // Shows the texts of the session's readings and follows the display unit
    // in the alarm window (display steps 7 to 9; the alarm monitor evaluates).
    void ShowReadings();

  signals:
    // "Save", "Open", "List", "Graph", "Sample", "Help": handled by the owner.
    void commandRequested(const QString& key);
    // A new decimal separator: windows with numbers in the old one close.
    void numberFormatChanged();
    // The window was closed: the program ends.
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildReadings();
    void BuildToolbar();
    void BuildStatus();
    void ShowUnit();
    void ShowMarks(const alarms::MarkSet& marks);
    void SwitchUnit();
    void OpenAlarm();
    void PlaceBesideThis(QWidget& window);
    void ChangeNumberFormat();
    QString ComText() const;
    QLabel* MakeLabel(const char* name, const QString& text);

    AppState& state_;
    Platform& platform_;
    session::MeterSession& session_;
    bool showCelsius_ = true;
    session::AlarmMonitor* alarms_ = nullptr;
    QPointer<AlarmDialog> alarm_;

    QToolBar* toolbar_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* stopFace_ = nullptr;
    QAction* asFace_ = nullptr;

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
    // OVER/UNDER per quantity, in the evaluation order of alarms::Quantity.
    QLabel* over_[alarms::kQuantityCount] = {};
    QLabel* under_[alarms::kQuantityCount] = {};
};

}  // namespace airv::ui
