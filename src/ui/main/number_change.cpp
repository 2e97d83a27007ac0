#include "ui/main/number_change.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/common/window_placement.h"

namespace airv::ui {
namespace {

constexpr int kTwipsPerPixel = 15;

}  // namespace

NumberChange::NumberChange(AppState& state, Platform& platform, QWidget* mainWindow)
    : QDialog(mainWindow), state_(state), platform_(platform) {
    setObjectName(QStringLiteral("NumberChange"));
    setWindowTitle(QStringLiteral("Number Format"));
    setModal(true);

    english_ =
        new QRadioButton(QStringLiteral("for countries using \".\" as a decimal separator"), this);
    english_->setObjectName(QStringLiteral("Englishformat"));
    spain_ =
        new QRadioButton(QStringLiteral("for countries using \",\" as a decimal separator"), this);
    spain_->setObjectName(QStringLiteral("SpainFormat"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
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

    const bool comma = state_.settings.NumberFormat == 1;
    english_->setChecked(!comma);
    spain_->setChecked(comma);

    if (mainWindow != nullptr)
        PlaceFromCorner(*this, *mainWindow, QPoint(120 / kTwipsPerPixel, 840 / kTwipsPerPixel));
}

void NumberChange::OnOk() {
    state_.settings.NumberFormat = english_->isChecked() ? 0 : 1;
    state_.settings.Language = 0;
    if (!settings::WriteSettings(state_.settingsFolder, state_.settings.NumberFormat) &&
        !state_.settingsWriteFailureTold) {
        // The choice still holds for this run; only its keeping across runs failed.
        state_.settingsWriteFailureTold = true;
        const std::filesystem::path file = state_.settingsFolder / settings::kSettingsFileName;
        platform_.messageBox.Show(
            this,
            QStringLiteral("The number format could not be saved to %1; it applies until the "
                           "program ends.")
                .arg(QString::fromStdString(file.string())),
            MessageTitle(), MessageBox::Icon::Information);
    }
    emit numberFormatApplied();
    accept();
}

}  // namespace airv::ui
