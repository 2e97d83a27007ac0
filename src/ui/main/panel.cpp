/*
 * Builds the main window: a toolbar of command actions, a grid of five readings with their units
 * and OVER/UNDER marks, and a status bar with the port label and recording fields. The session's
 * signals drive the readings and the no-data state of the port label, while toolbar actions only
 * emit commandRequested for others to act on. Captions go through captions_, and LoadCaptions
 * refits the window to a fixed size whenever the language changes. The alarm dialog is made on
 * first open and tracked in alarm_.
 */
#include "ui/main/panel.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "recording/sample_texts.h"
#include "session/qt_text.h"
#include "texts/number_text.h"
#include "texts/string_table.h"
#include "ui/alarm/alarm_dialog.h"
#include "ui/common/window_placement.h"
#include "ui/main/number_change.h"
#include "ui/main/toolbar_icons.h"

namespace airv::ui {
namespace {

using session::FromUtf8;
using session::QText;
using texts::Str;

// Hidden marks and the blinking port label keep their space, so showing or hiding them does not
// shift the layout.
void KeepPlaceWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

}  // namespace

Panel::Panel(AppState& state, Platform& platform, session::MeterSession& session, QWidget* parent)
    : QMainWindow(parent), state_(state), platform_(platform), session_(session) {
    setObjectName(QStringLiteral("Panel"));
    setWindowTitle(kShortCaption);
    BuildToolbar();
    BuildReadings();
    BuildStatus();
    // Start values of the window state; the alarm record starts from its defaults.
    state_.alarmLimits = alarms::AlarmLimits{};
    session_.SetCelsius(true);
    ShowUnit();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Runs after the build steps because it uses lblCOM_, lblRec_, saveAction_ and readingsGrid_,
    // which they create.
    LoadCaptions();
    // The top-left corner of the screen, frame included.
    PlaceFrameAt(*this, QPoint(0, 0));

    connect(&session_, &session::MeterSession::readingsUpdated, this, [this] { ShowReadings(); });
    connect(&session_, &session::MeterSession::noComStarted, this, [this] { OnNoDataStarted(); });
    connect(&session_, &session::MeterSession::comLabelBlink, this,
            [this](bool visible) { OnComLabelBlink(visible); });
    connect(&session_, &session::MeterSession::noComEnded, this, [this] { OnNoDataEnded(); });
}

Panel::~Panel() {
    // alarm_ is null once the dialog has deleted itself on close, so only a dialog still open is
    // deleted here.
    if (alarm_) delete alarm_.data();
}

// The label starts without a parent; it gets one when a layout or the status bar takes it, or
// through setParent.
QLabel* Panel::MakeLabel(const char* name, const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

void Panel::BuildReadings() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("PanelFace"));
    central->setStyleSheet(
        QStringLiteral("#PanelFace { background: #eef1f4; }"
                       "#Display { background: #12202e; border-radius: 8px; }"
                       "#Display QLabel { color: #d8e6f2; }"
                       "#Display QLabel[role=\"value\"] { color: #f4fbff; }"
                       "#Display QLabel[role=\"name\"] { color: #8fb3cf; }"
                       "#Display QLabel[role=\"mark\"] { color: #ffffff; background: #d9372b;"
                       " border-radius: 3px; padding: 0px 4px; font-weight: bold; }"
                       "#MeterName { color: #12202e; }"));
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(12, 10, 12, 10);
    outer->setSpacing(8);

    auto* meterName = MakeLabel("MeterName", QString());
    captions_.Text(meterName, Str::StrMeterName);
    meterName->setTextFormat(Qt::RichText);
    QFont headingFont = meterName->font();
    headingFont.setPixelSize(20);
    headingFont.setBold(true);
    meterName->setFont(headingFont);
    outer->addWidget(meterName);

