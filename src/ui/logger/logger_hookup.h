#pragma once
// The one place where the logger download meets the rest of the program:
// who hands it the meter's announcements, who pauses the live cycle while a
// transfer runs, who opens the DataList and which timers a listing starts.
#include <memory>

#include "ui/common/seams.h"

namespace airv::ui {

class LoggerDownload;
class Panel;
class RecordingController;

// Receives the main window's announcements; pauses its live cycle during a
// transfer; lists sets into DataList windows of `lists` and enables both
// main-window timers after a listing. With AIRV_TRACE=1 the download is
// traced; AIRV_AUTO_LIST=n (tests, diagnosis) lists set n once a transfer
// has ended.
std::unique_ptr<LoggerDownload> HookUpLogger(Panel& panel, RecordingController& lists,
                                             MessageBox& messageBox);

}  // namespace airv::ui
