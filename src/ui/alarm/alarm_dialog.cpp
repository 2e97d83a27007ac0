/*
 * Builds the modeless alarm window from a five-row table. Each row is a checkbox plus high and low
 * limit fields, tied to one on/off flag of the stored alarm limit record through a member pointer.
 * Fill copies the record into every control while filling_ is set, so the toggled handlers skip
 * the changes it makes. A user's tick or unit pick writes the record at once through
 * OnCheckChanged or OnUnitChosen. Limit texts come from EntriesFor and go back only through OnOk,
 * which passes all ten field texts to ApplyEntries and closes the window only when they are
 * accepted.
 */
#include "ui/alarm/alarm_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "session/qt_text.h"
#include "texts/string_table.h"
#include "ui/widgets/number_field.h"

namespace airv::ui {
namespace {

using session::QText;
using texts::Str;

// One row's fixed description: the object names of its checkbox, limit fields and their captions,
// the caption key, and the row's on/off flag in the record.
struct RowLayout {
    const char* check;
    Str caption;
    const char* high;
    const char* low;
    const char* highCaption;
    const char* lowCaption;
    // A member pointer, so Fill and OnCheckChanged read and write any row's flag with the same
    // code, e.g. limits.*flag for row kHum is limits.HumAlarmOn.
    bool alarms::AlarmLimits::*flag;
};

// Row order is the dialog's own order: temperature, humidity, dew, wet, CO2.
constexpr RowLayout kLayout[] = {
    {"CkT", Str::StrTemperature, "TTH", "TTL", "PTH", "PTL", &alarms::AlarmLimits::TempAlarmOn},
    {"CkRH", Str::StrHumidity, "THH", "THL", "PHH", "PHL", &alarms::AlarmLimits::HumAlarmOn},
    {"CkD", Str::StrDew, "TDH", "TDL", "PDH", "PDL", &alarms::AlarmLimits::DewAlarmOn},
    {"CkW", Str::StrWet, "TWH", "TWL", "PWH", "PWL", &alarms::AlarmLimits::WetAlarmOn},
    {"CkP", Str::StrCarbonDioxide, "TPH", "TPL", "PPH", "PPL", &alarms::AlarmLimits::CO2AlarmOn},
};

}  // namespace

AlarmDialog::AlarmDialog(AppState& state, Platform& platform, unsigned numberFormat,
                         QWidget* parent)
    : QDialog(parent), state_(state), platform_(platform) {
    setObjectName(QStringLiteral("Alarm"));
    captions_.WindowTitle(this, Str::StrAlarm);
    setModal(false);

    auto* unitFrame = new QGroupBox(this);
    captions_.Title(unitFrame, Str::StrAlarmUnit);
    unitFrame->setObjectName(QStringLiteral("FUnit"));
    optC_ = new QRadioButton(unitFrame);
    captions_.Text(optC_, Str::StrCelsius);
    optC_->setObjectName(QStringLiteral("OptC"));
    optF_ = new QRadioButton(unitFrame);
    captions_.Text(optF_, Str::StrFahrenheit);
    optF_->setObjectName(QStringLiteral("OptF"));
    // The toggled connections are made further down, so this default reaches no handler; Fill then
    // selects the stored unit.
    optC_->setChecked(true);
    auto* unitLayout = new QHBoxLayout(unitFrame);
    unitLayout->addWidget(optC_);
    unitLayout->addWidget(optF_);
    unitLayout->addStretch();

    auto* functionFrame = new QGroupBox(this);
    captions_.Title(functionFrame, Str::StrAlarmFunction);
    functionFrame->setObjectName(QStringLiteral("FFunction"));
    auto* grid = new QGridLayout(functionFrame);
    const unsigned format = numberFormat;
    for (int i = 0; i < kRows; ++i) {
        const RowLayout& layout = kLayout[i];
        // Loop index i doubles as the RowIndex value, so kLayout and rows_ must list rows in the
        // same order as RowIndex.
        Row& row = rows_[static_cast<std::size_t>(i)];
        row.flag = layout.flag;
        row.check = new QCheckBox(functionFrame);
        captions_.Text(row.check, layout.caption);
        row.check->setObjectName(QString::fromLatin1(layout.check));
        row.highCaption = new QLabel(functionFrame);
        captions_.Text(row.highCaption, Str::StrHigh);
        row.highCaption->setObjectName(QString::fromLatin1(layout.highCaption));
        row.high = new NumberField(format, functionFrame);
        row.high->setObjectName(QString::fromLatin1(layout.high));
        row.lowCaption = new QLabel(functionFrame);
        captions_.Text(row.lowCaption, Str::StrLow);
        row.lowCaption->setObjectName(QString::fromLatin1(layout.lowCaption));
        row.low = new NumberField(format, functionFrame);
        row.low->setObjectName(QString::fromLatin1(layout.low));
        for (QWidget* w : {static_cast<QWidget*>(row.highCaption), static_cast<QWidget*>(row.high),
                           static_cast<QWidget*>(row.lowCaption), static_cast<QWidget*>(row.low)}) {
            // Hidden boxes keep their place so the rows do not jump.
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
        }
        // Both fields get a fixed width, so all five rows line up in the grid's columns whatever
        // their text.
        row.high->setFixedWidth(70);
        row.low->setFixedWidth(70);
        grid->addWidget(row.check, i, 0);
        grid->addWidget(row.highCaption, i, 1, Qt::AlignRight);
        grid->addWidget(row.high, i, 2);
        grid->addWidget(row.lowCaption, i, 3, Qt::AlignRight);
        grid->addWidget(row.low, i, 4);
        // Ticking or clearing, by the user or by the program, runs the same handling.
        connect(row.check, &QCheckBox::toggled, this, [this, i](bool on) {
            // While Fill sets the check from the record, the guard keeps that from writing the
            // flag back or refilling the fields.
            if (!filling_) OnCheckChanged(i, on);
        });
    }
    // One click toggles both options, one on and one off; only the one turning on acts, so
    // OnUnitChosen runs once per change.
    connect(optC_, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !filling_) OnUnitChosen('C');
    });
    connect(optF_, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !filling_) OnUnitChosen('F');
    });

    auto* ok = new QPushButton(this);
    captions_.Text(ok, Str::StrOK);
    ok->setObjectName(QStringLiteral("CmdOK"));
    ok->setDefault(true);
    // OK does not close the window itself; OnOk closes it only after the limits are accepted.
    connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(unitFrame);
    layout->addWidget(functionFrame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // A form of fixed content: no resizing, so no maximise button either.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Every control is registered by now, so this one pass gives them all their texts; Fill then
    // mirrors the record.
    captions_.Load();
    Fill();
}

void AlarmDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Reloads the captions when the language changes, so a switch reaches this window while it is
    // open.
    if (event->type() == QEvent::LanguageChange) captions_.Load();
}

// filling_ stays set for the whole pass, because setting the options and each check emits toggled.
// Any AlarmUnit other than 'F' shows Celsius. Every row's fields are refilled, including rows
// whose box is clear and whose fields ShowRow then hides.
void AlarmDialog::Fill() {
    filling_ = true;
    const alarms::AlarmLimits& limits = state_.alarmLimits;
    const bool celsius = limits.AlarmUnit != 'F';
    optC_->setChecked(celsius);
    optF_->setChecked(!celsius);
    for (int i = 0; i < kRows; ++i) {
        FillRowBoxes(i);
        // Reads this row's flag from the record through the member pointer taken from kLayout.
        const bool on = limits.*(rows_[static_cast<std::size_t>(i)].flag);
        rows_[static_cast<std::size_t>(i)].check->setChecked(on);
        ShowRow(i, on);
    }
    filling_ = false;
}

// Computes all ten entry texts from the record on each call and keeps only this row's high and low
// pair; row must be 0 to kRows-1, in RowIndex order like the table below.
void AlarmDialog::FillRowBoxes(int row) {
    const alarms::LimitEntries entries = alarms::EntriesFor(state_.alarmLimits);
    const std::string* texts[kRows][2] = {{&entries.TTH, &entries.TTL},
                                          {&entries.THH, &entries.THL},
                                          {&entries.TDH, &entries.TDL},
                                          {&entries.TWH, &entries.TWL},
                                          {&entries.TPH, &entries.TPL}};
    Row& r = rows_[static_cast<std::size_t>(row)];
    // Column 0 of the table holds the high limit and column 1 the low limit, matching the fields
    // built in the constructor.
    r.high->setText(QString::fromStdString(*texts[row][0]));
    r.low->setText(QString::fromStdString(*texts[row][1]));
}