    auto* display = new QFrame(central);
    display->setObjectName(QStringLiteral("Display"));
    auto* grid = new QGridLayout(display);
    grid->setContentsMargins(16, 10, 16, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    outer->addWidget(display);

    QFont valueFont(QStringLiteral("DejaVu Sans Mono"));
    valueFont.setStyleHint(QFont::Monospace);
    valueFont.setPixelSize(40);
    valueFont.setBold(true);
    QFont nameFont = font();
    nameFont.setPixelSize(16);
    nameFont.setBold(true);
    QFont unitFont = font();
    unitFont.setPixelSize(18);
    QFont markFont = font();
    markFont.setPixelSize(12);
    markFont.setBold(true);

    // Each value shows ---- until ShowReadings first sets it.
    lblAir_ = MakeLabel("LblAir", QStringLiteral("----"));
    lblTemperature_ = MakeLabel("LblTemperature", QStringLiteral("----"));
    lblRH_ = MakeLabel("LblRH", QStringLiteral("----"));
    lblDew_ = MakeLabel("LblDew", QStringLiteral("----"));
    lblWet_ = MakeLabel("LblWet", QStringLiteral("----"));
    imaC_ = MakeLabel("ImaC", QString());
    imaF_ = MakeLabel("ImaF", QString());
    captions_.Text(imaC_, Str::StroC);
    captions_.Text(imaF_, Str::StroF);
    auto* unitPpm = MakeLabel("UnitPpm", QString());
    auto* unitRH = MakeLabel("UnitRH", QString());
    captions_.Text(unitPpm, Str::Strppm);
    captions_.Text(unitRH, Str::StrPanelRHUnit);
    dewUnit_ = MakeLabel("DewUnit", QString());
    wetUnit_ = MakeLabel("WetUnit", QString());

    // One row per quantity; its over and under marks are stored in over_ and under_ at the index
    // of the row's alarms::Quantity, which is how ShowMarks finds them.
    struct Row {
        Str name;
        QLabel* value;
        QList<QLabel*> units;
        const char* overName;
        const char* underName;
        alarms::Quantity quantity;
    };
    const Row rows[] = {
        {Str::StrPanelCO2, lblAir_, {unitPpm}, "LblPOver", "LblPUnder", alarms::Quantity::CO2},
        {Str::StrPanelTemp,
         lblTemperature_,
         {imaC_, imaF_},
         "LblTOver",
         "LblTUnder",
         alarms::Quantity::Temperature},
        {Str::StrPanelRH, lblRH_, {unitRH}, "LblRHOver", "LblRHUnder", alarms::Quantity::Humidity},
        {Str::StrDew, lblDew_, {dewUnit_}, "LblDOver", "LblDUnder", alarms::Quantity::Dew},
        {Str::StrWet, lblWet_, {wetUnit_}, "LblWOver", "LblWUnder", alarms::Quantity::Wet},
    };
    // Every value label gets at least the width of -88888.8 in the value font, so the column keeps
    // its width as readings change.
    const int valueWidth = QFontMetrics(valueFont).horizontalAdvance(QStringLiteral("-88888.8"));
    int r = 0;
    for (const Row& row : rows) {
        auto* name = new QLabel(display);
        captions_.Text(name, row.name);
        name->setTextFormat(Qt::RichText);
        name->setProperty("role", "name");
        name->setFont(nameFont);
        grid->addWidget(name, r, 0, Qt::AlignLeft | Qt::AlignVCenter);

        row.value->setParent(display);
        row.value->setProperty("role", "value");
        row.value->setFont(valueFont);
        row.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.value->setMinimumWidth(valueWidth);
        grid->addWidget(row.value, r, 1);

        // The temperature row puts both unit labels in the same cell; ShowUnit shows only one of
        // them at a time.
        for (QLabel* unit : row.units) {
            unit->setParent(display);
            unit->setFont(unitFont);
            grid->addWidget(unit, r, 2, Qt::AlignLeft | Qt::AlignVCenter);
        }

        const int q = static_cast<int>(row.quantity);
        over_[q] = MakeLabel(row.overName, QString());
        under_[q] = MakeLabel(row.underName, QString());
        captions_.Text(over_[q], Str::StrOVER);
        captions_.Text(under_[q], Str::StrUNDER);
        auto* marks = new QVBoxLayout;
        marks->setSpacing(2);
        for (QLabel* mark : {over_[q], under_[q]}) {
            mark->setParent(display);
            mark->setProperty("role", "mark");
            mark->setFont(markFont);
            KeepPlaceWhenHidden(mark);
            mark->hide();
            marks->addWidget(mark);
        }
        grid->addLayout(marks, r, 3, Qt::AlignVCenter);
        ++r;
    }
    // Column 2 keeps at least the width of %RH in the unit font, whatever unit text the labels
    // show.
    grid->setColumnMinimumWidth(2, QFontMetrics(unitFont).horizontalAdvance(QStringLiteral("%RH")));
    // Kept for LoadCaptions, which sizes column 3 to the marks of the current language.
    readingsGrid_ = grid;
    markFont_ = markFont;
    setCentralWidget(central);
}

void Panel::BuildToolbar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(32, 32));
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, toolbar_);
    // Each action is stored in buttons_ at its command's value, where Button looks it up.
    for (const CommandButton& button : ButtonsOf(Toolbar::Main)) {
        auto* action = new QAction(ToolbarIcon(button.command), QString(), this);
        action->setObjectName(QString::fromLatin1(button.objectName));
        captions_.Action(action, button.caption, button.tooltip);
        action->setVisible(button.shown);
        toolbar_->addAction(action);
        buttons_[static_cast<std::size_t>(button.command)] = action;
        const Command command = button.command;
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    }
    // StopFace and AsFace supply the icons that SetRecordingFace puts on the Record action.
    saveAction_ = Button(Command::Record);
    stopFace_ = Button(Command::StopFace);
    asFace_ = Button(Command::AsFace);
}

