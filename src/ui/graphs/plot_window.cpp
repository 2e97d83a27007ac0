/*
 * ListRows gives the plot access to a ListRowStore's cells, with row 0 reserved for the heading.
 * PlotWindow owns a DataPlot together with the rows it plots. It lays out the frame at once and
 * draws the curves from a one-shot timer. Every layout restarts that timer, so Fill runs 2 s after
 * the last layout. During the fill the window title shows the progress, and the saved caption is
 * restored afterwards.
 */
#include "ui/graphs/plot_window.h"

#include "session/caption_progress.h"
#include "session/qt_text.h"
#include "ui/lists/list_model.h"

namespace airv::ui {

namespace {

// The caption's pace is checked every so many records, not at each one.
constexpr long kRecordsBetweenClockReads = 1024;

}  // namespace

std::size_t ListRows::RowCount() const {
    // The extra row is the heading, so a store showing 3 lines gives 4 rows.
    return rows_ != nullptr ? rows_->Shown() + 1 : 0;
}

std::string_view ListRows::Cell(std::size_t row, int column) const {
    if (rows_ == nullptr || row == 0 || row > rows_->Shown() || column < 0 || column >= 10)
        return {};
    // cachedRow_ starts at 0, which is never a data row, so the first read of any row always
    // splits it.
    if (row != cachedRow_) {
        cells_ = recording::SplitCells(rows_->Line(row - 1));
        cachedRow_ = row;
    }
    return cells_[static_cast<std::size_t>(column)];
}

PlotWindow::PlotWindow(const graphs::PlotRanges& ranges, unsigned numberFormat,
                       std::shared_ptr<const ListRowStore> rows, ImagePrinter& printer,
                       CommandHandler* commands, QWidget* parent, const graphs::PlotExtras& extras)
    : GraphWindow(QStringLiteral("ListPlot1"), texts::Str::StrPlotDataFile, PlotFont(), printer,
                  commands, parent),
      rows_(std::move(rows)),
      plot_(std::make_unique<graphs::DataPlot>(ranges, static_cast<int>(numberFormat),
                                               texts::ChosenLanguage(), extras)) {
    // Beside "Limit" and "Print": the summary of the plotted span.
    AddButtons(ui::Toolbar::Plot);
    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer1_.setInterval(kFillDelayMs);
    timer1_.setSingleShot(true);
    connect(&timer1_, &QTimer::timeout, this, &PlotWindow::Fill);
}

PlotWindow::~PlotWindow() {
    timer1_.stop();
}

void PlotWindow::LayOut(QSize client) {
    if (!plot_) return;
    plot_->Layout(Canvas(), client.width(), client.height());
    // Every layout draws the curves anew 2 s later.
    timer1_.start();
}

void PlotWindow::FollowLanguage() {
    if (plot_) plot_->SetLanguage(texts::ChosenLanguage());
}

void PlotWindow::Fill() {
    // Stopped here as well, so a direct call also cancels a pending tick.
    timer1_.stop();
    const QString caption = windowTitle();
    const ListRows rows(rows_.get());
    session::CaptionProgress progress([this](const QString& text) { setWindowTitle(text); });
    long sinceClock = 0;
    bool first = true;
    plot_->Fill(Canvas(), rows, [&](long record) {
        // The first record updates the caption at once; after that only every 1024th call does, so
        // the clock is read rarely.
        if (!first && ++sinceClock < kRecordsBetweenClockReads) return;
        first = false;
        sinceClock = 0;
        progress.ShowPaced(record);
    });
    // Puts back the caption saved before the fill.
    progress.End(caption);
    update();
}

}  // namespace airv::ui
