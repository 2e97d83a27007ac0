// Listing the largest set of a full logger (16,190 records) into a DataList:
// time until the last row is in the grid and the caption is back, with the
// event loop running, and the longest time the window went without being
// served (its responsiveness while the rows arrive).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "logger/set_listing.h"
#include "logger/set_stores.h"
#include "ui/lists/list_model.h"
#include "ui/lists/list_window.h"
#include "ui/logger/set_lister.h"

namespace {

using namespace airv;

constexpr int kRecords = 16190;

logger::SetStores FullSet() {
    logger::SetStores stores;
    auto& data = stores.SetData[1];
    data = {kRecords >> 8, kRecords & 0xFF, 0, 0x08, 0x00, 0x00, 0, 2};
    for (int k = 0; k < kRecords; ++k) {
        // Drifting readings with now and then a mark, as a day of logging has.
        const int co2 = 450 + (k * 37) % 1500;
        const int rh = 300 + (k * 29) % 400;
        int temp = 150 + (k * 13) % 120;
        std::uint8_t status = 0;
        if (k % 97 == 7) status = 0x80;
        if (k % 211 == 5) temp |= 0x4000;
        const std::uint8_t rec[8] = {status,
                                     0,
                                     static_cast<std::uint8_t>(co2 >> 8),
                                     static_cast<std::uint8_t>(co2),
                                     static_cast<std::uint8_t>(rh >> 8),
                                     static_cast<std::uint8_t>(rh),
                                     static_cast<std::uint8_t>(temp >> 8),
                                     static_cast<std::uint8_t>(temp)};
        data.insert(data.end(), rec, rec + 8);
    }
    stores.SetRecords[1] = kRecords;
    stores.SetStartTime[1] = "08:00:00";
    stores.SetInterval[1] = 2;
    stores.SetComplete[1] = true;
    return stores;
}

void BM_ListLargestLoggerSet(benchmark::State& state) {
    static const logger::SetStores stores = FullSet();
    double worstGapMs = 0;
    for (auto _ : state) {
        ui::ListWindow window(ui::ListKind::DataList, nullptr);
        window.show();
        QEventLoop loop;
        // A 1 ms heartbeat: the longest pause between its beats is the
        // longest time the window could not react.
        QElapsedTimer sinceBeat;
        sinceBeat.start();
        QTimer beat;
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            worstGapMs = std::max(worstGapMs, static_cast<double>(sinceBeat.nsecsElapsed()) / 1e6);
            sinceBeat.restart();
        });
        beat.start();
        ui::SetLister lister(logger::SetListing(stores, 1), window, [] {});
        QObject::connect(&lister, &ui::SetLister::finished, &loop, &QEventLoop::quit);
        lister.Start();
        loop.exec();
        beat.stop();
        if (window.Model().DataRowCount() != static_cast<std::size_t>(kRecords) ||
            window.windowTitle() != QStringLiteral("Data List")) {
            state.SkipWithError("the listing did not complete");
            return;
        }
    }
    state.counters["rows"] = kRecords;
    state.counters["worst_gap_ms"] = worstGapMs;
}
BENCHMARK(BM_ListLargestLoggerSet)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
