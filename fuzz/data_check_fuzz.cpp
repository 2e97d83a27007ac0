// The start-up data check driven by random events: it finishes exactly once
// per start, true only when a full burst was waiting, and keeps a deadline
// while it runs.
#include <cstdint>
#include <optional>

#include "fuzz_input.h"
#include "live/data_check.h"

using namespace airv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    // The wait runs from 1 to 5101 ms in steps of 20, and attempts from 1 to 4.
    const std::int64_t waitMs = 1 + in.Byte() * 20;
    const int attempts = 1 + in.Byte() % 4;
    live::DataCheck check(waitMs, attempts);
    std::int64_t now = 0;
    std::optional<std::int64_t> deadline;
    // Starts as finished, so no finish is allowed before the first Start.
    bool finished = true;
    for (int step = 0; step < 2000 && !in.Empty(); ++step) {
        const std::uint8_t op = in.Byte();
        live::DataCheckActions a;
        std::size_t waiting = 0;
        switch (op % 4) {
            // A start moves time on and begins a new check, which must always discard pending
            // input.
            case 0:
                now += in.Byte();
                finished = false;
                a = check.Start(now);
                fuzz::Check(a.discardInput, "start without discard");
                break;
            case 1:
                now += in.Byte() % 16;
                waiting = in.Byte() % 32;
                a = check.OnBytesWaiting(now, waiting);
                break;
            case 2:
                // When a deadline is known, time jumps to between 8 ms before it and 23 ms after
                // it, but never backwards.
                if (deadline)
                    now = std::max(now, *deadline + (in.Byte() % 32) - 8);
                else
                    now += in.Byte();
                waiting = in.Byte() % 32;
                a = check.OnDeadline(now, waiting);
                break;
            // Only time passes here. No call is made, so the deadline seen last is kept (see
            // below).
            case 3:
                now += in.U16();
                break;
        }
        if (a.finished) {
            fuzz::Check(!finished, "finished twice");
            finished = true;
            // Start leaves waiting at 0, so a check that finishes on Start must report false.
            fuzz::Check(*a.finished == (waiting >= 15), "outcome does not match the bytes waiting");
            fuzz::Check(a.discardInput, "finish without discard");
            fuzz::Check(!a.deadlineMs, "deadline after finish");
        }
        fuzz::Check(check.running() == !finished, "running flag");
        // The deadline tracked is the one from the latest call. A missing value clears it.
        if (op % 4 != 3) deadline = a.deadlineMs;
        if (check.running()) fuzz::Check(deadline.has_value(), "running without a deadline");
    }
    return 0;
}
