/*
 * The number format dialog: its radio buttons start from the session's current format. OK hands
 * the choice to the session, writes it to the settings file beside the unchanged language choice,
 * and emits numberFormatApplied before accept closes it. A failed settings write is reported once
 * per run, using the same AppState flag as the language choice.
 */
#include "ui/main/number_change.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "session/qt_text.h"
#include "settings/settings.h"
#include "ui/common/window_placement.h"

namespace airv::ui {
namespace {

using session::QText;
using texts::Str;

// Offsets are given in twips at 15 per pixel, so the corner offset 120, 840 becomes 8, 56 pixels.
constexpr int kTwipsPerPixel = 15;

}  // namespace

NumberChange::NumberChange(AppState& state, Platform& platform, session::MeterSession& session,
                           QWidget* mainWindow)
    : QDialog(mainWindow), state_(state), platform_(platform), session_(session) {
    setObjectName(QStringLiteral("NumberChange"));
    setWindowTitle(QText(Str::StrNumberFormat));
    setModal(true);

    english_ = new QRadioButton(QText(Str::StrPointFormat), this);
    english_->setObjectName(QStringLiteral("Englishformat"));
    spain_ = new QRadioButton(QText(Str::StrCommaFormat), this);
    spain_->setObjectName(QStringLiteral("SpainFormat"));
    auto* ok = new QPushButton(QText(Str::StrOK), this);
    ok->setObjectName(QStringLiteral("OK_btn"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(english_);
    layout->addWidget(spain_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // Two options and a button: no resizing, so no maximise button either.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only format 1 checks the comma option; any other value shows the point option.
    const bool comma = session_.NumberFormat() == 1;
    english_->setChecked(!comma);
    spain_->setChecked(comma);

    if (mainWindow != nullptr)
        PlaceFromCorner(*this, *mainWindow, QPoint(120 / kTwipsPerPixel, 840 / kTwipsPerPixel));
}

void NumberChange::OnOk() {
    // The point option maps to 0, otherwise 1, matching the test in the constructor.
    const unsigned numberFormat = english_->isChecked() ? 0 : 1;
    session_.SetNumberFormat(numberFormat);
    // The language choice is kept as it is.
    if (!settings::WriteSettings(state_.settingsFolder, {state_.languageChoice, numberFormat}) &&
        !state_.settingsWriteFailureTold) {
        // The choice still holds for this run; only its keeping across runs failed.
        state_.settingsWriteFailureTold = true;
        const std::filesystem::path file = state_.settingsFolder / settings::kSettingsFileName;
        platform_.messageBox.Show(
            this, QText(Str::StrNumberFormatNotSaved, QString::fromStdString(file.string())),
            QText(Str::StrProgramTitle), MessageBox::Icon::Information);
    }
    // Emitted even when the write failed, since the session already uses the new separator.
    emit numberFormatApplied();
    accept();
}

}  // namespace airv::ui
