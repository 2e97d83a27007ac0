// Wet-bulb search: the production form against the literal 0.01 K stepping,
// over the indoor range T = -20.0..60.0 °C (0.1 steps) x H = 0.1..99.9 %
// (0.1 steps). Prints how many times faster the production form is.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "meter/readings.h"

namespace {

struct Point {
    double t, h;
};

const std::vector<Point>& Grid() {
    static const std::vector<Point> grid = [] {
        std::vector<Point> g;
        for (int ti = -200; ti <= 600; ++ti)
            for (int hi = 1; hi <= 999; ++hi) g.push_back({ti / 10.0, hi / 10.0});
        return g;
    }();
    return grid;
}

template <std::int64_t (*Search)(double, double)>
void RunGrid(benchmark::State& state) {
    const auto& grid = Grid();
    std::int64_t total = 0;
    for (auto _ : state) {
        for (const Point& p : grid) total += Search(p.t, p.h);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(grid.size()));
    state.counters["steps_sum"] = static_cast<double>(total / state.iterations());
}

void BM_WetBulbProduction(benchmark::State& state) {
    RunGrid<airv::meter::WetBulbSteps>(state);
}
void BM_WetBulbStepwise(benchmark::State& state) {
    RunGrid<airv::meter::WetBulbStepsStepwise>(state);
}

BENCHMARK(BM_WetBulbProduction)->Unit(benchmark::kMillisecond)->Iterations(5);
// About half a minute per pass: one is enough.
BENCHMARK(BM_WetBulbStepwise)->Unit(benchmark::kMillisecond)->Iterations(1);

// Keeps the per-grid wall time of each run so main can print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Plain text when the output is not a terminal, as in scripts and logs.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double Seconds(const std::string& name) const {
        const auto it = seconds_.find(name);
        return it == seconds_.end() ? 0 : it->second;
    }

  private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double fast = reporter.Seconds("BM_WetBulbProduction/iterations:5");
    const double slow = reporter.Seconds("BM_WetBulbStepwise/iterations:1");
    if (fast > 0 && slow > 0)
        std::printf("stepwise / production time per grid: %.1fx (goal >= 50x)\n", slow / fast);
    return 0;
}
