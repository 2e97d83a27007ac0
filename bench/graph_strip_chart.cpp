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
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", 21.0 + (i % 40) * 0.1);
        r.TempC = text;
        std::snprintf(text, sizeof text, "%.1f", 45.0 + (i % 30) * 0.3);
        r.RHValue = text;
        std::snprintf(text, sizeof text, "%.1f", 14.0 + (i % 20) * 0.1);
        r.WetC = text;
        std::snprintf(text, sizeof text, "%.1f", 9.0 + (i % 25) * 0.1);
        r.DewC = text;
        r.CO2Value = std::to_string(600 + (i * 7) % 900);
        if (i % 97 == 0) r.CO2Value = "OL";
        if (i % 131 == 0) r.DewC = "----";
        out.push_back(r);
    }
    return out;
}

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
    micros.reserve(1 << 20);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        chart.Tick(canvas, readings[i++ % readings.size()]);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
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
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

void BM_StripChartDay(benchmark::State& state) {
    const std::vector<meter::Readings> readings = Wandering(1000);
    for (auto _ : state) {
        ui::ImageCanvas canvas(ui::GraphFont());
        canvas.Resize(QSize(392, 383));
        graphs::StripChart chart(graphs::RealTimeRanges{}, 0, 0, TimeText);
        chart.Layout(canvas, 392, 383);
        // Settle first (fonts, glyph caches), then watch the rest of the day.
        for (int t = 0; t < 6000; ++t) chart.Tick(canvas, readings[t % readings.size()]);
        const long start = ResidentKb();
        long peak = start;
        for (int t = 6000; t < 576000; ++t) {
            chart.Tick(canvas, readings[t % readings.size()]);
            if (t % 10000 == 0) peak = std::max(peak, ResidentKb());
        }
        const long end = ResidentKb();
        state.counters["ticks"] = 576000;
        state.counters["rss_start_kB"] = static_cast<double>(start);
        state.counters["rss_growth_kB"] = static_cast<double>(std::max(peak, end) - start);
    }
}
BENCHMARK(BM_StripChartDay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
