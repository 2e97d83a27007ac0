// Cost of turning one sample into what the exports send: line protocol, the
// JSON payload and a whole metrics scrape. At one sample every 2 s these are
// far below the recorder's CPU goal; the figures show by how much.
#include <benchmark/benchmark.h>

#include <vector>

#include "export/influx_line.h"
#include "export/mqtt_payload.h"
#include "export/prometheus_text.h"

namespace {

using namespace airv::exports;
namespace meter = airv::meter;

ExportSample Sample() {
    ExportSample s;
    s.meter = "office 2,east";
    s.unixMs = 1'765'942'200'123;
    s.stamp = "03:30:00";
    s.sample = 12345;
    s.record = 12345;
    // 612 ppm, 49.5 %, 23.4 °C: dew point and wet bulb with all their digits.
    meter::RawReading raw;
    raw.co2High = 612 >> 8;
    raw.co2Low = 612 & 0xFF;
    raw.rhHigh = 495 >> 8;
    raw.rhLow = 495 & 0xFF;
    raw.tempHigh = 234 >> 8;
    raw.tempLow = 234 & 0xFF;
    s.readings.Decode(raw);
    return s;
}

void InfluxLineOfOneSample(benchmark::State& state) {
    const ExportSample s = Sample();
    for (auto _ : state) benchmark::DoNotOptimize(InfluxLine(s));
}
BENCHMARK(InfluxLineOfOneSample);

void JsonOfOneSample(benchmark::State& state) {
    const ExportSample s = Sample();
    for (auto _ : state) benchmark::DoNotOptimize(SampleJson(s));
}
BENCHMARK(JsonOfOneSample);

void MetricsScrape(benchmark::State& state) {
    MeterMetrics m;
    m.meter = "office 2";
    m.last = Sample();
    m.samples = 100000;
    m.recordsWritten = 100000;
    m.answering = true;
    m.exports = {{"influxdb", 0}, {"mqtt", 3}};
    const std::vector<MeterMetrics> meters(static_cast<std::size_t>(state.range(0)), m);
    for (auto _ : state) benchmark::DoNotOptimize(PrometheusText(meters));
}
BENCHMARK(MetricsScrape)->Arg(1)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