void Panel::BuildStatus() {
    lblCOM_ = MakeLabel("LblCOM", QString());
    lblCOM_->setCursor(Qt::PointingHandCursor);
    // The panel filters this label's events, so a left click on it toggles the window title in
    // eventFilter.
    lblCOM_->installEventFilter(this);
    KeepPlaceWhenHidden(lblCOM_);
    auto* rec = MakeLabel("LblRec", QText(Str::StrRec));
    rec->setStyleSheet(QStringLiteral("color: #d02020; font-weight: bold;"));
    rec->hide();
    auto* count = MakeLabel("LblCount", QString());
    auto* fileName = MakeLabel("LblFileName", QString());
    lblRec_ = rec;
    lblCount_ = count;
    lblFileName_ = fileName;
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setStyleSheet(QStringLiteral("QStatusBar QLabel { padding: 2px 6px; }"));
    statusBar()->addWidget(lblCOM_);
    statusBar()->addWidget(rec);
    statusBar()->addWidget(count);
    // Stretch 1 lets the file name take the remaining width of the status bar.
    statusBar()->addWidget(fileName, 1);
}

void Panel::LoadCaptions() {
    captions_.Load();
    // Applied again so the Record action's tooltip follows the new language.
    SetRecordingFace(recordingFace_);
    ShowUnit();
    // While no data comes, the label keeps the No COM text rather than the port's name.
    lblCOM_->setText(noData_ ? QText(Str::StrNoCOM) : ComText());
    // Room for the blinking "No COM" beside the port's name.
    lblCOM_->setMinimumWidth(QFontMetrics(lblCOM_->font())
                                 .horizontalAdvance(QText(Str::StrNoCOM) + QStringLiteral("  ")));
    // The text is replaced only when it is non-empty, so a label emptied by SetRecText stays
    // empty.
    if (!lblRec_->text().isEmpty()) lblRec_->setText(QText(Str::StrRec));
    const QFontMetrics marks(markFont_);
    // Column 3 fits the wider of OVER and UNDER in this language, measured in the marks' bold
    // 12-pixel font.
    readingsGrid_->setColumnMinimumWidth(3,
                                         std::max(marks.horizontalAdvance(QText(Str::StrOVER)),
                                                  marks.horizontalAdvance(QText(Str::StrUNDER))));
    FitFixedSize();
}

void Panel::FitFixedSize() {
    // The designed size is kept: the readings face has nothing more to show
    // when larger, and a stretched face only spreads it out. It is the size
    // the captions of the language need.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    ensurePolished();  // the style sheets' sizes count
    // Every child layout is invalidated so that size hints cached from the old captions are
    // dropped.
    for (QLayout* layout : findChildren<QLayout*>()) layout->invalidate();
    if (layout() != nullptr) layout()->activate();
    setFixedSize(sizeHint());
}

void Panel::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) LoadCaptions();
}

// For port 3 this gives the COM caption followed by 3.
QString Panel::ComText() const {
    return QText(Str::StrCOM) + QString::number(state_.CommPortNumber);
}

AlarmDialog* Panel::AlarmWindow() const {
    return alarm_.data();
}

void Panel::SetRecordingFace(bool recording) {
    recordingFace_ = recording;
    const Str tip = recording ? Str::StrStopRecording : Str::StrSaveAs;
    // The icon is taken from the StopFace or AsFace action, so both must exist before the first
    // call, which LoadCaptions makes in the constructor.
    saveAction_->setIcon((recording ? stopFace_ : asFace_)->icon());
    saveAction_->setToolTip(QText(tip));
}

void Panel::SetRecVisible(bool visible) {
    lblRec_->setVisible(visible);
}

void Panel::SetRecText(const QString& text) {
    lblRec_->setText(text);
}

