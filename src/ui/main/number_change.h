#pragma once
// The modal dialog `NumberChange` that chooses the decimal separator.
#include <QDialog>

#include "session/meter_session.h"
#include "ui/common/seams.h"
#include "ui/main/app_state.h"

class QRadioButton;

namespace airv::ui {

class NumberChange : public QDialog {
    Q_OBJECT
  public:
    // Chooses the separator of `session`, its one holder, and keeps it in the
    // settings file. `mainWindow` is the window the dialog places itself against.
    NumberChange(AppState& state, Platform& platform, session::MeterSession& session,
                 QWidget* mainWindow);

  signals:
    // OK stored a separator: windows holding numbers in the old one must close.
    void numberFormatApplied();

  private:
    void OnOk();

    AppState& state_;
    Platform& platform_;
    session::MeterSession& session_;
    QRadioButton* english_ = nullptr;
    QRadioButton* spain_ = nullptr;
};

}  // namespace airv::ui
