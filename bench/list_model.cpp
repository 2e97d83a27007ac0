// The list grids with big tables: a data file read into the FileList model
// (read, split into lines, stored), its memory, "Open" as the user meets it
// (the command through the real windows to the painted FileList), and a grid
// saved.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "link/meter_port.h"
#include "recording/data_file.h"
#include "recording/sampling.h"
#include "sample_records.h"
#include "session/durable_file.h"
#include "session/meter_session.h"
#include "session/recorder.h"
#include "session/wall_clock.h"
#include "support/fake_seams.h"
#include "ui/common/printer.h"
#include "ui/lists/file_list_loader.h"
#include "ui/lists/grid_output.h"
#include "ui/lists/list_model.h"
#include "ui/lists/list_window.h"
#include "ui/lists/list_windows.h"
#include "ui/recording/indicators.h"
#include "ui/recording/main_commands.h"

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

// Minor page faults so far: fresh memory is costly to touch on some machines.
double MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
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
        const double faults = MinorFaults();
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
        state.counters["faults"] = MinorFaults() - faults;
        state.counters["model_x_file"] = static_cast<double>(model.MemoryBytes()) / fileBytes;
    }
}
BENCHMARK(BM_OpenFileList1M)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenFileList34800(benchmark::State& state) {
    const QString path = DataFile(34'800);
    for (auto _ : state) {
        const double faults = MinorFaults();
        ui::ListModel model;
        LoadInto(model, path);
        benchmark::DoNotOptimize(model.DataRowCount());
        state.counters["rows"] = static_cast<double>(model.DataRowCount());
        state.counters["faults"] = MinorFaults() - faults;
    }
}
BENCHMARK(BM_OpenFileList34800)->Unit(benchmark::kMillisecond);

// "Open" as the user meets it: the main window's command with a chosen file,
// through the real list windows and loader on the event loop, until the
// FileList window has painted its rows with the file's name as caption.
class IdlePort final : public link::MeterPort {
  public:
    qint64 BytesWaiting() override { return 0; }
    QByteArray ReadAll() override { return {}; }
    QByteArray DiscardInput() override { return {}; }
    void SendText(const QByteArray&) override {}
};

class NoIndicators final : public ui::Indicators {
  public:
    void SetRecordingFace(bool) override {}
    void SetRecVisible(bool) override {}
    void SetRecText(const QString&) override {}
    void SetCountText(const QString&) override {}
    void SetFileNameText(const QString&) override {}
};

// Watches the grid's paints: the measure ends with the first paint after
// the load has finished.
class PaintWatch final : public QObject {
  public:
    bool loaded = false;
    bool painted = false;
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted = loaded;
        }
        return false;
    }
};

struct OpenRig {
    airv::testing::FakePlatform fakes;
    session::SystemWallClock clock;
    session::MeterSession session{std::make_unique<IdlePort>()};
    session::Recorder recorder{session, clock};
    std::unique_ptr<ui::Printer> printer = ui::MakeQtPrinter(fakes.messageBox);
    ui::ListWindows lists{fakes.fileDialog, clock, nullptr};
    NoIndicators indicators;
    ui::MainCommands commands{fakes.platform, *printer,   session, recorder,
                              lists,          indicators, nullptr};

    int paints = 0;   // grid paints of the last open
    int inserts = 0;  // row insertions the view was told of

    // Milliseconds from "Open" to the painted window.
    double OpenAndPaint(const QString& path, const QString& title) {
        fakes.fileDialog.openAnswers.push_back(ui::FileChoice{path, title});
        PaintWatch watch;
        QElapsedTimer sinceOpen;
        sinceOpen.start();
        commands.OpenFile();
        ui::ListWindow* window = lists.FileList();
        ui::FileListLoader* loader = commands.FileListLoading();
        if (window == nullptr || loader == nullptr) std::abort();
        window->Grid()->viewport()->installEventFilter(&watch);
        inserts = 0;
        QObject::connect(&window->Model(), &QAbstractItemModel::rowsInserted, &watch,
                         [this] { ++inserts; });
        QObject::connect(loader, &ui::FileListLoader::finished, &watch,
                         [&watch] { watch.loaded = true; });
        while (!watch.painted) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double ms = static_cast<double>(sinceOpen.nsecsElapsed()) / 1e6;
        if (window->windowTitle() != title) std::abort();
        window->Grid()->viewport()->removeEventFilter(&watch);
        paints = watch.paints;
        return ms;
    }
    // Closes the window outside the measured time.
    void Close() {
        if (ui::ListWindow* window = lists.FileList()) {
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

void OpenWindow(benchmark::State& state, std::uint32_t records) {
    const QString path = DataFile(records);
    OpenRig rig;
    for (auto _ : state) {
        const double faults = MinorFaults();
        state.SetIterationTime(rig.OpenAndPaint(path, QStringLiteral("rec.arvd")) / 1e3);
        state.counters["rows"] = static_cast<double>(rig.lists.FileList()->Model().DataRowCount());
        state.counters["faults"] = MinorFaults() - faults;
        state.counters["paints"] = rig.paints;
        state.counters["inserts"] = rig.inserts;
        rig.Close();
    }
}

// The window alone: an empty file.
void BM_OpenFileListWindowEmpty(benchmark::State& state) {
    OpenWindow(state, 0);
}
BENCHMARK(BM_OpenFileListWindowEmpty)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_OpenFileListWindow34800(benchmark::State& state) {
    OpenWindow(state, 34'800);
}
BENCHMARK(BM_OpenFileListWindow34800)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_OpenFileListWindow1M(benchmark::State& state) {
    OpenWindow(state, 1'000'000);
}
BENCHMARK(BM_OpenFileListWindow1M)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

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
        std::unique_ptr<session::DurableFile> file = session::CreateDurableFile(target);
        if (file == nullptr || !ui::WriteGridFile(model, *file)) std::abort();
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(target).size());
}
BENCHMARK(BM_SaveGridToFile34800)->Unit(benchmark::kMillisecond);

}  // namespace
