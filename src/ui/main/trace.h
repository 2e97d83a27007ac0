#pragma once
// An opt-in trace of what the main window shows, one line per change on
// standard error, for end-to-end tests and for diagnosing a meter in the
// field. Switched on by the diagnostics' AIRV_TRACE=1; silent otherwise.
#include <QString>

#include "ui/common/seams.h"

namespace airv::session {
class MeterSession;
}  // namespace airv::session

namespace airv::ui {

class LoggerDownload;
class Panel;

void TraceLine(const QString& line);

// After every decoded frame: "shown CO2=... T=... RH=... Dew=... Wet=...";
// "com No COM" / "com COM 1" when the COM label changes.
void TracePanel(Panel& panel);

// The logger download: "logger announced N=.. M=..", "logger set ..",
// "logger done ..", and every row of a listed set.
void TraceLogger(LoggerDownload& download, session::MeterSession& session);

// Message boxes are traced before they are shown: "message <text>".
class TracingMessageBox final : public MessageBox {
  public:
    explicit TracingMessageBox(MessageBox& inner) : inner_(inner) {}
    void Show(QWidget* parent, const QString& text, const QString& title, Icon icon) override;

  private:
    MessageBox& inner_;
};

}  // namespace airv::ui
