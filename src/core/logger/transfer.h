#pragma once
// The logger download as a state machine. It never touches the port or a
// clock: the caller feeds it what arrived and a monotonic time in
// milliseconds, and carries out the returned actions in this order: discard
// input, send the pacing byte, show the outputs, arm the deadline.
//
// The exchange: for each set one pacing byte for the 8-byte header (read
// after a 0.2 s pause), one per full block of 256 record bytes, one for the
// rest; one more after the last set. Each piece takes exactly the bytes it
// needs, however they are split across reads. Bytes beyond that are dropped:
// the next pacing byte goes out only once the line has been quiet for a
// moment, so surplus that trails a piece never becomes the next one.
//
// However it ends, complete sets are kept and the set that was arriving is
// left marked incomplete:
// - a meter that sends nothing for 10 s has stalled;
// - the announcement bounds the transfer: a set header whose records do not
//   fit in the record bytes still announced, or a live frame where a header
//   is due, breaks it off; so do live frames that follow a pause inside a
//   piece (the meter went back to live readings);
// - the user may cancel it.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "logger/set_stores.h"
#include "meter/protocol.h"

namespace airv::logger {

struct TransferTiming {
    std::int64_t headerPauseMs = 200;  // between the header's pacing byte and its read
    std::int64_t stallMs = 10000;      // silence that ends a transfer
    // Quiet line after a piece before the next pacing byte: about 14 byte
    // times at 28,800 baud. Surplus sent right after a piece at the line's
    // pace falls within it, while the 500-odd pieces of a full logger cost
    // under 3 s. An adapter that hands bytes over in coarser steps shows
    // gaps inside the pieces; the quiet time then grows to 1.5 times the
    // usual (median) such gap, at most 50 ms.
    std::int64_t quietMs = 5;
    // A pause inside a piece after which nine bytes that form a live frame
    // mean the meter has gone back to live readings. A piece is sent without
    // pauses; a USB adapter delivers at least every 16 ms.
    std::int64_t resumeGapMs = 100;
};

enum class TransferEnd {
    Complete,   // every set arrived and the final pacing byte was sent
    Stalled,    // the meter fell silent
    LinkLost,   // the port went away
    Broken,     // the meter sent what does not fit its announcement
    Cancelled,  // the user ended it
};

struct TransferSummary {
    TransferEnd end = TransferEnd::Complete;
    int setCount = 0;                       // N announced
    int completeSets = 0;                   // sets received in full
    std::uint64_t records = 0;              // records of the complete sets
    int interruptedSet = 0;                 // the set that was arriving (0: none)
    bool interruptedHeader = false;         // its header had arrived
    std::uint32_t interruptedRecords = 0;   // its whole records received
    std::uint16_t interruptedExpected = 0;  // its R (when the header arrived)
};

struct TransferActions {
    // Port work, in this order.
    bool discardInput = false;
    bool sendPacing = false;  // one byte 0x20

    // Outputs.
    std::optional<int> progress;  // MBar, 0..100; only when it changes
    std::optional<int> setRow;    // set i is stored: add its GridSet row
    std::optional<TransferSummary> finished;

    // When to call OnDeadline next; nullopt: no deadline pending.
    std::optional<std::int64_t> deadlineMs;
};

// MSize: 100 when N >= 99, else the used share of the record area in
// percent; always within 0..100.
int MemoryGauge(const meter::Announcement& announcement);

// MBar for T record bytes of E expected: T / E * 100 held within 0..100;
// nothing when E <= 0.
std::optional<int> ProgressPercent(std::int64_t received, std::int64_t expected);

class LoggerTransfer {
  public:
    // Quiet: a piece is complete; the line must fall quiet before the next
    // pacing byte.
    enum class State { Idle, HeaderPause, HeaderWait, Block, Rest, Quiet, Done };

    explicit LoggerTransfer(SetStores& stores, TransferTiming timing = {});
    // Applies from the next Start().
    void SetTiming(const TransferTiming& timing) { timing_ = timing; }

