#pragma once
// `ListPlot1`, the data plot: the frame at once, then 2 s later (one-shot
// `Timer1`) a span of records from a list window's model drawn in one pass.
#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>
#include <string_view>

#include "graphs/data_plot.h"
#include "ui/graphs/graph_window.h"

namespace airv::ui {

class ListRowStore;

// The list grid as the plot reads it: cells by grid row (row 0 is the
// heading, which the plot never reads) and column, straight from the shown
// rows of the list.
class ListRows final : public graphs::RowSource {
  public:
    explicit ListRows(const ListRowStore* rows) : rows_(rows) {}
    std::size_t RowCount() const override;
    std::string_view Cell(std::size_t row, int column) const override;

  private:
    const ListRowStore* rows_;
    // The plot reads several cells of one row in turn: split it once.
    mutable std::size_t cachedRow_ = 0;
    mutable std::array<std::string_view, 10> cells_{};  // the ten list columns
};

class PlotWindow final : public GraphWindow {
    Q_OBJECT
  public:
    static constexpr int kFillDelayMs = 2000;
    // `rows` are the plotted list's rows, read when the timer fires. The
    // window keeps them, so every redraw shows the same records even after
    // the list has been closed or replaced (null: the frame without curves).
    PlotWindow(const graphs::PlotRanges& ranges, unsigned numberFormat,
               std::shared_ptr<const ListRowStore> rows, ImagePrinter& printer,
               CommandHandler* commands, QWidget* parent = nullptr,
               const graphs::PlotExtras& extras = {});
    ~PlotWindow() override;

    // `Timer1`: single shot, it draws the curves a while after a layout.
    QTimer& FillTimer() { return timer1_; }
    const graphs::DataPlot& Plot() const { return *plot_; }
    const std::shared_ptr<const ListRowStore>& Rows() const { return rows_; }
    // The fill timer's tick: draws the span and stops the timer.
    void Fill();

  protected:
    void LayOut(QSize client) override;
    void FollowLanguage() override;

  private:
    std::shared_ptr<const ListRowStore> rows_;
    std::unique_ptr<graphs::DataPlot> plot_;
    QTimer timer1_;
};

}  // namespace airv::ui
