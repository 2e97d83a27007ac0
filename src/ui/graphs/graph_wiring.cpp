/*
 * Builds the graph controller's host from the main window and connects the main window, the meter
 * session and the recording commands to the graph controller. The host's callbacks read the panel
 * through a QPointer, so each one falls back to a default once the panel is gone.
 */
#include "ui/graphs/graph_wiring.h"

#include <QPointer>

#include "session/meter_session.h"
#include "ui/main/panel.h"
#include "ui/recording/recording_controller.h"

namespace airv::ui {

GraphHost HostFor(Panel& panel) {
    GraphHost host;
    session::MeterSession* session = &panel.Session();
    // Null when the session has no reading yet.
    host.readings = [session]() -> const meter::Readings* {
        return session->HasReading() ? &session->Readings() : nullptr;
    };
    host.liveInterval = [session] { return session->LiveCycleIntervalMs(); };
    QPointer<Panel> guard(&panel);
    // After the panel is gone: number format 0, no main window, and Celsius.
    host.numberFormat = [guard] { return guard ? guard->NumberFormat() : 0u; };
    host.mainWindow = [guard]() -> QWidget* { return guard.data(); };
    host.celsius = [guard] { return guard ? guard->ShowCelsius() : true; };
    host.language = panel.State().settings.Language;
    return host;
}

void ConnectGraphs(Panel& panel, RecordingController& commands, GraphsController& graphs) {
    // Only the "Graph" command concerns the graphs; any other key is ignored.
    QObject::connect(&panel, &Panel::commandRequested, &graphs, [&graphs](const QString& key) {
        if (key == QLatin1String("Graph")) graphs.ShowRealTimeGraph();
    });
    QObject::connect(&panel.Session(), &session::MeterSession::noComStarted, &graphs,
                     &GraphsController::CloseRealTimeGraph);
    // A new number format closes both graph windows rather than redrawing them.
    QObject::connect(&panel, &Panel::numberFormatChanged, &graphs, [&graphs] {
        graphs.CloseRealTimeGraph();
        graphs.ClosePlot();
    });
    QObject::connect(&commands, &RecordingController::plotRequested, &graphs,
                     [&graphs](ListWindow* source) {
                         // A request without a source list window is ignored.
                         if (source != nullptr) graphs.Plot(*source);
                     });
}

}  // namespace airv::ui