void Panel::SetCountText(const QString& text) {
    lblCount_->setText(text);
}

void Panel::SetFileNameText(const QString& text) {
    lblFileName_->setText(text);
}

void Panel::RunCommand(Command command) {
    emit commandRequested(command);
}

QAction* Panel::Button(Command command) const {
    const auto i = static_cast<std::size_t>(command);
    // A command beyond buttons_ gives nullptr rather than reading past the end.
    return i < buttons_.size() ? buttons_[i] : nullptr;
}

void Panel::ShowReadings() {
    const meter::Readings& r = session_.Readings();
    const recording::ReadingTexts texts =
        recording::MakeReadingTexts(r, ShowCelsius(), static_cast<int>(NumberFormat()));
    lblAir_->setText(FromUtf8(texts.air));
    lblRH_->setText(FromUtf8(texts.rh));

    // The alarm dialog is told the display unit on every reading cycle, not only when the unit is
    // switched.
    if (alarm_) alarm_->FollowDisplayUnit(ShowCelsius());

    ShowUnit();
    lblTemperature_->setText(FromUtf8(texts.temperature));
    lblDew_->setText(FromUtf8(texts.dew));
    lblWet_->setText(FromUtf8(texts.wet));
}

void Panel::ShowUnit() {
    imaC_->setVisible(ShowCelsius());
    imaF_->setVisible(!ShowCelsius());
    const QString unit = (ShowCelsius() ? imaC_ : imaF_)->text();
    dewUnit_->setText(unit);
    wetUnit_->setText(unit);
}

void Panel::ShowMarks(const alarms::MarkSet& marks) {
    // over_ and under_ must hold a label for every quantity below kQuantityCount; BuildReadings
    // makes one pair per row.
    for (int q = 0; q < alarms::kQuantityCount; ++q) {
        over_[q]->setVisible(marks[static_cast<std::size_t>(q)].over);
        under_[q]->setVisible(marks[static_cast<std::size_t>(q)].under);
    }
}

void Panel::SwitchUnit() {
    session_.SetCelsius(!ShowCelsius());
    ShowUnit();
    // The cycle's own one-decimal form, so a value at or below zero is not
    // shown as its full number text until the next reading (where the label
    // would cut it), and the next cycle changes nothing that did not change.
    const recording::ReadingTexts texts = recording::MakeReadingTexts(
        session_.Readings(), ShowCelsius(), static_cast<int>(NumberFormat()));
    lblTemperature_->setText(FromUtf8(texts.temperature));
    lblDew_->setText(FromUtf8(texts.dew));
    lblWet_->setText(FromUtf8(texts.wet));
}

void Panel::OpenAlarm() {
    if (!alarm_) {
        // Made once and reused while open; it deletes itself on close, so a later OpenAlarm makes
        // a new one.
        alarm_ = new AlarmDialog(state_, platform_, NumberFormat(), this);
        alarm_->setAttribute(Qt::WA_DeleteOnClose);
        // The marks the Alarm window sets are on this window: it opens
        // beside, not over, the readings.
        PlaceBeside(*alarm_, *this);
    } else {
        // An open dialog is filled again rather than rebuilt.
        alarm_->Fill();
    }
    alarm_->show();
    alarm_->raise();
    alarm_->activateWindow();
}

void Panel::ChangeNumberFormat() {
    // The dialog lives on the stack and exec blocks until it closes; the connection ends with it.
    NumberChange dialog(state_, platform_, session_, this);
    connect(&dialog, &NumberChange::numberFormatApplied, this, [this] {
        // An open alarm dialog is closed because it was made with the old number format.
        if (alarm_) alarm_->close();
        emit numberFormatChanged();
    });
    dialog.exec();
}

void Panel::OnNoDataStarted() {
    noData_ = true;
    lblCOM_->setText(QText(Str::StrNoCOM));
}

void Panel::OnComLabelBlink(bool visible) {
    lblCOM_->setVisible(visible);
}

void Panel::OnNoDataEnded() {
    noData_ = false;
    lblCOM_->setText(ComText());
    lblCOM_->setVisible(true);
}

bool Panel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblCOM_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A click swaps the long caption for the short one and back; any other title is replaced
        // by the short caption.
        setWindowTitle(windowTitle() == kShortCaption ? kLongCaption : kShortCaption);
        // Returning true consumes the release, so the label does not handle it further.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Panel::closeEvent(QCloseEvent* event) {
    // closed is emitted after the base close handling has run.
    QMainWindow::closeEvent(event);
    emit closed();
}

}  // namespace airv::ui
