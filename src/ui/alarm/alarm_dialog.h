#pragma once
// The modeless window `Alarm` that edits the alarm limit record. On/off and
// unit changes take effect at the click; limits only through CmdOK.
#include <QDialog>
#include <array>

#include "ui/common/captions.h"
#include "ui/common/seams.h"
#include "ui/main/app_state.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace airv::ui {

class NumberField;

class AlarmDialog : public QDialog {
    Q_OBJECT
  public:
    // `numberFormat`: the separator of the limit fields (the dialog closes
    // when it changes).
    AlarmDialog(AppState& state, Platform& platform, unsigned numberFormat,
                QWidget* parent = nullptr);

    // Rebuilds every control from the stored record; changes nothing in it.
    void Fill();
    // Called by the live cycle: while the dialog is visible, select the
    // option of the main window's display unit if it is not selected, with
    // the effect of a user click on it.
    void FollowDisplayUnit(bool showCelsius);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    struct Row {
        QCheckBox* check = nullptr;
        NumberField* high = nullptr;
        NumberField* low = nullptr;
        QLabel* highCaption = nullptr;
        QLabel* lowCaption = nullptr;
        bool alarms::AlarmLimits::*flag = nullptr;
    };
    enum RowIndex { kTemp, kHum, kDew, kWet, kCO2, kRows };

    void OnUnitChosen(char unit);
    void OnCheckChanged(int row, bool ticked);
    void ShowRow(int row, bool shown);
    void FillRowBoxes(int row);
    void OnOk();

    AppState& state_;
    Platform& platform_;
    QRadioButton* optC_ = nullptr;
    QRadioButton* optF_ = nullptr;
    std::array<Row, kRows> rows_{};
    bool filling_ = false;
    Captions captions_;
};

}  // namespace airv::ui
