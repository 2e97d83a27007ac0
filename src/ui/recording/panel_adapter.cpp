/*
 * Implements the recording controller's sample source, indicators and live timer over the main
 * window by looking up its QLabel children by object name on every call. The panel is held through
 * a QPointer, so once the window is destroyed every method does nothing and every read returns an
 * empty text. ConnectPanel routes the window's signals to controller slots.
 */
#include "ui/recording/panel_adapter.h"

#include <QLabel>

#include "ui/recording/recording_controller.h"

namespace airv::ui {

namespace {
// Object names of the value labels, in the column order of a recorded line; SampleTexts reads them
// by index.
constexpr const char* kSampleLabels[8] = {"LblAir", "UsedC", "UsedDC", "UsedWC",
                                          "LblRH",  "UsedF", "UsedDF", "UsedWF"};
}  // namespace

PanelAdapter::PanelAdapter(Panel& panel) : panel_(&panel) {}

QString PanelAdapter::LabelText(const char* name) const {
    if (panel_ == nullptr) return {};
    const auto* label = panel_->findChild<QLabel*>(QString::fromLatin1(name));
    // A label that is not found reads as an empty text rather than failing.
    return label != nullptr ? label->text() : QString();
}

void PanelAdapter::SetLabel(const char* name, const QString& text) {
    if (panel_ == nullptr) return;
    // Setting a label that does not exist is skipped without notice.
    if (auto* label = panel_->findChild<QLabel*>(QString::fromLatin1(name))) label->setText(text);
}

std::array<QString, 8> PanelAdapter::SampleTexts() const {
    std::array<QString, 8> texts;
    // The result always has eight entries; a missing label or a destroyed panel leaves an empty
    // string in that column.
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = LabelText(kSampleLabels[i]);
    return texts;
}

void PanelAdapter::SetRecordingFace(bool recording) {
    if (panel_ != nullptr) panel_->SetRecordingFace(recording);
}

void PanelAdapter::SetRecVisible(bool visible) {
    if (panel_ == nullptr) return;
    if (auto* label = panel_->findChild<QLabel*>(QStringLiteral("LblRec"))) {
        label->setVisible(visible);
    }
}

void PanelAdapter::SetRecText(const QString& text) {
    SetLabel("LblRec", text);
}
void PanelAdapter::SetCountText(const QString& text) {
    SetLabel("LblCount", text);
}
void PanelAdapter::SetFileNameText(const QString& text) {
    SetLabel("LblFileName", text);
}

void PanelAdapter::Stop() {
    if (panel_ != nullptr) panel_->StopLiveTimer();
}

void PanelAdapter::Start() {
    if (panel_ != nullptr) panel_->StartLiveTimer();
}

void ConnectPanel(Panel& panel, RecordingController& controller) {
    QObject::connect(&panel, &Panel::commandRequested, &controller, &RecordingController::Command);
    QObject::connect(&panel, &Panel::noDataStarted, &controller,
                     &RecordingController::CloseRealTimeList);
    QObject::connect(&panel, &Panel::numberFormatChanged, &controller,
                     &RecordingController::CloseRealTimeList);
}

}  // namespace airv::ui
