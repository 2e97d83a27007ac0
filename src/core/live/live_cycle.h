#pragma once
// The live reading cycle as a state machine: one receive step per tick of the
// 150 ms timer, without ever spinning or re-entering. The caller owns the port
// and the clock; it feeds events with a monotonic time in milliseconds and
// carries out the returned actions in this order: discard input (then
// OnDiscarded with the bytes dropped, whose actions replace these), read all
// (then OnBurst), emit the outputs, arm the deadline.
//
// The meter announces a logger transfer once, right after a live frame, and
// then waits. So bytes the cycle drops (the tail of a burst after its frame,
// an out-of-step burst, a discard) are first looked at: from where the
// announcement pattern begins after a frame's end they are kept as the start
// of the next burst. Nothing else about live frames changes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "meter/protocol.h"

namespace airv::live {

struct CycleTiming {
    std::int64_t waitMs = 2000;           // one wait for a full burst
    int shortWaitsBeforeNoData = 4;       // the fourth short wait gives up
    std::int64_t outOfStepPauseMs = 200;  // pause before collecting again
    std::int64_t blinkMs = 200;           // "No COM" blink half period
};

struct Actions {
    // Port work, in this order.
    bool discardInput = false;
    bool readAll = false;  // then hand the bytes to OnBurst

    // Outputs of this event (at most one group is set).
    std::optional<meter::RawReading> frame;
    std::optional<meter::Announcement> announcement;
    bool noDataStarted = false;
    std::optional<bool> comLabelVisible;  // the blink, or the restore at the end
    bool noDataEnded = false;

    // When to call OnDeadline next; nullopt means no deadline is pending.
    std::optional<std::int64_t> deadlineMs;
};

class LiveCycle {
  public:
    enum class State { Idle, Receiving, Pausing, NoData };

    explicit LiveCycle(CycleTiming timing = {}) : timing_(timing) {}

    // A tick of the cycle timer. Starts a cycle when none runs; a tick that
    // falls due while a cycle is still running is ignored.
    Actions OnTimerTick(std::int64_t nowMs);
    // The port reports `waiting` bytes in its receive buffer.
    Actions OnBytesWaiting(std::int64_t nowMs, std::size_t waiting);
    // The armed deadline has come (an early call is harmless: it re-arms).
    Actions OnDeadline(std::int64_t nowMs, std::size_t waiting);
    // What ReadAll returned after an action asked for it.
    Actions OnBurst(std::int64_t nowMs, std::span<const std::uint8_t> bytes);
    // What a discard dropped, with the actions that asked for it; returns
    // them with the discard done (and an announcement kept, if one began).
    Actions OnDiscarded(std::int64_t nowMs, std::span<const std::uint8_t> dropped, Actions pending);
    // Gives up a running receive step or pause (the timer was stopped). A
    // no-data wait is kept: the meter is still silent and the label must be
    // restored by the next byte.
    Actions Abandon();

    State state() const { return state_; }
    int shortWaits() const { return shortWaits_; }
    // Bytes kept as the start of an announcement, waiting for the rest.
    std::size_t KeptBytes() const { return kept_.size(); }

  private:
    Actions BeginReceive(std::int64_t nowMs);
    // Keeps bytes[start..] as the start of an announcement: hands it on when
    // it is whole, else goes on receiving the rest within one wait.
    Actions KeepAnnouncement(Actions a, std::int64_t nowMs, std::span<const std::uint8_t> bytes,
                             std::size_t start);
    Actions Arm(Actions a, std::int64_t deadlineMs);
    Actions Disarm(Actions a);

    CycleTiming timing_;
    State state_ = State::Idle;
    int shortWaits_ = 0;
    bool labelVisible_ = true;
    std::optional<std::int64_t> deadline_;
    std::vector<std::uint8_t> kept_;
    // The last byte seen: whether the next bytes follow a frame's end mark.
    std::optional<std::uint8_t> lastByte_;
};

}  // namespace airv::live
