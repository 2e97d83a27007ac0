// The live reading cycle against a fake port and a fake clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "live/live_cycle.h"

namespace {

using airv::live::Actions;
using airv::live::CycleTiming;
using airv::live::LiveCycle;
using Bytes = std::vector<std::uint8_t>;

const Bytes kFrame500 = {0x02, 0x00, 0x01, 0xF4, 0x01, 0xC2, 0x00, 0xFA, 0x03};
const Bytes kNextStart = {0x02, 0x00, 0x01, 0xF4, 0x01, 0xC2};

Bytes Join(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Plays the port and the clock: applies actions as the driver does and fires
// the armed deadline whenever time passes it.
struct Harness {
    LiveCycle cycle;
    std::int64_t now = 0;
    Bytes buffer;
    std::optional<std::int64_t> deadline;
    std::vector<std::int64_t> discardTimes;
    std::vector<std::string> log;  // "<ms> <event>"
    std::vector<airv::meter::RawReading> frames;
    std::vector<airv::meter::Announcement> announcements;

    explicit Harness(CycleTiming timing = {}) : cycle(timing) {}

    void Note(const std::string& what) { log.push_back(std::to_string(now) + " " + what); }

    void Apply(Actions a) {
        if (a.discardInput) {
            Bytes dropped;
            dropped.swap(buffer);
            discardTimes.push_back(now);
            a = cycle.OnDiscarded(now, dropped, a);
        }
        if (a.readAll) {
            Bytes burst;
            burst.swap(buffer);
            a = cycle.OnBurst(now, burst);
        }
        deadline = a.deadlineMs;
        if (a.noDataStarted) Note("nodata");
        if (a.comLabelVisible) Note(*a.comLabelVisible ? "shown" : "hidden");
        if (a.noDataEnded) Note("restored");
        if (a.frame) {
            frames.push_back(*a.frame);
            Note("frame");
        }
        if (a.announcement) {
            announcements.push_back(*a.announcement);
            Note("announcement");
        }
    }
    void Tick() { Apply(cycle.OnTimerTick(now)); }
    void Arrive(const Bytes& bytes) {
        buffer.insert(buffer.end(), bytes.begin(), bytes.end());
        Apply(cycle.OnBytesWaiting(now, buffer.size()));
    }
    // Lets time run to `t`, firing every deadline on the way.
    void RunTo(std::int64_t t) {
        while (deadline && *deadline <= t) {
            now = *deadline;
            Apply(cycle.OnDeadline(now, buffer.size()));
        }
        now = t;
    }
};

TEST(LiveCycle, AlignedFrameIsDecodedOnceFifteenBytesWait) {
    Harness h;
    h.Tick();
    EXPECT_EQ(h.discardTimes, (std::vector<std::int64_t>{0}));
    ASSERT_EQ(h.deadline, 2000);
    h.RunTo(300);
    h.Arrive(kFrame500);  // 9 bytes: not yet a burst
    EXPECT_TRUE(h.frames.empty());
    h.RunTo(800);
    h.Arrive(kNextStart);
    ASSERT_EQ(h.frames.size(), 1u);
    const auto& f = h.frames[0];
    EXPECT_EQ(f.status, 0x00);
    EXPECT_EQ(f.co2High, 0x01);
    EXPECT_EQ(f.co2Low, 0xF4);
    EXPECT_EQ(f.rhHigh, 0x01);
    EXPECT_EQ(f.rhLow, 0xC2);
    EXPECT_EQ(f.tempHigh, 0x00);
    EXPECT_EQ(f.tempLow, 0xFA);
    EXPECT_EQ(h.cycle.state(), LiveCycle::State::Idle);
    EXPECT_FALSE(h.deadline);
    EXPECT_TRUE(h.buffer.empty());
}

TEST(LiveCycle, FullBurstNoticedOnlyAtTheDeadlineStillCounts) {
    Harness h;
    h.Tick();
    h.buffer = Join(kFrame500, kNextStart);  // arrived without a readyRead
    h.RunTo(2000);
    EXPECT_EQ(h.frames.size(), 1u);
    EXPECT_EQ(h.log, (std::vector<std::string>{"2000 frame"}));
}

TEST(LiveCycle, TicksDuringARunningCycleAreIgnored) {
    Harness h;
    h.Tick();
    for (std::int64_t t = 150; t < 2000; t += 150) {
        h.RunTo(t);
        h.Tick();
    }
    EXPECT_EQ(h.discardTimes.size(), 1u);
    EXPECT_EQ(h.deadline, 2000);
    EXPECT_EQ(h.cycle.shortWaits(), 0);
    h.RunTo(2000);  // the wait ends short: one discard more, not one per tick
    EXPECT_EQ(h.discardTimes, (std::vector<std::int64_t>{0, 2000}));
}

TEST(LiveCycle, MisalignedBurstPausesThenCollectsAgainWithoutCounting) {
    Harness h;
    h.Tick();
    h.RunTo(2000);  // one short wait
    EXPECT_EQ(h.cycle.shortWaits(), 1);
    h.RunTo(2100);
    // Fifteen bytes starting in the middle of a frame.
    h.Arrive(
        {0x01, 0xF4, 0x01, 0xC2, 0x00, 0xFA, 0x03, 0x02, 0x00, 0x01, 0xF4, 0x01, 0xC2, 0x00, 0xFA});
    EXPECT_TRUE(h.frames.empty());
    EXPECT_EQ(h.cycle.state(), LiveCycle::State::Pausing);
    EXPECT_EQ(h.deadline, 2300);
    EXPECT_EQ(h.cycle.shortWaits(), 0);  // reset by the read, not by the pause
    h.RunTo(2200);
    h.Arrive(Join(kFrame500, kNextStart));  // during the pause: not read
    EXPECT_TRUE(h.frames.empty());
    h.RunTo(2300);
    EXPECT_EQ(h.discardTimes.back(), 2300);  // the pause ends with a discard
    EXPECT_EQ(h.deadline, 4300);
    h.RunTo(2500);
    h.Arrive(Join(kFrame500, kNextStart));
    EXPECT_EQ(h.frames.size(), 1u);

    // After a misaligned burst it still takes four short waits to give up.
    Harness g;
    g.Tick();
    g.Arrive(Bytes(15, 0x55));
    g.RunTo(200 + 3 * 2000);
    EXPECT_EQ(g.cycle.state(), LiveCycle::State::Receiving);
    g.RunTo(200 + 4 * 2000);
    EXPECT_EQ(g.cycle.state(), LiveCycle::State::NoData);
}

TEST(LiveCycle, FourShortWaitsBlinkNoComUntilAByteArrives) {
    Harness h;
    h.Tick();
    h.RunTo(1000);
    h.Arrive({0x02, 0x00, 0x01});  // short bursts do not help
    h.RunTo(8000);
    EXPECT_EQ(h.discardTimes, (std::vector<std::int64_t>{0, 2000, 4000, 6000}));
    EXPECT_EQ(h.log, (std::vector<std::string>{"8000 nodata", "8000 hidden"}));
    h.RunTo(8650);
    h.Tick();  // the cycle still runs: ignored
    h.Arrive({0x7E});
    EXPECT_EQ(h.log.back(), "8600 shown");  // checked only after each pause
    h.RunTo(9000);
    EXPECT_EQ(h.log,
              (std::vector<std::string>{"8000 nodata", "8000 hidden", "8200 shown", "8400 hidden",
                                        "8600 shown", "8800 shown", "8800 restored"}));
    EXPECT_EQ(h.discardTimes.back(), 8800);  // the byte that ended the wait
    EXPECT_EQ(h.cycle.state(), LiveCycle::State::Idle);
    EXPECT_FALSE(h.deadline);
    h.Tick();  // the next cycle starts afresh
    EXPECT_EQ(h.deadline, 11000);
    h.Arrive(Join(kFrame500, kNextStart));
    EXPECT_EQ(h.frames.size(), 1u);
}

TEST(LiveCycle, BytesAlreadyWaitingGiveOneBlinkThenRestore) {
    Harness h;
    h.Tick();
    h.RunTo(7990);
    h.Arrive({1, 2, 3, 4, 5});
    h.RunTo(9000);
    EXPECT_EQ(h.log, (std::vector<std::string>{"8000 nodata", "8000 hidden", "8200 shown",
                                               "8200 restored"}));
}

TEST(LiveCycle, FourthWaitThatSucceedsIsUsed) {
    Harness h;
    h.Tick();
    h.RunTo(7000);
    EXPECT_EQ(h.cycle.shortWaits(), 3);
    h.Arrive(Join(kFrame500, kNextStart));
    EXPECT_EQ(h.log, (std::vector<std::string>{"7000 frame"}));
    h.RunTo(20000);
    EXPECT_EQ(h.log.size(), 1u);  // nothing armed any more: no "No COM"
}

TEST(LiveCycle, AnnouncementIsHandedOnAndEndsTheCycle) {
    Harness h;
    h.Tick();
    h.Arrive(
        {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x02, 0x00, 0x05, 0x60});
    ASSERT_EQ(h.announcements.size(), 1u);
    EXPECT_EQ(h.announcements[0].setCount, 2);
    EXPECT_EQ(h.announcements[0].endAddress, 1376u);
    EXPECT_TRUE(h.frames.empty());
    EXPECT_EQ(h.cycle.state(), LiveCycle::State::Idle);
    EXPECT_FALSE(h.deadline);
}

TEST(LiveCycle, EarlyDeadlineAndStrayEventsChangeNothing) {
    Harness h;
    h.Tick();
    h.Apply(h.cycle.OnDeadline(1999, 0));  // a timer that came early
    EXPECT_EQ(h.cycle.shortWaits(), 0);
    EXPECT_EQ(h.deadline, 2000);
    Harness idle;
    idle.Apply(idle.cycle.OnBytesWaiting(0, 20));
    idle.Apply(idle.cycle.OnDeadline(5000, 20));
    idle.Apply(idle.cycle.OnBurst(5000, kFrame500));
    EXPECT_TRUE(idle.frames.empty());
    EXPECT_TRUE(idle.discardTimes.empty());
}

TEST(LiveCycle, AbandonDropsAReceiveStepButKeepsNoCom) {
    Harness h;
    h.Tick();
    h.RunTo(500);
    h.Apply(h.cycle.Abandon());
    EXPECT_EQ(h.cycle.state(), LiveCycle::State::Idle);
    EXPECT_FALSE(h.deadline);

    Harness silent;
    silent.Tick();
    silent.RunTo(8100);
    silent.Apply(silent.cycle.Abandon());
    EXPECT_EQ(silent.cycle.state(), LiveCycle::State::NoData);
    silent.Arrive({0x00});
    silent.RunTo(8200);
    EXPECT_EQ(silent.log.back(), "8200 restored");
}

TEST(LiveCycle, ShorterWaitsFromTheTiming) {
    Harness h(CycleTiming{300, 4, 200, 200});
    h.Tick();
    h.RunTo(1200);
    EXPECT_EQ(h.log, (std::vector<std::string>{"1200 nodata", "1200 hidden"}));
}

// The meter announces once, directly after a frame, and then waits for the
// first pacing byte: wherever the announcement lands against the cycle
// (behind the frame in one burst, after the burst's second frame, in the
// bytes a discard drops, in an out-of-step burst), it is handed on whole.
const Bytes kAnnouncement = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55,
                             0xAA, 0x55, 0xAA, 0x04, 0x00, 0x05, 0x60};

struct Delivery {
    std::int64_t atMs;
    Bytes bytes;
};

// Runs the 150 ms timer from 0 and hands over the deliveries at their times,
// firing deadlines and ticks in time order.
void Play(Harness& h, const std::vector<Delivery>& deliveries, std::int64_t untilMs) {
    std::int64_t nextTick = 0;
    std::size_t next = 0;
    for (;;) {
        std::int64_t t = untilMs + 1;
        if (h.deadline) t = std::min(t, *h.deadline);
        t = std::min(t, nextTick);
        if (next < deliveries.size()) t = std::min(t, deliveries[next].atMs);
        if (t > untilMs) break;
        h.now = std::max(h.now, t);
        if (h.deadline && *h.deadline <= t) {
            h.Apply(h.cycle.OnDeadline(h.now, h.buffer.size()));
        } else if (next < deliveries.size() && deliveries[next].atMs <= t) {
            h.Arrive(deliveries[next++].bytes);
        } else {
            h.Tick();
            nextTick += 150;
        }
    }
}

// A meter at `rateHz` whose frames start at `phaseMs`; after frame
// `announceAfter` (0-based) it sends the announcement and falls silent. At the
// line's pace every byte is handed over on its own (0.35 ms apart, rounded to
// whole ms), else a frame and the announcement come in one piece.
std::vector<Delivery> AnnouncingMeter(std::int64_t phaseMs, int rateHz, int announceAfter,
                                      bool linePace) {
    std::vector<Delivery> out;
    const std::int64_t period = 1000 / rateHz;
    for (int i = 0; i <= announceAfter; ++i) {
        Bytes bytes = kFrame500;
        if (i == announceAfter) bytes = Join(bytes, kAnnouncement);
        const std::int64_t start = phaseMs + i * period;
        if (!linePace) {
            out.push_back({start, bytes});
            continue;
        }
        for (std::size_t b = 0; b < bytes.size(); ++b)
            out.push_back({start + static_cast<std::int64_t>(b * 10 / 28), {bytes[b]}});
    }
    return out;
}

TEST(LiveCycle, AnAnnouncementRightAfterAFrameIsHandedOnAtEveryPhase) {
    int phases = 0;
    std::vector<std::string> missed;
    for (bool linePace : {false, true}) {
        for (int rateHz : {2, 5, 10}) {
            for (int announceAfter : {2, 3}) {
                for (std::int64_t phase = 0; phase < 500; phase += 7) {
                    Harness h;
                    Play(h, AnnouncingMeter(phase, rateHz, announceAfter, linePace), 20000);
                    ++phases;
                    const bool whole = h.announcements.size() == 1 &&
                                       h.announcements[0].setCount == 4 &&
                                       h.announcements[0].endAddress == 1376u;
                    if (!whole) {
                        missed.push_back(std::to_string(phase) + " ms, " + std::to_string(rateHz) +
                                         " Hz, after frame " + std::to_string(announceAfter) +
                                         (linePace ? ", line pace" : ""));
                    }
                }
            }
        }
    }
    EXPECT_EQ(phases, 2 * 3 * 2 * 72);
    EXPECT_TRUE(missed.empty()) << missed.size() << " of " << phases
                                << " announcements missed, the first: " << missed.front();
}

TEST(LiveCycle, WhereTheAnnouncementLandsAgainstTheCycle) {
    const Bytes ann = kAnnouncement;
    const std::span<const std::uint8_t> a(ann);
    const Bytes annHead(a.begin(), a.begin() + 6), annTail(a.begin() + 6, a.end());
    const Bytes frameTail(kFrame500.begin() + 4, kFrame500.end());
    struct Case {
        const char* name;
        std::vector<Delivery> deliveries;  // the first cycle starts at 0
        std::size_t frames;
    };
    const Case cases[] = {
        {"behind the burst's frame", {{100, kFrame500}, {102, annHead}, {104, annTail}}, 1},
        {"after the burst's second frame, in the same read",
         {{100, kFrame500}, {600, Join(kFrame500, ann)}},
         1},
        {"after the burst's second frame, dropped by the next discard",
         {{100, kFrame500}, {590, kFrame500}, {595, ann}},
         1},
        {"split by the next discard",
         {{100, kFrame500}, {600, Join(kFrame500, annHead)}, {760, annTail}},
         1},
        {"in an out-of-step burst", {{100, Join(frameTail, ann)}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        Play(h, c.deliveries, 5000);
        EXPECT_EQ(h.announcements.size(), 1u);
        if (h.announcements.size() == 1) {
            EXPECT_EQ(h.announcements[0].setCount, 4);
        }
        EXPECT_EQ(h.frames.size(), c.frames);
        EXPECT_EQ(h.cycle.KeptBytes(), 0u);
    }
}

// Frames go on exactly as before: bytes that only look like the pattern's
// start are kept for one wait at most, and frames resume.
TEST(LiveCycle, BytesThatOnlyBeginLikeAnAnnouncementCostAtMostOneBurst) {
    Harness h;
    std::vector<Delivery> deliveries;
    // A frame, then AA after its end mark that turns out to be noise.
    deliveries.push_back({100, kFrame500});
    deliveries.push_back({600, Join(kFrame500, Bytes{0xAA})});
    deliveries.push_back({602, Bytes{0x13, 0x37}});
    for (int i = 0; i < 10; ++i) deliveries.push_back({1100 + i * 500, kFrame500});
    Play(h, deliveries, 7000);
    EXPECT_TRUE(h.announcements.empty());
    EXPECT_GE(h.frames.size(), 5u);
    EXPECT_EQ(h.cycle.KeptBytes(), 0u);
    // A pattern start that never completes is given up with the wait.
    Harness g;
    Play(g, {{100, kFrame500}, {600, Join(kFrame500, Bytes{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55})}},
         6000);
    EXPECT_EQ(g.cycle.KeptBytes(), 0u);
    EXPECT_TRUE(g.announcements.empty());
}

}  // namespace
