// The core of opening and saving data files: line splitting, heading skip,
// code page conversion, cell splitting, and encoding grid lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "recording/data_file.h"
#include "recording/sampling.h"
#include "sample_records.h"

namespace {

using namespace airv::recording;
using airv::bench::SampleLine;

// A recording of `records` samples, with the heading at the top of every
// 34800 records as the continuation files would have it when joined.
std::string FileImage(std::uint32_t records) {
    std::string file;
    file.reserve(static_cast<std::size_t>(records) * 60);
    // Counting from 1 matches the record numbers RecordLine writes, and RecordBytes puts a heading
    // before record 1 and before each later record where (n - 1) is a multiple of kRecordsPerFile.
    for (std::uint32_t n = 1; n <= records; ++n) file += airv::bench::RecordBytes(n);
    return file;
}

// Feeds the file image to the reader in 64 KiB slices, so many lines are cut across two Feed
// calls. The row check only passes if the reader hands each record line to the callback once and
// passes every heading line over.
void ReadFile(benchmark::State& state, std::uint32_t records) {
    const std::string file = FileImage(records);
    constexpr std::size_t kChunk = 64 * 1024;
    std::uint64_t rows = 0;
    for (auto _ : state) {
        // Reset each pass, so the check after the loop sees the count of the last pass alone.
        rows = 0;
        std::size_t cellBytes = 0;
        // A new reader each pass keeps any half line buffered by the previous pass out of this
        // one.
        DataFileReader reader([&](std::string_view line) {
            const auto cells = SplitCells(line);
            // Summing cell sizes gives DoNotOptimize a value that depends on every split.
            for (auto cell : cells) cellBytes += cell.size();
            ++rows;
        });
        const std::string_view view = file;
        // substr clamps the last slice: a 100,000 byte image is fed as 65,536 bytes and then
        // 34,464.
        for (std::size_t at = 0; at < view.size(); at += kChunk)
            reader.Feed(view.substr(at, kChunk));
        reader.Finish();
        benchmark::DoNotOptimize(cellBytes);
    }
    if (rows != records) state.SkipWithError("row count differs from the records written");
    // Throughput counts the whole image, heading lines included.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(file.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * records);
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
}

void BM_ReadAndSplit_34800(benchmark::State& state) {
    ReadFile(state, 34800);
}
void BM_ReadAndSplit_1000000(benchmark::State& state) {
    ReadFile(state, 1000000);
}

// The non-ASCII path: every line holds a degree sign that must be converted.
void BM_ReadAndSplit_34800_Latin(benchmark::State& state) {
    std::string file;
    for (std::uint32_t n = 1; n <= 34800; ++n) {
        // EncodeLine gets the UTF-8 degree sign on every line, so each line takes the conversion
        // path; this image has no heading lines.
        file += EncodeLine(RecordLine(n, SampleLine(n) + "\t23\xC2\xB0"));
    }
    for (auto _ : state) {
        std::size_t cellBytes = 0;
        DataFileReader reader([&](std::string_view line) {
            for (auto cell : SplitCells(line)) cellBytes += cell.size();
        });
        // The whole image goes in one Feed call, unlike ReadFile's slices, so this measures
        // conversion and splitting rather than line joining.
        reader.Feed(file);
        reader.Finish();
        benchmark::DoNotOptimize(cellBytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(file.size()));
}

// Saving a full list: 34800 grid rows to file bytes.
void BM_EncodeGridLines_34800(benchmark::State& state) {
    std::vector<std::vector<std::string>> grid;
    // One heading row plus 34,800 record rows.
    grid.reserve(34801);
    // The heading row carries UTF-8 degree signs, as the cells of the saved heading have.
    grid.push_back({"No.s", "Time", "ppm",
                    "\xC2\xB0"
                    "C",
                    "Dew\xC2\xB0"
                    "C",
                    "Wet\xC2\xB0"
                    "C",
                    "RH%",
                    "\xC2\xB0"
                    "F",
                    "Dew\xC2\xB0"
                    "F",
                    "Wet\xC2\xB0"
                    "F"});
    for (std::uint32_t n = 1; n <= 34800; ++n) {
        // Rows are split outside the timed loop, so only GridLine and EncodeLine are measured.
        const std::string line = RecordLine(n, SampleLine(n));
        std::vector<std::string> row;
        for (auto cell : SplitCells(line)) row.emplace_back(cell);
        grid.push_back(std::move(row));
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        out.reserve(grid.size() * 64);
        for (const auto& row : grid) out += EncodeLine(GridLine(row));
        // The byte count of the last pass stands for every pass in the throughput below.
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(grid.size()));
}

}  // namespace

BENCHMARK(BM_ReadAndSplit_34800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndSplit_1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndSplit_34800_Latin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeGridLines_34800)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
