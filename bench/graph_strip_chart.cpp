// The real-time graph's tick on the retained image (goal: median <= 50 us) and
// its memory over a simulated day (576,000 ticks at 150 ms: no growth).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "graphs/strip_chart.h"
#include "meter/readings.h"
#include "ui/graphs/image_canvas.h"

namespace {

using namespace airv;

// Readings that wander like a room's air, with an occasional mark.
std::vector<meter::Readings> Wandering(int n) {
    std::vector<meter::Readings> out;
    for (int i = 0; i < n; ++i) {
        meter::Readings r;
        // Each value cycles with its own period (40, 30, 20 and 25 steps), so ticks seldom repeat
        // the same picture; for example, TempC runs over 210 to 249.
        r.TempC = meter::ReadingValue::Exact(210 + i % 40, 1);
        r.RHValue = meter::ReadingValue::Exact(450 + (i % 30) * 3, 1);
        r.WetC = meter::ReadingValue::Exact(140 + i % 20, 1);
        r.DewC = meter::ReadingValue::Exact(90 + i % 25, 1);
        r.CO2Value = meter::ReadingValue::Exact(600 + (i * 7) % 900, 0);
        // Replaces the exact CO2 value on every 97th reading, and every 131st reading loses its
        // dew point; reading 0 gets both marks.
        if (i % 97 == 0) r.CO2Value = meter::ReadingValue::OverRange();
        if (i % 131 == 0) r.DewC = meter::ReadingValue::NoReading();
        out.push_back(r);
    }
    return out;
}

// A fixed clock text makes the time label draw the same on every tick.
std::string TimeText() {
    return "12:34:56";
}

void BM_StripChartTick(benchmark::State& state) {
    ui::ImageCanvas canvas(ui::GraphFont());
    canvas.Resize(QSize(392, 383));
    graphs::StripChart chart(graphs::RealTimeRanges{}, 0, 0, TimeText);
    chart.Layout(canvas, 392, 383);
    const std::vector<meter::Readings> readings = Wandering(1000);
    std::vector<double> micros;
    // Holds well over the 21,000 iterations, so the list does not grow while ticks are timed.
    micros.reserve(1 << 20);
    std::size_t i = 0;
    // Only Tick is inside the steady_clock pair, and the 1,000 readings are reused in turn.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        chart.Tick(canvas, readings[i++ % readings.size()]);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    // Sorted times give the percentiles by index; with 21,000 samples the median is index 10,500
    // and p99 is index 20,790.
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_StripChartTick)->Iterations(21000);

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // substr(6) leaves the spaces and the "kB" unit; stol skips the leading spaces and stops
        // at the unit. The function returns -1 when no VmRSS line is found.
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// 576,000 ticks at 150 ms is 86,400 s, one day; a fresh canvas and chart per pass keep passes
// apart.
void BM_StripChartDay(benchmark::State& state) {
    const std::vector<meter::Readings> readings = Wandering(1000);
    for (auto _ : state) {
        ui::ImageCanvas canvas(ui::GraphFont());
        canvas.Resize(QSize(392, 383));
        graphs::StripChart chart(graphs::RealTimeRanges{}, 0, 0, TimeText);
        chart.Layout(canvas, 392, 383);
        // Settle first (fonts, glyph caches), then watch the rest of the day.
        for (int t = 0; t < 6000; ++t) chart.Tick(canvas, readings[t % readings.size()]);
        // The baseline is taken after the settling ticks, so first-use growth is not counted.
        const long start = ResidentKb();
        long peak = start;
        for (int t = 6000; t < 576000; ++t) {
            chart.Tick(canvas, readings[t % readings.size()]);
            // Sampled at t = 10,000, 20,000 and so on up to 570,000, which is 57 reads; reading
            // the status file on every tick would swamp the chart's own cost.
            if (t % 10000 == 0) peak = std::max(peak, ResidentKb());
        }
        const long end = ResidentKb();
        state.counters["ticks"] = 576000;
        state.counters["rss_start_kB"] = static_cast<double>(start);
        // Growth is measured from the baseline to the highest of the samples and the final read;
        // if every read returns -1 it shows as 0.
        state.counters["rss_growth_kB"] = static_cast<double>(std::max(peak, end) - start);
    }
}
BENCHMARK(BM_StripChartDay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
