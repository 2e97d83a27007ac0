/*
 * Wires toolbar keys to the recording controller and makes the list windows close the real-time
 * list when the meter session reports no COM or the number format changes.
 */
#include "ui/recording/panel_wiring.h"

#include "ui/lists/list_windows.h"
#include "ui/main/panel.h"
#include "ui/recording/recording_controller.h"

namespace airv::ui {

void ConnectPanel(Panel& panel, RecordingController& controller, ListWindows& lists) {
    QObject::connect(&panel, &Panel::commandRequested, &controller, &RecordingController::Command);
    QObject::connect(&panel.Session(), &session::MeterSession::noComStarted, &lists,
                     &ListWindows::CloseRealTimeList);
    QObject::connect(&panel, &Panel::numberFormatChanged, &lists, &ListWindows::CloseRealTimeList);
}

}  // namespace airv::ui
