#pragma once
// The one place where the logger download meets the rest of the program:
// who hands it the meter's announcements, who pauses the live cycle while a
// transfer runs, who opens the DataList and which timers a listing starts.
#include <memory>

#include "ui/common/seams.h"

class QWidget;

namespace airv::session {
class MeterSession;
class Recorder;
}  // namespace airv::session

namespace airv::ui {

class ListWindows;
class LoggerDownload;

// Receives the session's announcements and runs the transfer on its port
// with its live cycle paused; lists sets into DataList windows of `lists`;
// after a listing both main-window timers run again (the session's live
// cycle, the recorder's sampling). `mainWindow` places the logger window and
// carries its messages. With AIRV_TRACE=1 the download is traced;
// AIRV_AUTO_LIST=n (tests, diagnosis) lists set n once a transfer has ended.
std::unique_ptr<LoggerDownload> HookUpLogger(session::MeterSession& session, ListWindows& lists,
                                             session::Recorder& recorder, MessageBox& messageBox,
                                             QWidget* mainWindow);

}  // namespace airv::ui
