// The live reading cycle driven by a random sequence of events, the way the
// driver feeds it: ticks, bytes waiting, deadlines (early, on time, late),
// bursts after a read request, and abandon. Checks the promises the driver
// relies on.
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz_input.h"
#include "live/live_cycle.h"

using namespace airv;
using State = live::LiveCycle::State;

namespace {

struct Run {
    live::LiveCycle cycle;
    std::int64_t now = 0;
    std::optional<std::int64_t> deadline;
    bool inNoData = false;

    void Apply(live::Actions a, fuzz::Input& in) {
        if (a.discardInput) {
            // What the port held: anything, often a frame and an
            // announcement's beginning.
            const std::string_view dropped = in.Bytes(in.Byte() % 40);
            a = cycle.OnDiscarded(
                now,
                std::span(reinterpret_cast<const std::uint8_t*>(dropped.data()), dropped.size()),
                a);
            fuzz::Check(!a.discardInput, "discard requested twice");
            fuzz::Check(cycle.KeptBytes() < 15, "a whole announcement kept back");
        }
        if (a.readAll) {
            fuzz::Check(cycle.state() == State::Receiving, "read requested outside a receive step");
            const std::string_view burst = in.Bytes(in.Byte() % 40);
            a = cycle.OnBurst(
                now, std::span(reinterpret_cast<const std::uint8_t*>(burst.data()), burst.size()));
            fuzz::Check(!a.readAll, "read requested twice");
        }
        // A frame or the end of a silence may come with an announcement that
        // followed it; nothing else comes together.
        fuzz::Check(!(a.frame && (a.noDataStarted || a.noDataEnded || a.comLabelVisible)),
                    "a frame with a label change");
        fuzz::Check(!(a.announcement && (a.noDataStarted || (a.comLabelVisible && !a.noDataEnded))),
                    "an announcement with a label change");
        fuzz::Check(cycle.KeptBytes() < 15, "a whole announcement kept back");
        if (a.noDataStarted) {
            fuzz::Check(!inNoData, "no data started twice");
            fuzz::Check(a.comLabelVisible == false, "no data starts without hiding the label");
            inNoData = true;
        }
        if (a.noDataEnded) {
            fuzz::Check(inNoData, "no data ended without a start");
            fuzz::Check(a.comLabelVisible == true, "label not restored");
            inNoData = false;
        }
        if (a.frame || a.announcement) fuzz::Check(!inNoData, "reading during no data");
        fuzz::Check(inNoData == (cycle.state() == State::NoData),
                    "no-data state and outputs disagree");
        // A late event may find its deadline overdue; a newly armed one is ahead.
        if (a.deadlineMs && a.deadlineMs != deadline)
            fuzz::Check(*a.deadlineMs >= now, "deadline armed in the past");
        deadline = a.deadlineMs;
        // Every waiting state keeps a deadline; idle keeps none.
        fuzz::Check(deadline.has_value() == (cycle.state() != State::Idle),
                    "deadline and state disagree");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    live::CycleTiming timing;
    timing.waitMs = 1 + in.Byte() * 10;
    timing.shortWaitsBeforeNoData = 1 + in.Byte() % 6;
    timing.outOfStepPauseMs = 1 + in.Byte();
    timing.blinkMs = 1 + in.Byte();
    Run run{live::LiveCycle(timing), 0, std::nullopt, false};
    for (int step = 0; step < 2000 && !in.Empty(); ++step) {
        const std::uint8_t op = in.Byte();
        switch (op % 5) {
            case 0:
                run.now += in.Byte();
                run.Apply(run.cycle.OnTimerTick(run.now), in);
                break;
            case 1:
                run.now += in.Byte() % 8;
                run.Apply(run.cycle.OnBytesWaiting(run.now, in.Byte() % 32), in);
                break;
            case 2:
                // The deadline timer: on time, or early and late by some.
                if (run.deadline)
                    run.now = std::max(run.now, *run.deadline + (in.Byte() % 64) - 16);
                else
                    run.now += in.Byte();
                run.Apply(run.cycle.OnDeadline(run.now, in.Byte() % 32), in);
                break;
            case 3:
                run.Apply(run.cycle.Abandon(), in);
                break;
            case 4:
                run.now += in.U16();
                break;
        }
    }
    return 0;
}
