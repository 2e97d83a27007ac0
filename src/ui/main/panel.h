#pragma once
// The main window `Panel`: the live readings with their alarm marks, the COM
// label and the toolbar `Toolbar1`. Its live cycle (`Timer1`) runs in the
// link layer's cycle driver; this window turns each decoded frame into texts.
#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "alarms/alarms.h"
#include "link/live_cycle_driver.h"
#include "link/meter_port.h"
#include "meter/protocol.h"
#include "ui/common/seams.h"
#include "ui/main/app_state.h"

class QAction;
class QLabel;
class QToolBar;

namespace airv::ui {

class AlarmDialog;

class Panel : public QMainWindow {
    Q_OBJECT
  public:
    inline static const QString kShortCaption = QStringLiteral("ZQ61    V10.01");
    inline static const QString kLongCaption = QStringLiteral("ZQ61    V10.01     160822");

    // The port is already open; it must outlive the window.
    Panel(AppState& state, Platform& platform, link::MeterPort& port, QWidget* parent = nullptr);
    ~Panel() override;

    AppState& State() { return state_; }
    unsigned NumberFormat() const { return state_.settings.NumberFormat; }
    bool ShowCelsius() const { return showCelsius_; }

    // `Timer1`: the live reading cycle. Stopped while the data check or
    // printing runs.
    void StartLiveTimer();
    void StopLiveTimer();
    bool LiveTimerActive() const;
    // The cycle driver behind `Timer1` (a logger transfer pauses it).
    link::LiveCycleDriver& Driver() { return driver_; }

    // Button 1: "Stop" face while recording, "As" face otherwise.
    void SetRecordingFace(bool recording);

    // Runs the toolbar command of `key`, exactly as a click on that button.
    void RunCommand(const QString& key);

    // Receives the logger announcements of the live cycle.
    void SetAnnouncementHandler(std::function<void(const meter::Announcement&)> handler) {
        announcementHandler_ = std::move(handler);
    }

    // The open alarm window, or null.
    AlarmDialog* AlarmWindow() const;

    // Live cycle inputs (connected to the cycle driver; tests call them directly).
    void OnFrameReceived(const meter::RawReading& raw);
    void OnNoDataStarted();
    void OnComLabelBlink(bool visible);
    void OnNoDataEnded();
    // Shows the texts of the current readings (display steps 7 to 10).
    void ShowReadings();

  signals:
    // "Save", "Open", "List", "Graph", "Sample", "Help": handled by the owner.
    void commandRequested(const QString& key);
    // The meter fell silent: the real-time list and graph close.
    void noDataStarted();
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
    void ApplyMarks();
    void SwitchUnit();
    void OpenAlarm();
    void PlaceBesideThis(QWidget& window);
    void ChangeNumberFormat();
    QString ComText() const;
    QLabel* MakeLabel(const char* name, const QString& text);

    AppState& state_;
    Platform& platform_;
    link::LiveCycleDriver driver_;
    bool showCelsius_ = true;
    alarms::MarkSet marks_{};
    std::function<void(const meter::Announcement&)> announcementHandler_;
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
    QLabel* usedC_ = nullptr;
    QLabel* usedDC_ = nullptr;
    QLabel* usedWC_ = nullptr;
    QLabel* usedF_ = nullptr;
    QLabel* usedDF_ = nullptr;
    QLabel* usedWF_ = nullptr;
    QLabel* imaC_ = nullptr;
    QLabel* imaF_ = nullptr;
    QLabel* dewUnit_ = nullptr;
    QLabel* wetUnit_ = nullptr;
    QLabel* lblCOM_ = nullptr;
    // OVER/UNDER per quantity, in the evaluation order of alarms::Quantity.
    QLabel* over_[alarms::kQuantityCount] = {};
    QLabel* under_[alarms::kQuantityCount] = {};
};

}  // namespace airv::ui
