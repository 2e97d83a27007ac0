// The list grids with big tables: a data file opened into the FileList model
// (read, split into lines, stored, shown), its memory, and a grid saved.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "recording/data_file.h"
#include "recording/sampling.h"
#include "sample_records.h"
#include "session/record_file.h"
#include "ui/lists/file_list_loader.h"
#include "ui/lists/grid_output.h"
#include "ui/lists/list_model.h"
#include "ui/lists/list_window.h"

namespace {

using namespace airv;
using bench::SampleLine;

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

// A recording of `records` samples as continuation files joined end to end.
QString DataFile(std::uint32_t records) {
    const QString path = Folder().filePath(QStringLiteral("rec%1.arvd").arg(records));
    if (QFile::exists(path)) return path;
    std::ofstream out(path.toStdString(), std::ios::binary);
    std::string chunk;
    for (std::uint32_t n = 1; n <= records; ++n) {
        chunk += bench::RecordBytes(n);
        if (chunk.size() > (1 << 20)) {
            out << chunk;
            chunk.clear();
        }
    }
    out << chunk;
    return path;
}

long RssKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

void LoadInto(ui::ListModel& model, const QString& path) {
    ui::FileListLoader loader(model, nullptr);
    if (!loader.Open(path, QStringLiteral("x"))) std::abort();
    loader.RunToEnd();
}

// Runs first, so the heap has not been grown by the other cases yet and the
// RSS growth is that of the model.
void BM_OpenFileList1M(benchmark::State& state) {
    const QString path = DataFile(1'000'000);
    const double fileBytes = static_cast<double>(QFileInfo(path).size());
    for (auto _ : state) {
        const long before = RssKiB();
        ui::ListModel model;
        LoadInto(model, path);
        const long after = RssKiB();
        benchmark::DoNotOptimize(model.DataRowCount());
        state.counters["rows"] = static_cast<double>(model.DataRowCount());
        state.counters["file_MB"] = fileBytes / 1e6;
        state.counters["rss_growth_MB"] = static_cast<double>(after - before) * 1024 / 1e6;
        state.counters["rss_growth_x_file"] =
            static_cast<double>(after - before) * 1024 / fileBytes;
        state.counters["model_x_file"] = static_cast<double>(model.MemoryBytes()) / fileBytes;
    }
}
BENCHMARK(BM_OpenFileList1M)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenFileList34800(benchmark::State& state) {
    const QString path = DataFile(34'800);
    for (auto _ : state) {
        ui::ListModel model;
        LoadInto(model, path);
        benchmark::DoNotOptimize(model.DataRowCount());
        state.counters["rows"] = static_cast<double>(model.DataRowCount());
    }
}
BENCHMARK(BM_OpenFileList34800)->Unit(benchmark::kMillisecond);

// The same, into a shown FileList window (the view is told per chunk).
void BM_OpenFileListWindow34800(benchmark::State& state) {
    const QString path = DataFile(34'800);
    for (auto _ : state) {
        ui::ListWindow window(ui::ListKind::FileList, nullptr);
        window.show();
        LoadInto(window.Model(), path);
        // The view takes in the rows when it is next painted.
        window.Grid()->viewport()->repaint();
        benchmark::DoNotOptimize(window.Model().DataRowCount());
    }
}
BENCHMARK(BM_OpenFileListWindow34800)->Unit(benchmark::kMillisecond);

// "Save" of a full real-time list: 34,800 rows written by the grid save's
// stepped job, all steps at once.
void BM_SaveGridToFile34800(benchmark::State& state) {
    ui::ListModel model;
    for (std::uint32_t n = 1; n <= 34'800; ++n) {
        model.StageLine(std::to_string(n) + '\t' + SampleLine(n));
    }
    model.CommitStaged();
    const QString target = Folder().filePath(QStringLiteral("saved.arvd"));
    for (auto _ : state) {
        std::unique_ptr<session::RecordFile> file = session::CreateRecordFile(target);
        if (file == nullptr || !ui::WriteGridFile(model, *file)) std::abort();
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(target).size());
}
BENCHMARK(BM_SaveGridToFile34800)->Unit(benchmark::kMillisecond);

}  // namespace
