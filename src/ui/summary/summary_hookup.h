#pragma once
// Where the summaries meet the rest of the program: the lists' and the plot's
// "Summary" buttons, the guide values the plot shares, and the separator change.
#include <memory>

#include "ui/summary/summary_controller.h"

namespace airv::session {
class Recorder;
}

namespace airv::ui {

class GraphsController;
class Panel;
class Printer;
class RecordingController;

std::unique_ptr<SummaryController> HookUpSummaries(Panel& panel, RecordingController& commands,
                                                   GraphsController& graphs, Printer& printer,
                                                   session::Recorder& recorder);

}  // namespace airv::ui
