#include "ui/graphs/graphs_controller.h"

#include "ui/graphs/range_dialog.h"

namespace airv::ui {

GraphsController::GraphsController(MessageBox& messages, ImagePrinter& printer, GraphHost host,
                                   QObject* parent)
    : QObject(parent), messages_(messages), printer_(printer), host_(std::move(host)) {}

GraphsController::~GraphsController() {
    delete realTimeRange_.data();
    delete realTime_.data();
}

QWidget* GraphsController::Main() const {
    return host_.mainWindow ? host_.mainWindow() : nullptr;
}

void GraphsController::ShowRealTimeGraph() {
    realTimeRanges_ = graphs::RealTimeRanges{};
    RecreateRealTimeGraph();
}

void GraphsController::CloseRealTimeGraph() {
    if (realTimeRange_ != nullptr) realTimeRange_->close();
    if (realTime_ != nullptr) {
        RealTimeGraph* old = realTime_;
        realTime_ = nullptr;
        old->Timer1().stop();
        old->close();
    }
}

void GraphsController::RecreateRealTimeGraph() {
    CloseRealTimeGraph();
    const unsigned format = host_.numberFormat ? host_.numberFormat() : 0;
    auto* graph = new RealTimeGraph(realTimeRanges_, format, host_.language, host_.readings,
                                    printer_, Main());
    graph->setAttribute(Qt::WA_DeleteOnClose);
    realTime_ = graph;
    connect(graph, &GraphWindow::limitRequested, this, &GraphsController::OpenRealTimeRange);
    connect(graph, &GraphWindow::closed, this, [this, graph] {
        graph->Timer1().stop();
        // Closing the graph closes its range dialog.
        if (realTimeRange_ != nullptr && realTimeRange_->parentWidget() == graph)
            realTimeRange_->close();
        if (realTime_ == graph) realTime_ = nullptr;
    });
    if (QWidget* main = Main()) graph->PlaceRightOf(*main);
    graph->show();
    graph->Timer1().setInterval(host_.liveInterval ? host_.liveInterval() : 150);
    graph->Timer1().start();
}

void GraphsController::OpenRealTimeRange() {
    if (realTime_ == nullptr) return;
    if (realTimeRange_ != nullptr) {
        realTimeRange_->raise();
        realTimeRange_->activateWindow();
        return;
    }
    const unsigned format = host_.numberFormat ? host_.numberFormat() : 0;
    QPointer<RealTimeGraph> graph = realTime_;
    auto* dialog = new RangeDialog(
        {messages_, host_.programTitle, format, host_.language}, realTimeRanges_,
        [graph] { return graph ? graph->PlotWidth() : 0.0f; }, graph);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    realTimeRange_ = dialog;
    connect(dialog, &RangeDialog::applied, this, &GraphsController::RecreateRealTimeGraph);
    dialog->show();
}

}  // namespace airv::ui
