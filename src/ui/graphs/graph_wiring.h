#pragma once
// The one place where the graph windows meet the rest of the program: the
// main window's "Graph" command, its "No COM" and separator-change signals,
// and the list windows' "Plot" buttons.
#include "ui/graphs/graphs_controller.h"

namespace airv::ui {

class Panel;
class RecordingController;

// What the graphs read from the main window.
GraphHost HostFor(Panel& panel);

void ConnectGraphs(Panel& panel, RecordingController& recorder, GraphsController& graphs);

}  // namespace airv::ui
