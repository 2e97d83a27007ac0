#include "ui/graphs/graph_wiring.h"

#include <QPointer>

#include "ui/main/panel.h"
#include "ui/recording/recording_controller.h"

namespace airv::ui {

GraphHost HostFor(Panel& panel) {
    GraphHost host;
    Panel* p = &panel;
    host.readings = [p]() -> const meter::Readings& { return p->State().readings; };
    host.liveInterval = [p] { return p->Driver().Timer1().interval(); };
    host.numberFormat = [p] { return p->NumberFormat(); };
    QPointer<Panel> guard(&panel);
    host.mainWindow = [guard]() -> QWidget* { return guard.data(); };
    host.language = panel.State().settings.Language;
    return host;
}

void ConnectGraphs(Panel& panel, RecordingController& recorder, GraphsController& graphs) {
    QObject::connect(&panel, &Panel::commandRequested, &graphs, [&graphs](const QString& key) {
        if (key == QLatin1String("Graph")) graphs.ShowRealTimeGraph();
    });
    QObject::connect(&panel, &Panel::noDataStarted, &graphs, &GraphsController::CloseRealTimeGraph);
    QObject::connect(&panel, &Panel::numberFormatChanged, &graphs, [&graphs] {
        graphs.CloseRealTimeGraph();
        graphs.ClosePlot();
    });
    QObject::connect(&recorder, &RecordingController::plotRequested, &graphs,
                     [&graphs](ListWindow* source) {
                         if (source != nullptr) graphs.Plot(*source);
                     });
}

}  // namespace airv::ui
