/*
 * Owns the lifetime of the real-time graph, the data plot and their range dialogs, at most one of
 * each. Each window is held by a QPointer and deletes itself on close. Its closed handler stops
 * its timer, closes its own range dialog and clears the pointer only if the pointer still names
 * it. Applying a range dialog recreates its graph with the edited ranges. For the plot, the same
 * rows are kept. Closing always stops a timer before the close, so no sweep or fill runs on a
 * window that is going.
 */
#include "ui/graphs/graphs_controller.h"

#include "ui/common/window_placement.h"
#include "ui/graphs/range_dialog.h"
#include "ui/lists/list_window.h"

namespace airv::ui {

GraphsController::GraphsController(MessageBox& messages, ImagePrinter& printer, GraphHost host,
                                   QObject* parent)
    : QObject(parent), messages_(messages), printer_(printer), host_(std::move(host)) {}

// Each QPointer is null once its window is gone, so those deletes do nothing. Range dialogs go
// before the graphs they hang on.
GraphsController::~GraphsController() {
    delete plotRange_.data();
    delete plot_.data();
    delete realTimeRange_.data();
    delete realTime_.data();
}

QWidget* GraphsController::Main() const {
    return host_.mainWindow ? host_.mainWindow() : nullptr;
}

void GraphsController::ShowRealTimeGraph() {
    // The menu command starts from default ranges, while recreating after a range dialog keeps the
    // edited ones.
    realTimeRanges_ = graphs::RealTimeRanges{};
    RecreateRealTimeGraph();
}

void GraphsController::CloseRealTimeGraph() {
    if (realTimeRange_ != nullptr) realTimeRange_->close();
    if (realTime_ != nullptr) {
        RealTimeGraph* old = realTime_;
        // Cleared before the close, so the closed handler sees another pointer and leaves
        // realTime_ alone.
        realTime_ = nullptr;
        old->SweepTimer().stop();
        old->close();
    }
}

void GraphsController::RecreateRealTimeGraph() {
    CloseRealTimeGraph();
    const unsigned format = host_.numberFormat ? host_.numberFormat() : 0;
    // Without a host clock, the controller's own system clock is used.
    const session::WallClock& clock = host_.clock != nullptr ? *host_.clock : systemClock_;
    auto* graph = new RealTimeGraph(realTimeRanges_, format, host_.readings, clock, printer_,
                                    host_.commands, Main());
    graph->setAttribute(Qt::WA_DeleteOnClose);
    realTime_ = graph;
    connect(graph, &GraphWindow::closed, this, [this, graph] {
        graph->SweepTimer().stop();
        // Closing the graph closes its range dialog.
        if (realTimeRange_ != nullptr && realTimeRange_->parentWidget() == graph)
            realTimeRange_->close();
        // A graph already replaced by a newer one leaves realTime_ naming the new one.
        if (realTime_ == graph) realTime_ = nullptr;
    });
    if (QWidget* main = Main()) PlaceRightOf(*graph, *main, TopEdge::ScreenTop);
    graph->show();
    // The live cycle interval when the host gives one, otherwise 150 ms.
    graph->SweepTimer().setInterval(host_.liveInterval ? host_.liveInterval() : 150);
    graph->SweepTimer().start();
}

void GraphsController::OpenRealTimeRange() {
    if (realTime_ == nullptr) return;
    // A second request brings the open dialog forward instead of opening another.
    if (realTimeRange_ != nullptr) {
        realTimeRange_->raise();
        realTimeRange_->activateWindow();
        return;
    }
    const unsigned format = host_.numberFormat ? host_.numberFormat() : 0;
    QPointer<RealTimeGraph> graph = realTime_;
    auto* dialog = new RangeDialog(
        {messages_, format}, realTimeRanges_, [graph] { return graph ? graph->PlotWidth() : 0.0f; },
        graph);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    realTimeRange_ = dialog;
    // Recreating first closes this dialog through CloseRealTimeGraph, then builds a new graph with
    // realTimeRanges_.
    connect(dialog, &RangeDialog::applied, this, &GraphsController::RecreateRealTimeGraph);
    dialog->show();
}

void GraphsController::OpenRange(const QWidget* graph) {
    if (graph == nullptr) return;
    // A given window matches at most one of the two pointers; any other window opens nothing.
    if (graph == realTime_.data()) OpenRealTimeRange();
    if (graph == plot_.data()) OpenPlotRange();
}

void GraphsController::Plot(ListWindow& source) {
    ClosePlot();
    const bool fromFileList = source.Kind() == ListKind::FileList;
    // Exactly one of the two flags is set, from the source list's kind.
    plotFromFileList_ = fromFileList;
    plotFromDataList_ = !fromFileList;
    // Every new plot starts from ranges sized to the source's current data row count.
    plotRanges_ = graphs::PlotRanges::ForRecords(source.Model().DataRowCount());
    // Its caption without a progress count; the caption follows the language.
    plotSourceCaption_ = source.Caption();
    // A source without a caption function gets its window title as it is now, fixed from then on.
    if (!plotSourceCaption_) plotSourceCaption_ = [title = source.windowTitle()] { return title; };
    ShowPlot(source.Model().Rows());
}

void GraphsController::ClosePlot() {
    if (plotRange_ != nullptr) plotRange_->close();
    if (plot_ != nullptr) {
        PlotWindow* old = plot_;
        plot_ = nullptr;
        old->FillTimer().stop();
        old->close();
    }
}

void GraphsController::RecreatePlot() {
    // The old plot's rows are taken before it closes, so the new plot shows the same data. Without
    // a plot, the new one gets null rows.
    std::shared_ptr<const ListRowStore> rows = plot_ != nullptr ? plot_->Rows() : nullptr;
    ClosePlot();
    ShowPlot(std::move(rows));
}

void GraphsController::ShowPlot(std::shared_ptr<const ListRowStore> rows) {
    const unsigned format = host_.numberFormat ? host_.numberFormat() : 0;
    // The rows are read when the timer fires, as many as are shown then.
    plotExtras_.celsius = host_.celsius ? host_.celsius() : true;
    auto* plot = new PlotWindow(plotRanges_, format, std::move(rows), printer_, host_.commands,
                                Main(), plotExtras_);
    plot->setAttribute(Qt::WA_DeleteOnClose);
    plot_ = plot;
    connect(plot, &GraphWindow::closed, this, [this, plot] {
        plot->FillTimer().stop();
        if (plotRange_ != nullptr && plotRange_->parentWidget() == plot) plotRange_->close();
        if (plot_ == plot) plot_ = nullptr;
    });
    if (QWidget* main = Main()) PlaceRightOf(*plot, *main, TopEdge::ScreenTop);
    plot->show();
}

void GraphsController::OpenPlotRange() {
    if (plot_ == nullptr) return;
    if (plotRange_ != nullptr) {
        plotRange_->raise();
        plotRange_->activateWindow();
        return;
    }
    const unsigned format = host_.numberFormat ? host_.numberFormat() : 0;
    auto* dialog = new RangeDialog({messages_, format}, plotRanges_, plot_, &plotExtras_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    plotRange_ = dialog;
    // Applying recreates the plot with plotRanges_ and plotExtras_ as the dialog left them.
    connect(dialog, &RangeDialog::applied, this, &GraphsController::RecreatePlot);
    dialog->show();
}

void GraphsController::SetGuideValues(const std::vector<double>& values) {
    plotExtras_.guideValues = values;
    // A shown plot is redrawn only while guide bands are on; otherwise the values wait for the
    // next plot.
    if (plot_ != nullptr && plotExtras_.guideBands) RecreatePlot();
}

std::function<QString()> GraphsController::PlotSourceCaption() const {
    // The record range is copied at the call, so later range changes do not alter the returned
    // caption. Caption "Data" with records 1 to 50 gives "Data 1-50".
    return [caption = plotSourceCaption_, first = static_cast<long>(plotRanges_.PlotFirstRecord),
            last = static_cast<long>(plotRanges_.PlotLastRecord)] {
        return QStringLiteral("%1 %2-%3").arg(caption ? caption() : QString()).arg(first).arg(last);
    };
}

}  // namespace airv::ui
