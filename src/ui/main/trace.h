#pragma once
// An opt-in trace of what the main window shows, one line per change on
// standard error, for end-to-end tests and for diagnosing a meter in the
// field. Switched on by AIRV_TRACE=1; silent otherwise.
#include <QString>

#include "ui/common/seams.h"

namespace airv::ui {

class Panel;

bool TraceEnabled();
void TraceLine(const QString& line);

// After every decoded frame: "shown CO2=... T=... RH=... Dew=... Wet=...";
// "com No COM" / "com COM 1" when the COM label changes.
void TracePanel(Panel& panel);

// Message boxes are traced before they are shown: "message <text>".
class TracingMessageBox final : public MessageBox {
  public:
    explicit TracingMessageBox(MessageBox& inner) : inner_(inner) {}
    void Show(QWidget* parent, const QString& text, const QString& title, Icon icon) override;

  private:
    MessageBox& inner_;
};

}  // namespace airv::ui
