/*
 * Runs the live reading cycle as a state machine: each event method looks at state_, deadline_ and
 * kept_ and returns an Actions value for the caller to carry out. A timer tick starts a receive
 * step that discards input and waits one waitMs for a full burst. OnBurst classifies what was read
 * and then ends the cycle, pauses after an out-of-step burst, or keeps the start of an
 * announcement in kept_ to join with the next bytes. Repeated short waits lead to the blinking
 * no-data state, which ends at the first waiting byte. Arm and Disarm keep deadline_ and the
 * returned deadlineMs equal, so the caller's timer matches the one OnDeadline checks.
 */
#include "live/live_cycle.h"

namespace airv::live {

namespace {
constexpr std::uint8_t kFrameEnd = 0x03;
}  // namespace

// Stores the deadline both here and in the actions, so a later early OnDeadline call compares
// against the same value the caller armed.
Actions LiveCycle::Arm(Actions a, std::int64_t deadlineMs) {
    deadline_ = deadlineMs;
    a.deadlineMs = deadlineMs;
    return a;
}

// Clears both copies; with deadline_ empty, OnDeadline returns at once with nothing armed.
Actions LiveCycle::Disarm(Actions a) {
    deadline_.reset();
    a.deadlineMs.reset();
    return a;
}

// Every receive step starts with a discard so the burst read later starts at fresh bytes; the
// caller passes what was dropped to OnDiscarded, which may keep an announcement start. With
// default timing, nowMs 1000 arms 3000.
Actions LiveCycle::BeginReceive(std::int64_t nowMs) {
    state_ = State::Receiving;
    Actions a;
    a.discardInput = true;
    return Arm(a, nowMs + timing_.waitMs);
}

Actions LiveCycle::OnTimerTick(std::int64_t nowMs) {
    // A tick in any running state, NoData included, only repeats the current deadline; only a
    // fresh cycle resets the short-wait count.
    if (state_ != State::Idle) {
        Actions a;
        a.deadlineMs = deadline_;
        return a;
    }
    shortWaits_ = 0;
    return BeginReceive(nowMs);
}

Actions LiveCycle::OnBytesWaiting(std::int64_t /*nowMs*/, std::size_t waiting) {
    Actions a;
    a.deadlineMs = deadline_;
    // Reads early once the kept bytes and the waiting ones make a whole burst; for example, 3 kept
    // bytes and kBurstLength - 3 waiting bytes already ask for readAll.
    if (state_ == State::Receiving && waiting + kept_.size() >= meter::kBurstLength)
        a.readAll = true;
    // In a no-data wait the bytes are looked at only after each blink pause,
    // so a meter that was already sending still shows one blink.
    return a;
}

Actions LiveCycle::OnDeadline(std::int64_t nowMs, std::size_t waiting) {
    Actions a;
    // An early or stray call re-arms the same deadline and leaves the state alone.
    if (!deadline_ || nowMs < *deadline_) {
        a.deadlineMs = deadline_;
        return a;
    }
    switch (state_) {
        case State::Idle:
            return Disarm(a);
        case State::Receiving:
            // Same test as OnBytesWaiting: the kept start of an announcement counts towards a full
            // burst.
            if (waiting + kept_.size() >= meter::kBurstLength) {
                a.readAll = true;
                return Disarm(a);
            }
            // What was kept did not grow into an announcement.
            kept_.clear();
            ++shortWaits_;
            // With the default of 4, the first three short waits each start another receive step
            // and the fourth enters NoData.
            if (shortWaits_ < timing_.shortWaitsBeforeNoData) return BeginReceive(nowMs);
            // Silent meter: "No COM", blinking until any byte arrives. What
            // the short wait left is looked at after the first blink pause.
            state_ = State::NoData;
            // The label starts hidden, so the first blink hides it; each later NoData deadline
            // toggles it.
            labelVisible_ = false;
            a.noDataStarted = true;
            a.comLabelVisible = labelVisible_;
            return Arm(a, nowMs + timing_.blinkMs);
        case State::Pausing:
            return BeginReceive(nowMs);
        case State::NoData:
            // Waiting bytes are only checked at blink deadlines, which is why OnBytesWaiting asks
            // for nothing in NoData.
            if (waiting > 0) {
                // The bytes that ended the wait are dropped; the next cycle
                // resynchronises on an idle gap.
                state_ = State::Idle;
                shortWaits_ = 0;
                labelVisible_ = true;
                a.discardInput = true;
                a.comLabelVisible = true;
                a.noDataEnded = true;
                return Disarm(a);
            }
            labelVisible_ = !labelVisible_;
            a.comLabelVisible = labelVisible_;
            return Arm(a, nowMs + timing_.blinkMs);
    }
    return a;
}

Actions LiveCycle::OnBurst(std::int64_t nowMs, std::span<const std::uint8_t> received) {
    Actions a;
    if (state_ != State::Receiving) {
        a.deadlineMs = deadline_;
        return a;
    }
    // kept_ is moved into joined, so the kept start and the new bytes are classified as one burst;
    // kept_ stays empty unless KeepAnnouncement refills it.
    std::vector<std::uint8_t> joined;
    std::span<const std::uint8_t> bytes = received;
    if (!kept_.empty()) {
        joined.swap(kept_);
        joined.insert(joined.end(), received.begin(), received.end());
        bytes = joined;
    }
    // Taken from the byte before these bytes, before lastByte_ moves on to the new last byte.
    const bool followsFrameEnd = lastByte_ == kFrameEnd;
    if (!bytes.empty()) lastByte_ = bytes.back();
    shortWaits_ = 0;
    const meter::Burst burst = meter::ClassifyBurst(bytes);
    switch (burst.kind) {
        case meter::BurstKind::Announcement:
            state_ = State::Idle;
            a.announcement = burst.announcement;
            return Disarm(a);
        case meter::BurstKind::LiveFrame:
            a.frame = burst.live;
            // The bytes after the frame's kLiveFrameLength bytes may hold the start of an
            // announcement.
            if (const auto start =
                    meter::FindAnnouncementStart(bytes, meter::kLiveFrameLength, false))
                return KeepAnnouncement(a, nowMs, bytes, *start);
            state_ = State::Idle;
            return Disarm(a);
        case meter::BurstKind::OutOfStep:
            if (const auto start = meter::FindAnnouncementStart(bytes, 0, followsFrameEnd))
                return KeepAnnouncement(a, nowMs, bytes, *start);
            break;
    }
    // An out-of-step burst with no announcement start pauses for outOfStepPauseMs; the Pausing
    // deadline then starts a new receive step.
    state_ = State::Pausing;
    return Arm(a, nowMs + timing_.outOfStepPauseMs);
}

Actions LiveCycle::OnDiscarded(std::int64_t nowMs, std::span<const std::uint8_t> dropped,
                               Actions pending) {
    // Cleared so the returned actions do not ask for the discard again; an empty drop returns
    // pending otherwise unchanged.
    pending.discardInput = false;
    if (dropped.empty()) return pending;
    const bool followsFrameEnd = lastByte_ == kFrameEnd;
    lastByte_ = dropped.back();
    const auto start = meter::FindAnnouncementStart(dropped, 0, followsFrameEnd);
    if (!start) return pending;
    return KeepAnnouncement(pending, nowMs, dropped, *start);
}

Actions LiveCycle::KeepAnnouncement(Actions a, std::int64_t nowMs,
                                    std::span<const std::uint8_t> bytes, std::size_t start) {
    // Copies from start to the end; a whole burst is handed on at once, while a shorter start
    // waits one more waitMs for the rest.
    kept_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    shortWaits_ = 0;
    if (kept_.size() >= meter::kBurstLength) {
        a.announcement = meter::ClassifyBurst(kept_).announcement;
        kept_.clear();
        state_ = State::Idle;
        return Disarm(a);
    }
    state_ = State::Receiving;
    return Arm(a, nowMs + timing_.waitMs);
}

Actions LiveCycle::Abandon() {
    Actions a;
    // NoData is kept, because only the next byte may end it and restore the label.
    if (state_ == State::NoData) {
        a.deadlineMs = deadline_;
        return a;
    }
    state_ = State::Idle;
    shortWaits_ = 0;
    kept_.clear();
    return Disarm(a);
}

}  // namespace airv::live
