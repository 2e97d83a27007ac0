#pragma once
// `RealTime24`, the real-time graph: a strip chart of the stored live
// readings, one step per tick of its own `Timer1`.
#include <QTimer>
#include <functional>
#include <memory>

#include "graphs/strip_chart.h"
#include "meter/readings.h"
#include "session/wall_clock.h"
#include "ui/graphs/graph_window.h"

namespace airv::ui {

// The readings the live cycle stores, read at every tick; null before the
// meter's first reading.
using ReadingsSource = std::function<const meter::Readings*()>;

class RealTimeGraph final : public GraphWindow {
    Q_OBJECT
  public:
    // `clock` (outlives the window) gives the time-axis labels.
    RealTimeGraph(const graphs::RealTimeRanges& ranges, unsigned numberFormat,
                  ReadingsSource readings, const session::WallClock& clock, ImagePrinter& printer,
                  CommandHandler* commands, QWidget* parent = nullptr);
    ~RealTimeGraph() override;

    // `Timer1`, one step of the sweep per tick: interval 0 and stopped
    // until the opener starts it.
    QTimer& SweepTimer() { return timer1_; }
    const graphs::StripChart& Chart() const { return *chart_; }
    // RtPlotWidth of the current layout.
    float PlotWidth() const { return chart_->Area().plotWidth; }

    // One step of the sweep (what Timer1 runs).
    void Tick();

  protected:
    void LayOut(QSize client) override;
    void FollowLanguage() override;

  private:
    ReadingsSource readings_;
    std::unique_ptr<graphs::StripChart> chart_;
    QTimer timer1_;
};

}  // namespace airv::ui
