#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "logger/set_stores.h"
#include "logger/transfer.h"
#include "meter/protocol.h"

namespace airv::logger {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct TestSet {
    std::uint16_t records;
    std::uint8_t h = 0x09, m = 0x30, s = 0x05;
    std::uint16_t interval = 5;
};

Bytes Header(const TestSet& set) {
    return {static_cast<std::uint8_t>(set.records >> 8),
            static_cast<std::uint8_t>(set.records & 0xFF),
            0x00,
            set.h,
            set.m,
            set.s,
            static_cast<std::uint8_t>(set.interval >> 8),
            static_cast<std::uint8_t>(set.interval & 0xFF)};
}

// Record bytes whose values tell the set and the byte position apart.
Bytes RecordBytes(int set, std::uint16_t records) {
    Bytes out(static_cast<std::size_t>(records) * 8);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(set * 31 + i * 7);
    return out;
}

meter::Announcement Announce(const std::vector<TestSet>& sets) {
    std::uint32_t bytes = 0;
    for (const TestSet& s : sets) bytes += 8 + s.records * 8u;
    return {static_cast<std::uint8_t>(sets.size()), 1280 + bytes};
}

// A meter answering each pacing byte with the next piece: header, blocks of
// 256, the rest; nothing after the last set. Pieces can be cut into chunks.
class FakeMeter {
  public:
    explicit FakeMeter(std::vector<TestSet> sets) : sets_(std::move(sets)) {
        for (std::size_t i = 0; i < sets_.size(); ++i) {
            pieces_.push_back(Header(sets_[i]));
            const Bytes records = RecordBytes(static_cast<int>(i) + 1, sets_[i].records);
            for (std::size_t at = 0; at < records.size(); at += 256)
                pieces_.emplace_back(records.begin() + static_cast<std::ptrdiff_t>(at),
                                     records.begin() + static_cast<std::ptrdiff_t>(
                                                           std::min(at + 256, records.size())));
        }
    }
    // The next piece, or nothing once all were sent.
    Bytes Pace() {
        ++pacing_;
        if (pieces_.empty()) return {};
        Bytes piece = pieces_.front();
        pieces_.pop_front();
        return piece;
    }
    int pacing() const { return pacing_; }

  private:
    std::vector<TestSet> sets_;
    std::deque<Bytes> pieces_;
    int pacing_ = 0;
};

// Runs a whole transfer, delivering each piece in chunks of `chunk` bytes
// (0: whole) and letting the header pause pass before the header is read.
struct TransferRun {
    SetStores stores;
    std::vector<int> rows;
    std::vector<int> progress;
    std::optional<TransferSummary> summary;
    int pacing = 0;
    int discards = 0;
};

TransferRun RunTransfer(const std::vector<TestSet>& sets, std::size_t chunk = 0,
                        Bytes surplus = {}) {
    TransferRun run;
    FakeMeter meter(sets);
    LoggerTransfer transfer(run.stores);
    std::int64_t now = 1000;
    std::deque<TransferActions> pending;
    pending.push_back(transfer.Start(Announce(sets), now));
    int guard = 0;
    while (!pending.empty() && ++guard < 100000) {
        TransferActions a = pending.front();
        pending.pop_front();
        if (a.discardInput) ++run.discards;
        if (a.progress) run.progress.push_back(*a.progress);
        if (a.setRow) run.rows.push_back(*a.setRow);
        if (a.finished) run.summary = a.finished;
        if (a.sendPacing) {
            const Bytes piece = meter.Pace();
            const std::size_t step = chunk == 0 ? std::max<std::size_t>(piece.size(), 1) : chunk;
            for (std::size_t at = 0; at < piece.size(); at += step) {
                now += 1;
                Bytes read(
                    piece.begin() + static_cast<std::ptrdiff_t>(at),
                    piece.begin() + static_cast<std::ptrdiff_t>(std::min(at + step, piece.size())));
                // The meter's extra bytes come with the piece's last read.
                if (at + step >= piece.size())
                    read.insert(read.end(), surplus.begin(), surplus.end());
                pending.push_back(transfer.OnBytes(now, read));
            }
        }
        if (pending.empty() && a.deadlineMs) {
            now = std::max(now, *a.deadlineMs);
            pending.push_back(transfer.OnDeadline(now));
        }
    }
    run.pacing = meter.pacing();
    return run;
}

TEST(LoggerTransferTest, PacingBytesOfTheEdgeCases) {
    struct Case {
        const char* name;
        std::vector<TestSet> sets;
        int pacing;
    };
    std::vector<TestSet> full = {{16190}, {0}};
    const Case cases[] = {
        {"40 and 32 records", {{40}, {32}}, 6},  // 1+1+1, 1+1, final
        {"no records", {{0}}, 2},                // header, final
        {"31 records: one rest of 248", {{31}}, 3},
        {"exactly one block", {{32}}, 3},
        {"full memory", full, 1 + 505 + 1 + 1 + 1},  // 16190*8 = 505 blocks + 240
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{100}}) {
            SCOPED_TRACE(chunk);
            const TransferRun run = RunTransfer(c.sets, chunk);
            EXPECT_EQ(run.pacing, c.pacing);
            ASSERT_TRUE(run.summary);
            EXPECT_EQ(run.summary->end, TransferEnd::Complete);
            EXPECT_EQ(run.summary->completeSets, static_cast<int>(c.sets.size()));
            ASSERT_EQ(run.rows.size(), c.sets.size());
            for (std::size_t i = 0; i < c.sets.size(); ++i) {
                const int set = static_cast<int>(i) + 1;
                EXPECT_EQ(run.rows[i], set);
                const Bytes header = Header(c.sets[i]);
                Bytes expected = header;
                const Bytes records = RecordBytes(set, c.sets[i].records);
                expected.insert(expected.end(), records.begin(), records.end());
                EXPECT_EQ(run.stores.SetData[static_cast<std::size_t>(set)], expected);
                EXPECT_EQ(run.stores.SetRecords[static_cast<std::size_t>(set)], c.sets[i].records);
                EXPECT_TRUE(run.stores.SetComplete[static_cast<std::size_t>(set)]);
            }
            if (chunk == 0) break;  // the big case once is enough
        }
    }
}

