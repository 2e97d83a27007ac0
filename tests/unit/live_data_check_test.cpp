// The start-up data check against a fake port and a fake clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "live/data_check.h"

namespace {

// One read of the fake port: at time atMs the count of bytes waiting grows by bytes.
struct Arrival {
    std::int64_t atMs;
    std::size_t bytes;
};

// ok and doneAtMs are the expected outcome and the clock reading when it came; discards lists each
// time the check asked for the input to be emptied, in order.
struct Case {
    const char* name;
    std::vector<Arrival> arrivals;
    bool ok;
    std::int64_t doneAtMs;
    std::vector<std::int64_t> discards;
};

// The deadlines in these cases fall at 2000 and 4000 ms. The cases treat 15 waiting bytes as
// enough and 14 as too few. In the first case 9 bytes at 400 ms are not enough, 18 at 500 ms pass,
// and the discards fall at the start and at the finish.
TEST(DataCheck, TwoAttemptsOfTwoSeconds) {
    const Case cases[] = {
        {"meter sending", {{400, 9}, {500, 9}}, true, 500, {0, 500}},
        {"meter starts 3 s late", {{3000, 15}}, true, 3000, {0, 2000, 3000}},
        {"short in the first, full in the second",
         {{1000, 14}, {2500, 15}},
         true,
         2500,
         {0, 2000, 2500}},
        {"no meter", {}, false, 4000, {0, 2000, 4000}},
        {"never a full burst", {{1000, 14}, {3000, 14}}, false, 4000, {0, 2000, 4000}},
        {"full burst only after the end", {{4500, 15}}, false, 4000, {0, 2000, 4000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        airv::live::DataCheck check;
        // Bytes the fake port holds; the count adds up across reads and drops to zero on each
        // discard, as a real input buffer would.
        std::size_t waiting = 0;
        std::vector<std::int64_t> discards;
        std::optional<bool> result;
        std::int64_t doneAt = -1;
        std::optional<std::int64_t> deadline;
        std::int64_t now = 0;
        auto apply = [&](const airv::live::DataCheckActions& a) {
            if (a.discardInput) {
                waiting = 0;
                discards.push_back(now);
            }
            // Each action replaces the armed deadline, so an action without one disarms it.
            deadline = a.deadlineMs;
            if (a.finished) {
                ASSERT_FALSE(result) << "finished twice";
                result = a.finished;
                doneAt = now;
            }
        };
        // With no arrivals the loop can only move on through a deadline, so Start must arm one or
        // the loop fails with the stuck message.
        apply(check.Start(now));
        std::size_t next = 0;
        while (!result) {
            // An arrival goes first only when it is strictly before the deadline. In the 4500 ms
            // case the 4000 ms deadline fires, the check ends, and that burst is never delivered.
            const bool byteFirst =
                next < c.arrivals.size() && (!deadline || c.arrivals[next].atMs < *deadline);
            if (byteFirst) {
                now = c.arrivals[next].atMs;
                waiting += c.arrivals[next++].bytes;
                apply(check.OnBytesWaiting(now, waiting));
            } else {
                ASSERT_TRUE(deadline) << "stuck without a deadline";
                now = *deadline;
                apply(check.OnDeadline(now, waiting));
            }
        }
        EXPECT_EQ(*result, c.ok);
        EXPECT_EQ(doneAt, c.doneAtMs);
        EXPECT_EQ(discards, c.discards);
        // A finished check no longer reports itself running.
        EXPECT_FALSE(check.running());
    }
}

}  // namespace
