// What a person asks of a recording, at a million records: the summary of a
// span of list rows (goal <= 100 ms) and the CSV export (goal <= 1 s) with
// its memory bounded: the export of a data file from disk holds the same
// few hundred kB of heap for a hundred thousand records as for a million.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "recording/data_file.h"
#include "sample_records.h"
#include "summary/csv_export.h"
#include "summary/summary.h"

// Every heap allocation of the program is counted, so the benchmark can
// tell the most heap the export held at once.
namespace {
std::atomic<long> gLiveHeap{0};
std::atomic<long> gPeakHeap{0};
}  // namespace

void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    const long live = gLiveHeap += static_cast<long>(malloc_usable_size(p));
    long peak = gPeakHeap.load();
    while (live > peak && !gPeakHeap.compare_exchange_weak(peak, live)) {
    }
    return p;
}
// GCC takes the free() below for a mismatch; it frees what the replacement
// operator new above took from malloc().
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    gLiveHeap -= static_cast<long>(malloc_usable_size(p));
    std::free(p);
}
#pragma GCC diagnostic pop
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

using namespace airv;

// A list's rows as the list model keeps them: one arena of lines.
struct Rows {
    std::string arena;
    std::vector<std::string_view> lines;
};

const Rows& MillionRows() {
    static const Rows rows = [] {
        Rows r;
        std::vector<std::size_t> ends;
        for (std::uint32_t n = 1; n <= 1'000'000; ++n) {
            r.arena += recording::RecordLine(n, bench::SampleLine(n));
            ends.push_back(r.arena.size());
        }
        std::size_t start = 0;
        for (const std::size_t end : ends) {
            r.lines.emplace_back(r.arena.data() + start, end - start);
            start = end;
        }
        return r;
    }();
    return rows;
}

void BM_Summary_1000000(benchmark::State& state) {
    const Rows& rows = MillionRows();
    summary::SummarySettings settings;
    settings.alarms.TempAlarmOn = true;
    settings.alarms.CO2AlarmOn = true;
    std::uint64_t counted = 0;
    for (auto _ : state) {
        summary::SummaryBuilder builder(settings);
        for (const std::string_view line : rows.lines) builder.AddRow(line);
        counted = builder.Result().Of(summary::Quantity::CO2).counted;
        benchmark::DoNotOptimize(counted);
    }
    if (counted != rows.lines.size()) state.SkipWithError("not every record was counted");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows.lines.size()));
    state.counters["goal_ms"] = 100;
}

int Utc(recording::CivilDate, std::int64_t) {
    return 0;
}

void BM_CsvFromListRows_1000000(benchmark::State& state) {
    const Rows& rows = MillionRows();
    const summary::RowPass pass = [&rows](const std::function<void(std::string_view)>& row) {
        for (const std::string_view line : rows.lines) row(line);
        return true;
    };
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        const summary::CsvOutcome outcome = summary::WriteCsv(
            pass,
            [](const summary::CsvDayCount&) {
                return summary::DateAnchor{summary::DateAnchor::Record::Last, {2026, 12, 17}};
            },
            [&bytes](std::string_view b) {
                bytes += b.size();
                return true;
            },
            Utc);
        if (outcome.rows != rows.lines.size()) state.SkipWithError("rows missing");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["csv_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["goal_ms"] = 1000;
}

// Peak resident memory of the process, in kB; `reset` starts a new peak.
long PeakKb(bool reset) {
    if (reset) std::ofstream("/proc/self/clear_refs") << "5";
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

std::string WriteDataFile(std::uint32_t records) {
    const std::string path =
        "/tmp/airv-bench-csv-" + std::to_string(getpid()) + "-" + std::to_string(records) + ".arvd";
    std::ofstream file(path, std::ios::binary);
    for (std::uint32_t n = 1; n <= records; ++n) file << bench::RecordBytes(n);
    return path;
}

// From the data file on disk to a CSV file on disk, both passes: the real
// path of `airvantis-rec --convert`.
void CsvFromFile(benchmark::State& state, std::uint32_t records) {
    const std::string path = WriteDataFile(records);
    const std::string out = path + ".csv";
    long growth = 0;
    long heap = 0;
    std::uint64_t rows = 0;
    for (auto _ : state) {
        const long before = PeakKb(true);
        const long liveBefore = gLiveHeap.load();
        gPeakHeap = liveBefore;
        std::FILE* file = std::fopen(out.c_str(), "wb");
        const summary::CsvOutcome outcome = summary::WriteCsv(
            summary::DataFileRows(path),
            [](const summary::CsvDayCount&) {
                return summary::DateAnchor{summary::DateAnchor::Record::Last, {2026, 12, 17}};
            },
            [file](std::string_view b) {
                return std::fwrite(b.data(), 1, b.size(), file) == b.size();
            });
        std::fclose(file);
        growth = PeakKb(false) - before;
        heap = gPeakHeap.load() - liveBefore;
        rows = outcome.rows;
    }
    if (rows != records) state.SkipWithError("rows missing");
    state.counters["peak_rss_growth_kB"] = static_cast<double>(growth);
    state.counters["peak_heap_kB"] = static_cast<double>(heap) / 1024;
    state.counters["goal_ms"] = 1000;
    std::remove(path.c_str());
    std::remove(out.c_str());
}

void BM_CsvFromDataFile_100000(benchmark::State& state) {
    CsvFromFile(state, 100'000);
}
void BM_CsvFromDataFile_1000000(benchmark::State& state) {
    CsvFromFile(state, 1'000'000);
}

}  // namespace

BENCHMARK(BM_Summary_1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvFromListRows_1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvFromDataFile_100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvFromDataFile_1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
