#pragma once
// The logger download as a state machine. It never touches the port or a
// clock: the caller feeds it what arrived and a monotonic time in
// milliseconds, and carries out the returned actions in this order: discard
// input, send the pacing byte, show the outputs, arm the deadline.
//
// The exchange: for each set one pacing byte for the 8-byte header (read
// after a 0.2 s pause), one per full block of 256 record bytes, one for the
// rest; one more after the last set. Each piece takes exactly the bytes it
// needs, however they are split across reads; bytes beyond that are dropped.
// A meter that sends nothing for 10 s ends the transfer: complete sets are
// kept, the set that was arriving is left marked incomplete.
#include <cstdint>
#include <optional>
#include <span>

#include "logger/set_stores.h"
#include "meter/protocol.h"

namespace airv::logger {

struct TransferTiming {
    std::int64_t headerPauseMs = 200;  // between the header's pacing byte and its read
    std::int64_t stallMs = 10000;      // silence that ends a transfer
};

enum class TransferEnd {
    Complete,  // every set arrived and the final pacing byte was sent
    Stalled,   // the meter fell silent
    LinkLost,  // the port went away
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
    enum class State { Idle, HeaderPause, HeaderWait, Block, Rest, Done };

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

    State state() const { return state_; }
    bool Running() const { return state_ != State::Idle && state_ != State::Done; }
    int CurrentSet() const { return set_; }
    std::int64_t ReceivedRecordBytes() const { return total_; }
    std::int64_t ExpectedRecordBytes() const { return expected_; }

  private:
    TransferActions HeaderArrived(std::int64_t nowMs);
    // Sends the pacing byte of the next piece of the current set, or closes
    // the set and moves to the next one.
    void NextPiece(TransferActions& a, std::int64_t nowMs);
    void BeginSet(TransferActions& a, std::int64_t nowMs);
    void Pace(TransferActions& a, std::int64_t nowMs);
    void Finish(TransferActions& a, TransferEnd end);
    void Progress(TransferActions& a);
    std::int64_t StallDeadline() const { return lastActivityMs_ + timing_.stallMs; }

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
    std::int64_t pauseUntilMs_ = 0;
    std::int64_t lastActivityMs_ = 0;
    std::optional<int> shownProgress_;
    int completeSets_ = 0;
    std::uint64_t records_ = 0;
};

}  // namespace airv::logger
