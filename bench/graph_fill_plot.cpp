// The data plot's FillPlot from a list model onto the retained image:
// 34,800 records (goal <= 100 ms) and 1,000,000 records (goal <= 1 s), each
// checked against the picture of drawing every segment through the painter
// (identical = 1), whose time is measured too.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "graphs/data_plot.h"
#include "recording/data_file.h"
#include "sample_records.h"
#include "ui/graphs/image_canvas.h"
#include "ui/graphs/plot_window.h"
#include "ui/lists/list_model.h"

namespace {

using namespace airv;

ui::ListModel& Model(std::uint32_t records) {
    static std::map<std::uint32_t, std::unique_ptr<ui::ListModel>> models;
    auto& model = models[records];
    if (!model) {
        model = std::make_unique<ui::ListModel>();
        model->LoadHeadings();
        for (std::uint32_t n = 1; n <= records; ++n)
            model->StageLine(recording::RecordLine(n, bench::SampleLine(n)));
        model->CommitStaged();
    }
    return *model;
}

QImage Draw(ui::ImageCanvas& canvas, std::uint32_t records) {
    const ui::ListRows rows(Model(records).Rows().get());
    canvas.Resize(QSize(392, 383));
    graphs::DataPlot plot(graphs::PlotRanges::ForRecords(records), 0, 0);
    plot.Layout(canvas, 392, 383);
    plot.Fill(canvas, rows, [](long) {});
    return canvas.Image().copy();
}

void FillPlot(benchmark::State& state, bool merged) {
    const auto records = static_cast<std::uint32_t>(state.range(0));
    const ui::ListRows rows(Model(records).Rows().get());
    const graphs::PlotRanges ranges = graphs::PlotRanges::ForRecords(records);
    ui::ImageCanvas canvas(QApplication::font(), merged);
    canvas.Resize(QSize(392, 383));
    for (auto _ : state) {
        state.PauseTiming();
        graphs::DataPlot plot(ranges, 0, 0);
        plot.Layout(canvas, 392, 383);
        state.ResumeTiming();
        plot.Fill(canvas, rows, [](long) {});
        (void)canvas.Image();  // the runs still pending are part of the drawing
    }
    state.counters["records"] = records;
    if (merged) {
        ui::ImageCanvas reference(QApplication::font(), false);
        state.counters["identical"] = Draw(canvas, records) == Draw(reference, records) ? 1 : 0;
    }
}

void BM_FillPlot(benchmark::State& state) {
    FillPlot(state, true);
}
void BM_FillPlotEverySegment(benchmark::State& state) {
    FillPlot(state, false);
}
BENCHMARK(BM_FillPlot)->Arg(34800)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FillPlotEverySegment)
    ->Arg(34800)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