    // Begins the exchange after an announcement with N > 0 (N = 0 is not a
    // transfer: nothing is sent and the machine stays idle). A machine that
    // has finished may be started again for the next announcement.
    TransferActions Start(const meter::Announcement& announcement, std::int64_t nowMs);
    // Bytes read from the port.
    TransferActions OnBytes(std::int64_t nowMs, std::span<const std::uint8_t> bytes);
    // The armed deadline has come (an early call is harmless: it re-arms).
    TransferActions OnDeadline(std::int64_t nowMs);
    // The port went away: ends the transfer as a stall does.
    TransferActions OnLinkLost(std::int64_t nowMs);
    // The user ends the transfer: as a stall does.
    TransferActions Cancel(std::int64_t nowMs);

    State state() const { return state_; }
    bool Running() const { return state_ != State::Idle && state_ != State::Done; }
    int CurrentSet() const { return set_; }
    std::int64_t ReceivedRecordBytes() const { return total_; }
    std::int64_t ExpectedRecordBytes() const { return expected_; }

  private:
    enum class Piece { Header, Block, Rest };

    // Bytes that came after the current piece was complete.
    void Surplus(TransferActions& a, std::span<const std::uint8_t> bytes);
    // Record bytes of a block or rest.
    void RecordBytes(TransferActions& a, std::span<const std::uint8_t> bytes);
    // The piece is complete: wait for a quiet line, then go on.
    void Quiet(TransferActions& a, Piece piece);
    void PieceDone(TransferActions& a, std::int64_t nowMs);
    void HeaderArrived(TransferActions& a, std::int64_t nowMs);
    // Sends the pacing byte of the next piece of the current set, or closes
    // the set and moves to the next one.
    void NextPiece(TransferActions& a, std::int64_t nowMs);
    void BeginSet(TransferActions& a, std::int64_t nowMs);
    void Pace(TransferActions& a, std::int64_t nowMs);
    // Nine bytes after a pause inside a piece that form a live frame: the
    // meter has gone back to live readings.
    bool LiveFramesAfterPause(std::int64_t nowMs) const;
    void Finish(TransferActions& a, TransferEnd end);
    void Progress(TransferActions& a);
    std::int64_t StallDeadline() const { return lastActivityMs_ + timing_.stallMs; }
    void NoteGap(std::int64_t gapMs);
    std::int64_t QuietMs() const;
    std::int64_t QuietDeadline() const { return lastActivityMs_ + QuietMs(); }
    // The next deadline of a piece that is arriving.
    std::int64_t ReceiveDeadline() const;

    SetStores& stores_;
    TransferTiming timing_;
    State state_ = State::Idle;
    meter::Announcement announcement_;
    std::int64_t expected_ = 0;  // E
    std::int64_t total_ = 0;     // T
    int set_ = 0;                // i
    meter::SetPacing plan_;
    std::uint32_t blocksLeft_ = 0;
    std::uint32_t pieceNeed_ = 0;  // bytes still missing from the current piece
    Piece piece_ = Piece::Header;  // the piece arriving or just complete
    std::int64_t pauseUntilMs_ = 0;
    std::int64_t lastActivityMs_ = 0;  // the last byte, or the last pacing byte
    std::uint32_t surplus_ = 0;        // bytes after the current piece
    bool pieceStarted_ = false;        // a byte of the current piece came
    // How often each gap between two reads inside a piece occurred, in
    // whole milliseconds up to 50: the line's hand-over rhythm.
    std::array<std::uint32_t, 51> gapCounts_{};
    std::uint64_t gaps_ = 0;
    std::int64_t deliveryGapMs_ = 0;  // the median of them
    std::optional<std::uint8_t> firstSurplus_;
    // Set data length where bytes resumed after a pause inside a piece.
    std::optional<std::size_t> resumedAt_;
    std::optional<int> shownProgress_;
    int completeSets_ = 0;
    std::uint64_t records_ = 0;
};

}  // namespace airv::logger
