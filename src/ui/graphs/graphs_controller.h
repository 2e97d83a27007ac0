#pragma once
// Owner of the graph windows and of the range values they are drawn with:
// the real-time graph and the data plot, each with its range dialog. The
// rest of the program reaches it through a few calls; what it needs from the
// program comes in as a GraphHost.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "graphs/data_plot.h"
#include "graphs/strip_chart.h"
#include "ui/graphs/plot_window.h"
#include "ui/graphs/range_dialog.h"
#include "ui/graphs/real_time_graph.h"

namespace airv::ui {

class ImagePrinter;
class ListRowStore;
class ListWindow;
class MessageBox;
class RangeDialog;

struct GraphHost {
    ReadingsSource readings;            // the stored live readings
    std::function<int()> liveInterval;  // the live reading timer's interval, ms
    std::function<unsigned()> numberFormat;
    std::function<QWidget*()> mainWindow;       // placement and lifetime; may give null
    std::function<bool()> celsius;              // the unit shown (the plot's summary line)
    CommandHandler* commands = nullptr;         // where the graph windows' buttons go
    const session::WallClock* clock = nullptr;  // time-axis labels; null: the system's
};

class GraphsController final : public QObject {
    Q_OBJECT
  public:
    GraphsController(MessageBox& messages, ImagePrinter& printer, GraphHost host,
                     QObject* parent = nullptr);
    ~GraphsController() override;

    // "Graph": close a shown graph, reset the nine range values, show a new
    // graph and start its timer at the live interval.
    void ShowRealTimeGraph();
    // The range dialog's OK: close and re-create with the stored values.
    void RecreateRealTimeGraph();
    // "No COM", separator change.
    void CloseRealTimeGraph();

    // "Limit" of `graph` (the real-time graph or the plot): its range dialog.
    void OpenRange(const QWidget* graph);

    RealTimeGraph* RealTime() const { return realTime_; }
    RangeDialog* RealTimeRangeDialog() const { return realTimeRange_; }
    graphs::RealTimeRanges& RealTimeRanges() { return realTimeRanges_; }

    // "Plot" in FileList (fromFileList) or DataList: the source flags, the
    // ranges and the span 1..n reset, a shown plot replaced by a new one
    // that keeps the list's rows.
    void Plot(ListWindow& source);
    // The plot range dialog's OK: close and re-create with the stored values,
    // over the same rows.
    void RecreatePlot();
    // Separator change.
    void ClosePlot();

    PlotWindow* DataPlot() const { return plot_; }
    // The plot's additions (summary line, guide bands), kept for the run.
    graphs::PlotExtras& PlotExtras() { return plotExtras_; }
    // New CO2 guide values: a plot that shows them is drawn anew.
    void SetGuideValues(const std::vector<double>& values);
    // The plotted list's caption and span, for the span's summary: made anew
    // in the chosen language each time it is called.
    std::function<QString()> PlotSourceCaption() const;
    RangeDialog* PlotRangeDialog() const { return plotRange_; }
    graphs::PlotRanges& PlotRanges() { return plotRanges_; }
    bool PlotFromFileList() const { return plotFromFileList_; }
    bool PlotFromDataList() const { return plotFromDataList_; }

  private:
    void OpenRealTimeRange();
    void OpenPlotRange();
    void ShowPlot(std::shared_ptr<const ListRowStore> rows);
    QWidget* Main() const;

    MessageBox& messages_;
    ImagePrinter& printer_;
    GraphHost host_;
    session::SystemWallClock systemClock_;
    graphs::RealTimeRanges realTimeRanges_;
    QPointer<RealTimeGraph> realTime_;
    QPointer<RangeDialog> realTimeRange_;

    graphs::PlotRanges plotRanges_;
    graphs::PlotExtras plotExtras_;
    std::function<QString()> plotSourceCaption_;
    bool plotFromFileList_ = false;
    bool plotFromDataList_ = false;
    QPointer<PlotWindow> plot_;
    QPointer<RangeDialog> plotRange_;
};

}  // namespace airv::ui
