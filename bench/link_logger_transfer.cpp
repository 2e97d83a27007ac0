// A full 128 K logger transfer at the wire rate, end to end on a real
// pseudo-terminal: the simulated meter (on its own thread, as a meter is its
// own machine) paces its bytes at 2,880 bytes/s; the application side runs
// the transfer driver on a SerialMeterPort. Reported: the total time against
// the goal of 1.05 x the bytes' wire time plus the protocol's 0.2 s per set
// and the 5 ms of quiet line before each pacing byte,
// and the CPU the application side used (its thread only).
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "link/logger_transfer_driver.h"
#include "link/serial_meter_port.h"
#include "logger/set_stores.h"
#include "sim/sim_logger.h"
#include "sim/sim_meter.h"

namespace {

using namespace airv;

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void BM_FullLoggerTransferAtWireRate(benchmark::State& state) {
    QTemporaryDir dir;
    QThread meterThread;
    meterThread.start();
    // The meter is made on its thread, so its timers and notifiers live there.
    QObject onMeterThread;
    onMeterThread.moveToThread(&meterThread);
    sim::SimMeter* meter = nullptr;
    QMetaObject::invokeMethod(
        &onMeterThread,
        [&] {
            meter = new sim::SimMeter;
            meter->SetPortsFolder(dir.path());
            meter->SetComNumber(9);
            meter->SetWireRate(true);
            meter->SetAnnouncePauseMs(0);
            meter->SetStreaming(false);
            meter->Logger().SetSets(sim::FullLoggerSets());
            QString error;
            if (!meter->Start(&error)) {
                delete meter;
                meter = nullptr;
            }
        },
        Qt::BlockingQueuedConnection);
    if (meter == nullptr) {
        state.SkipWithError("meter-sim could not start");
        return;
    }
    link::SerialMeterPort port;
    port.SetPortsFolder(dir.path());
    QString error;
    if (!port.Open(9, &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }

    const sim::SimLogger logger = meter->Logger();
    // Announcement, headers and records: M - 1280 is headers plus records.
    const double lineBytes = 15.0 + (logger.EndAddress() - 1280.0);
    // One pacing byte per header, per 256 record bytes begun, and the last.
    double pacingBytes = 1;
    for (const sim::SimLoggerSet& set : logger.Sets())
        pacingBytes += 1 + std::ceil(set.records * 8 / 256.0);
    const double goalSeconds =
        1.05 * lineBytes / 2880.0 + 0.2 * logger.SetCount() + 0.005 * pacingBytes;
    double seconds = 0, cpu = 0;
    for (auto _ : state) {
        logger::SetStores stores;
        link::LoggerTransferDriver driver(port, stores, {});
        QEventLoop loop;
        bool complete = false;
        QObject::connect(&driver, &link::LoggerTransferDriver::finished, &loop,
                         [&](const logger::TransferSummary& s) {
                             complete = s.end == logger::TransferEnd::Complete;
                             loop.quit();
                         });
        // The announcement arrives as the live cycle would see it.
        QByteArray got;
        QElapsedTimer clock;
        QObject::connect(&port, &link::MeterPort::readyRead, &loop, [&] {
            if (driver.IsRunning() || got.size() >= 15) return;
            got += port.ReadAll();
            if (got.size() < 15) return;
            const auto* b = reinterpret_cast<const unsigned char*>(got.constData());
            driver.Start({b[11], static_cast<std::uint32_t>((b[12] << 16) | (b[13] << 8) | b[14])});
        });
        port.DiscardInput();
        const double cpuStart = ThreadCpuSeconds();
        clock.start();
        QMetaObject::invokeMethod(meter, [meter] { meter->Announce(); });
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        cpu = ThreadCpuSeconds() - cpuStart;
        QObject::disconnect(&port, nullptr, &loop, nullptr);
        if (!complete || stores.SetData[1].size() != 8 + 8 * 16190u) {
            state.SkipWithError("the transfer did not complete");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["seconds"] = seconds;
    state.counters["goal_seconds"] = goalSeconds;
    state.counters["wire_seconds"] = lineBytes / 2880.0;
    state.counters["cpu_percent"] = 100.0 * cpu / seconds;

    QMetaObject::invokeMethod(
        meter, [meter] { delete meter; }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(
        &onMeterThread, [&] { onMeterThread.moveToThread(QCoreApplication::instance()->thread()); },
        Qt::BlockingQueuedConnection);
    meterThread.quit();
    meterThread.wait();
}
BENCHMARK(BM_FullLoggerTransferAtWireRate)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
