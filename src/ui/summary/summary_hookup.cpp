/*
 * Builds the summary controller for a panel and wires it to the rest of the program. The host's
 * callbacks read the panel through a guard, so they keep working after the panel is gone. The
 * recording controller's list requests and the graphs' plot requests open summaries. The plot is
 * seeded with the controller's guide values and follows every later change. A new number format
 * closes every open summary window. The caller receives ownership of the controller.
 */
#include "ui/summary/summary_hookup.h"

#include <QPointer>
#include <cmath>

#include "ui/graphs/graphs_controller.h"
#include "ui/main/panel.h"
#include "ui/recording/recording_controller.h"
#include "ui/summary/summary_window.h"

namespace airv::ui {

std::unique_ptr<SummaryController> HookUpSummaries(Panel& panel, RecordingController& commands,
                                                   GraphsController& graphs, Printer& printer,
                                                   session::Recorder& recorder) {
    SummaryHost host;
    // The guard turns null once the panel is destroyed, and the callbacks then fall back to
    // Celsius, format 0 and no parent window.
    QPointer<Panel> guard(&panel);
    AppState* state = &panel.State();
    host.celsius = [guard] { return guard ? guard->ShowCelsius() : true; };
    // The limits are read through the state on each call, so a later change of limits shows at the
    // next refresh.
    host.alarms = [state]() -> const alarms::AlarmLimits& { return state->alarmLimits; };
    host.numberFormat = [guard] { return guard ? guard->NumberFormat() : 0u; };
    host.mainWindow = [guard]() -> QWidget* { return guard.data(); };
    host.language = panel.State().settings.Language;
    auto summaries = std::make_unique<SummaryController>(printer, recorder, std::move(host));
    SummaryController* s = summaries.get();

    QObject::connect(&commands, &RecordingController::summaryRequested, s, [s](ListWindow* list) {
        if (list != nullptr) s->ShowForList(*list);
    });
    QObject::connect(
        &graphs, &GraphsController::plotSummaryRequested, s, [s, &graphs](PlotWindow* plot) {
            if (plot == nullptr) return;
            const graphs::PlotRanges& r = graphs.PlotRanges();
            // The plot's first and last records are rounded to the nearest whole record, so 12.6
            // becomes 13, and give the inclusive span.
            s->ShowForSpan(graphs.PlotSourceCaption(), plot->Rows(),
                           static_cast<std::size_t>(std::lrint(r.PlotFirstRecord)),
                           static_cast<std::size_t>(std::lrint(r.PlotLastRecord)), plot);
        });
    // The plot starts with the controller's default thresholds before any edit arrives through the
    // connection below.
    graphs.SetGuideValues(s->GuideValues());
    QObject::connect(s, &SummaryController::guideValuesChanged, &graphs,
                     &GraphsController::SetGuideValues);
    // Numbers are shown with the separator chosen when the window opened.
    QObject::connect(&panel, &Panel::numberFormatChanged, s, [s] {
        // Each window deletes itself on close, and Windows() returns a separate list, so closing
        // inside the loop leaves the loop's list intact.
        for (SummaryWindow* window : s->Windows()) window->close();
    });
    return summaries;
}

}  // namespace airv::ui
