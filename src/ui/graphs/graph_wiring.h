#pragma once
// The one place where the graph windows meet the rest of the program: the
// main window's "Graph" command and separator change, the meter session's
// "No COM", and the list windows' "Plot" buttons (through the recording
// commands, which receive the list windows' toolbar).
#include "ui/graphs/graphs_controller.h"

namespace airv::ui {

class Panel;
class RecordingController;

// What the graphs read: the main window's session and settings.
GraphHost HostFor(Panel& panel, const session::WallClock& clock);

void ConnectGraphs(Panel& panel, RecordingController& commands, GraphsController& graphs);

}  // namespace airv::ui