// Captions hide together with their fields; their retained size keeps the grid from closing up the
// gap.
void AlarmDialog::ShowRow(int row, bool shown) {
    Row& r = rows_[static_cast<std::size_t>(row)];
    for (QWidget* w : {static_cast<QWidget*>(r.high), static_cast<QWidget*>(r.low),
                       static_cast<QWidget*>(r.highCaption), static_cast<QWidget*>(r.lowCaption)})
        w->setVisible(shown);
}

// The flag changes in the record at once, without waiting for OK. Ticking refills the fields from
// the record, which drops text typed before the row was hidden. Clearing only hides the fields and
// leaves their text for OK to store.
void AlarmDialog::OnCheckChanged(int row, bool ticked) {
    state_.alarmLimits.*(rows_[static_cast<std::size_t>(row)].flag) = ticked;
    if (ticked) FillRowBoxes(row);
    ShowRow(row, ticked);
}

// The unit is stored in the record at once. The temperature, humidity, dew and wet boxes are then
// cleared; CO2 keeps its state.
void AlarmDialog::OnUnitChosen(char unit) {
    state_.alarmLimits.AlarmUnit = unit;
    // Each change from ticked to cleared runs its own handling and switches that alarm off.
    for (int row : {kTemp, kHum, kDew, kWet})
        rows_[static_cast<std::size_t>(row)].check->setChecked(false);
    ShowRow(kTemp, false);
    // The hidden boxes still hold the old unit's limits, and OK stores every
    // box in the new unit: refill them so an untouched limit stays the same.
    for (int row : {kTemp, kDew, kWet}) FillRowBoxes(row);
}

// Setting the option emits toggled with filling_ false, so it runs OnUnitChosen just as a click
// does: the unit is stored and four alarms are switched off. Nothing happens when the window is
// hidden or the option is already selected.
void AlarmDialog::FollowDisplayUnit(bool showCelsius) {
    if (!isVisible()) return;
    QRadioButton* wanted = showCelsius ? optC_ : optF_;
    if (!wanted->isChecked()) wanted->setChecked(true);
}

// Reads the texts of all ten fields, hidden ones included, so a cleared row's limits are stored as
// well. If ApplyEntries rejects them, an error box appears and the window stays open with the
// typed texts.
void AlarmDialog::OnOk() {
    auto text = [this](int row, bool high) {
        const Row& r = rows_[static_cast<std::size_t>(row)];
        return (high ? r.high : r.low)->text().toStdString();
    };
    // Positional initialisation: each text goes to the member at the same place in LimitEntries,
    // high before low for each row in RowIndex order.
    const alarms::LimitEntries entries{text(kTemp, true), text(kTemp, false), text(kHum, true),
                                       text(kHum, false), text(kDew, true),   text(kDew, false),
                                       text(kWet, true),  text(kWet, false),  text(kCO2, true),
                                       text(kCO2, false)};
    if (!alarms::ApplyEntries(entries, state_.alarmLimits)) {
        platform_.messageBox.Show(this, QText(Str::StrInvalidSettings), QText(Str::StrProgramTitle),
                                  MessageBox::Icon::Critical);
        return;
    }
    close();
}

}  // namespace airv::ui
