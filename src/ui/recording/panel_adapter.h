#pragma once
// Binds the recording controller to the main window: the value labels as the
// sample source, LblRec/LblCount/LblFileName and button 1 as indicators,
// Timer1 as the live timer, and the window's signals to the commands.
#include <QPointer>

#include "ui/main/panel.h"
#include "ui/recording/panel_side.h"

namespace airv::ui {

class RecordingController;

class PanelAdapter final : public SampleSource, public Indicators, public LiveTimer {
  public:
    explicit PanelAdapter(Panel& panel);

    std::array<QString, 8> SampleTexts() const override;
    void SetRecordingFace(bool recording) override;
    void SetRecVisible(bool visible) override;
    void SetRecText(const QString& text) override;
    void SetCountText(const QString& text) override;
    void SetFileNameText(const QString& text) override;
    void Stop() override;
    void Start() override;

  private:
    QString LabelText(const char* name) const;
    void SetLabel(const char* name, const QString& text);

    QPointer<Panel> panel_;
};

// commandRequested -> Command; noDataStarted and numberFormatChanged close the
// real-time list.
void ConnectPanel(Panel& panel, RecordingController& controller);

}  // namespace airv::ui
