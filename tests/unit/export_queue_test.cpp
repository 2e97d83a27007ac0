/*
 * Tests the export buffering helpers. BoundedQueue keeps at most its capacity, drops the oldest
 * items first and counts every drop. A batch taken from the front can be put back ahead of items
 * pushed meanwhile. Backoff doubles a retry delay up to a ceiling, and LatencyStats gives the
 * median of a recent window and the worst value ever seen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_queue.h"
#include "export/latency.h"

namespace airv::exports {
namespace {

// Takes everything currently queued, front first, leaving the queue empty.
std::vector<int> Drain(BoundedQueue<int>& q) {
    return q.TakeFront(q.Size());
}

TEST(ExportQueue, DropsTheOldestWhenFullAndCountsIt) {
    BoundedQueue<int> q(3);
    for (int i = 1; i <= 5; ++i) q.Push(i);
    EXPECT_EQ(q.Size(), 3u);
    EXPECT_EQ(q.Dropped(), 2u);
    EXPECT_EQ(Drain(q), (std::vector<int>{3, 4, 5}));
    EXPECT_TRUE(q.Empty());
}

// Trace of "queue full of newer": capacity 2, and pushing 1 to 3 drops 1. The batch is then {2,3},
// and 4 and 5 refill the queue. Returning {2,3} ahead of them overflows, so both are dropped, for
// 3 drops in total.
TEST(ExportQueue, UndeliveredBatchGoesBackInOrder) {
    struct Case {
        const char* name;
        std::size_t capacity;
        int pushedBefore;   // items 1..n pushed
        std::size_t taken;  // taken as a batch
        int pushedDuring;   // items pushed while the batch was out
        std::vector<int> after;
        std::uint64_t dropped;
    };
    const Case cases[] = {
        {"room for all", 10, 4, 3, 2, {1, 2, 3, 4, 5, 6}, 0},
        {"newer fill the queue", 4, 4, 3, 2, {3, 4, 5, 6}, 2},
        {"queue full of newer", 2, 3, 3, 2, {4, 5}, 3},
        {"empty batch", 3, 0, 0, 1, {1}, 0},
    };
    for (const auto& c : cases) {
        BoundedQueue<int> q(c.capacity);
        int next = 1;
        for (int i = 0; i < c.pushedBefore; ++i) q.Push(next++);
        auto batch = q.TakeFront(c.taken);
        for (int i = 0; i < c.pushedDuring; ++i) q.Push(next++);
        q.ReturnFront(std::move(batch));
        EXPECT_EQ(q.Dropped(), c.dropped) << c.name;
        EXPECT_EQ(Drain(q), c.after) << c.name;
        // Nothing is lost without being counted.
        EXPECT_EQ(c.after.size() + c.dropped, static_cast<std::size_t>(next - 1)) << c.name;
    }
}

// A capacity of 0 behaves as 1. CountDropped adds drops counted elsewhere to the same total.
TEST(ExportQueue, CapacityIsAtLeastOne) {
    BoundedQueue<std::string> q(0);
    q.Push("a");
    q.Push("b");
    EXPECT_EQ(q.Size(), 1u);
    EXPECT_EQ(q.Dropped(), 1u);
    q.CountDropped(4);
    EXPECT_EQ(q.Dropped(), 5u);
}

// The delay is 500 doubled once per failure and capped at 5000. Failures counts every call to
// NextDelayMs, including those that hit the cap.
TEST(ExportBackoff, DoublesUpToTheCeilingAndResets) {
    Backoff b(500, 5000);
    std::vector<std::int64_t> delays;
    for (int i = 0; i < 7; ++i) delays.push_back(b.NextDelayMs());
    EXPECT_EQ(delays, (std::vector<std::int64_t>{500, 1000, 2000, 4000, 5000, 5000, 5000}));
    EXPECT_EQ(b.Failures(), 7);
    b.Reset();
    EXPECT_EQ(b.NextDelayMs(), 500);
    // Many failures neither overflow nor pass the ceiling.
    for (int i = 0; i < 200; ++i) EXPECT_LE(b.NextDelayMs(), 5000);
}

// The median uses only the last window values and takes the lower middle for an even count, while
// Worst and Count cover everything added. With window 3 and {900,5,6,7}, the median is 6 and the
// worst is 900. An empty set reports 0 for both.
TEST(ExportLatency, MedianOfTheRecentWorstOfAll) {
    struct Case {
        const char* name;
        std::size_t window;
        std::vector<std::int64_t> values;
        std::int64_t median, worst;
    };
    const Case cases[] = {
        {"empty", 8, {}, 0, 0},
        {"odd count", 8, {30, 10, 20}, 20, 30},
        {"even count takes the lower", 8, {4, 1, 3, 2}, 2, 4},
        {"window forgets old values, worst stays", 3, {900, 5, 6, 7}, 6, 900},
        {"negative clock steps are kept", 4, {-2, 1, 3}, 1, 3},
    };
    for (const auto& c : cases) {
        LatencyStats s(c.window);
        for (auto v : c.values) s.Add(v);
        EXPECT_EQ(s.Median(), c.median) << c.name;
        EXPECT_EQ(s.Worst(), c.worst) << c.name;
        EXPECT_EQ(s.Count(), c.values.size()) << c.name;
    }
}

}  // namespace
}  // namespace airv::exports