TEST(LoggerTransferTest, NoSetsMeansNothingSentAndNoWindow) {
    SetStores stores;
    LoggerTransfer transfer(stores);
    const TransferActions a = transfer.Start({0, 0x000560}, 0);
    EXPECT_FALSE(a.sendPacing);
    EXPECT_FALSE(a.discardInput);
    EXPECT_FALSE(a.deadlineMs);
    EXPECT_FALSE(a.finished);
    EXPECT_FALSE(transfer.Running());
}

TEST(LoggerTransferTest, HeaderFieldsGoToTheStores) {
    const TransferRun run =
        RunTransfer({{3, 0x09, 0x30, 0x05, 600}, {1, 0x23, 0x5A, 0x00, 0x1234}});
    EXPECT_EQ(run.stores.SetStartTime[1], "09:30:05");
    EXPECT_EQ(run.stores.SetInterval[1], 600);
    EXPECT_EQ(run.stores.SetRecords[1], 3);
    // A damaged BCD byte shows as its two hexadecimal digits.
    EXPECT_EQ(run.stores.SetStartTime[2], "23:5A:00");
    EXPECT_EQ(run.stores.SetInterval[2], 0x1234);
}

TEST(LoggerTransferTest, ProgressStaysWithinBoundsAndEndsAtTheAnnouncedShare) {
    const TransferRun run = RunTransfer({{40}, {32}}, 16);
    ASSERT_FALSE(run.progress.empty());
    EXPECT_EQ(run.progress.front(), 0);
    EXPECT_EQ(run.progress.back(), 100);
    for (std::size_t i = 1; i < run.progress.size(); ++i) {
        EXPECT_GT(run.progress[i], run.progress[i - 1]);  // only changes are shown
        EXPECT_LE(run.progress[i], 100);
    }
}

TEST(LoggerTransferTest, ProgressAndGaugeBounds) {
    struct Case {
        std::int64_t received, expected;
        std::optional<int> percent;
    };
    const Case progress[] = {
        {0, 320, 0},           {160, 320, 50},         {320, 320, 100}, {400, 320, 100},
        {10, 0, std::nullopt}, {10, -8, std::nullopt}, {1, 3, 33},
    };
    for (const Case& c : progress) {
        SCOPED_TRACE(c.received);
        EXPECT_EQ(ProgressPercent(c.received, c.expected), c.percent);
    }
    struct Gauge {
        std::uint8_t n;
        std::uint32_t m;
        int gauge;
    };
    const Gauge gauges[] = {
        {2, 1376, 0},           // 96 / 129536 is below one percent
        {2, 1280 + 64768, 50},  // half
        {99, 1376, 100},        // 99 sets: full whatever M says
        {150, 0, 100},
        {5, 1280 + 129536, 100},  // the whole area
        {5, 0xFFFFFF, 100},       // beyond the area: held at 100
        {5, 0, 0},                // below the start: held at 0
    };
    for (const Gauge& g : gauges) {
        SCOPED_TRACE(g.m);
        EXPECT_EQ(MemoryGauge({g.n, g.m}), g.gauge);
    }
}

