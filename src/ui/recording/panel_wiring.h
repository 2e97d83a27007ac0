#pragma once
// Binds the recording commands and the list windows to the main window and
// its session: toolbar keys to the commands; "No COM" and a new decimal
// separator close the real-time list.
namespace airv::ui {

class Panel;
class RecordingController;
class ListWindows;

void ConnectPanel(Panel& panel, RecordingController& controller, ListWindows& lists);

}  // namespace airv::ui