// A header that comes late or in parts still lands whole: the machine waits
// after the 0.2 s pause until all 8 bytes are there, and the sets after it
// stay aligned.
TEST(LoggerTransferTest, LateOrSplitHeaderIsAwaitedAfterThePause) {
    struct Case {
        const char* name;
        std::int64_t firstAtMs;  // after the pacing byte
        std::size_t firstBytes;
        std::int64_t restAtMs;
    };
    const Case cases[] = {
        {"late", 350, 8, 350},
        {"in two parts", 100, 3, 900},
        {"first part after the pause", 250, 5, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetStores stores;
        LoggerTransfer transfer(stores);
        const std::vector<TestSet> sets = {{2, 0x10, 0x20, 0x30, 7}, {1}};
        TransferActions a = transfer.Start(Announce(sets), 0);
        ASSERT_TRUE(a.sendPacing);
        ASSERT_EQ(a.deadlineMs, 200);
        const Bytes header = Header(sets[0]);
        const std::span<const std::uint8_t> h(header);
        if (c.firstAtMs < 200) {
            a = transfer.OnBytes(c.firstAtMs, h.first(c.firstBytes));
            EXPECT_FALSE(a.sendPacing);
        }
        a = transfer.OnDeadline(200);
        EXPECT_FALSE(a.sendPacing) << "the header is not complete yet";
        ASSERT_TRUE(a.deadlineMs);
        if (c.firstAtMs >= 200) {
            a = transfer.OnBytes(c.firstAtMs, h.first(c.firstBytes));
            if (c.firstBytes < 8) {
                EXPECT_FALSE(a.sendPacing);
            }
        }
        if (c.firstBytes < 8) a = transfer.OnBytes(c.restAtMs, h.subspan(c.firstBytes));
        EXPECT_TRUE(a.sendPacing) << "the records are asked for once the header is whole";
        EXPECT_EQ(stores.SetRecords[1], 2);
        EXPECT_EQ(stores.SetStartTime[1], "10:20:30");
        EXPECT_EQ(stores.SetInterval[1], 7);
        const Bytes records = RecordBytes(1, 2);
        a = transfer.OnBytes(c.restAtMs + 10, records);
        ASSERT_TRUE(a.setRow);
        EXPECT_EQ(*a.setRow, 1);
        EXPECT_TRUE(a.sendPacing) << "the second set's header";
    }
}

// More bytes than a piece needs (in one read, or a meter that sends a few
// too many) must neither hang the transfer nor shift the next piece.
TEST(LoggerTransferTest, SurplusBytesAreNotTakenIntoTheNextPiece) {
    for (std::size_t chunk : {std::size_t{0}, std::size_t{7}}) {
        SCOPED_TRACE(chunk);
        const TransferRun run = RunTransfer({{40}, {32}}, chunk, Bytes{0xEE, 0xEE, 0xEE});
        ASSERT_TRUE(run.summary);
        EXPECT_EQ(run.summary->end, TransferEnd::Complete);
        EXPECT_EQ(run.pacing, 6);
        Bytes expected = Header({32});
        const Bytes records = RecordBytes(2, 32);
        expected.insert(expected.end(), records.begin(), records.end());
        EXPECT_EQ(run.stores.SetData[2], expected);
        // Each pacing byte goes out on an emptied input.
        EXPECT_EQ(run.discards, 6);
    }
}

TEST(LoggerTransferTest, SilenceEndsTheTransferKeepingCompleteSets) {
    struct Case {
        const char* name;
        std::size_t bytesOfSet2;  // of header + records of set 2 (40 records)
        bool headerKnown;
        std::uint32_t recordsKept;
    };
    const Case cases[] = {
        {"in the header", 5, false, 0},
        {"in the first block", 8 + 100, true, 12},
        {"in the rest", 8 + 256 + 30, true, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetStores stores;
        LoggerTransfer transfer(stores);
        const std::vector<TestSet> sets = {{3}, {40}, {1}};
        std::int64_t now = 0;
        TransferActions a = transfer.Start(Announce(sets), now);
        // Set 1 whole.
        a = transfer.OnBytes(now += 10, Header(sets[0]));
        a = transfer.OnDeadline(now = 200);
        a = transfer.OnBytes(now += 10, RecordBytes(1, 3));
        ASSERT_EQ(a.setRow, 1);
        // Set 2 up to the cut, one piece per pacing byte.
        Bytes stream = Header(sets[1]);
        const Bytes records = RecordBytes(2, 40);
        stream.insert(stream.end(), records.begin(), records.end());
        std::size_t at = 0;
        std::int64_t lastByteMs = now;
        const std::size_t pieceEnds[] = {8, 8 + 256, 8 + 320};
        for (std::size_t end : pieceEnds) {
            const std::size_t upto = std::min(end, c.bytesOfSet2);
            if (upto > at) {
                a = transfer.OnBytes(now += 10,
                                     std::span<const std::uint8_t>(stream).subspan(at, upto - at));
                lastByteMs = now;
                at = upto;
            }
            if (end == 8) a = transfer.OnDeadline(now = std::max<std::int64_t>(now, 420));
            if (at < end) break;
        }
        ASSERT_TRUE(transfer.Running());
        ASSERT_TRUE(a.deadlineMs);
        // Ten seconds after the last byte, not after the last event.
        EXPECT_EQ(*a.deadlineMs, lastByteMs + 10000);
        // Early wake-ups re-arm; the silence of 10 s ends it.
        a = transfer.OnDeadline(lastByteMs + 9999);
        EXPECT_FALSE(a.finished);
        EXPECT_EQ(a.deadlineMs, lastByteMs + 10000);
        a = transfer.OnDeadline(lastByteMs + 10000);
        ASSERT_TRUE(a.finished);
        EXPECT_FALSE(a.sendPacing);
        EXPECT_FALSE(a.deadlineMs);
        const TransferSummary& s = *a.finished;
        EXPECT_EQ(s.end, TransferEnd::Stalled);
        EXPECT_EQ(s.setCount, 3);
        EXPECT_EQ(s.completeSets, 1);
        EXPECT_EQ(s.records, 3u);
        EXPECT_EQ(s.interruptedSet, 2);
        EXPECT_EQ(s.interruptedHeader, c.headerKnown);
        EXPECT_EQ(s.interruptedRecords, c.recordsKept);
        EXPECT_TRUE(stores.SetComplete[1]);
        EXPECT_FALSE(stores.SetComplete[2]);
        EXPECT_EQ(stores.CompleteRecords(2), c.recordsKept);
        EXPECT_FALSE(transfer.Running());
        // Late bytes after the end change nothing.
        a = transfer.OnBytes(now + 20000, records);
        EXPECT_FALSE(a.sendPacing || a.setRow || a.finished);
    }
}

TEST(LoggerTransferTest, LostLinkEndsTheTransferLikeSilence) {
    SetStores stores;
    LoggerTransfer transfer(stores);
    const std::vector<TestSet> sets = {{1}, {40}};
    transfer.Start(Announce(sets), 0);
    transfer.OnBytes(10, Header(sets[0]));
    transfer.OnDeadline(200);
    transfer.OnBytes(210, RecordBytes(1, 1));
    const TransferActions a = transfer.OnLinkLost(300);
    ASSERT_TRUE(a.finished);
    EXPECT_EQ(a.finished->end, TransferEnd::LinkLost);
    EXPECT_EQ(a.finished->completeSets, 1);
    EXPECT_EQ(a.finished->interruptedSet, 2);
    EXPECT_FALSE(a.sendPacing);
}

TEST(LoggerTransferTest, BytesOnlyCountAfterTheirPacingByte) {
    // Bytes that arrive while no piece is open (before Start, after the end)
    // are not stored.
    SetStores stores;
    LoggerTransfer transfer(stores);
    const Bytes noise(20, 0x55);
    EXPECT_FALSE(transfer.OnBytes(0, noise).sendPacing);
    EXPECT_TRUE(stores.SetData[1].empty());
}

}  // namespace
}  // namespace airv::logger
