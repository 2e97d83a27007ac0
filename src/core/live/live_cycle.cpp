#include "live/live_cycle.h"

namespace airv::live {

Actions LiveCycle::Arm(Actions a, std::int64_t deadlineMs) {
    deadline_ = deadlineMs;
    a.deadlineMs = deadlineMs;
    return a;
}

Actions LiveCycle::Disarm(Actions a) {
    deadline_.reset();
    a.deadlineMs.reset();
    return a;
}

Actions LiveCycle::BeginReceive(std::int64_t nowMs) {
    state_ = State::Receiving;
    Actions a;
    a.discardInput = true;
    return Arm(a, nowMs + timing_.waitMs);
}

Actions LiveCycle::OnTimerTick(std::int64_t nowMs) {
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
    if (state_ == State::Receiving && waiting >= meter::kBurstLength) a.readAll = true;
    // In a no-data wait the bytes are looked at only after each blink pause,
    // so a meter that was already sending still shows one blink.
    return a;
}

Actions LiveCycle::OnDeadline(std::int64_t nowMs, std::size_t waiting) {
    Actions a;
    if (!deadline_ || nowMs < *deadline_) {
        a.deadlineMs = deadline_;
        return a;
    }
    switch (state_) {
        case State::Idle:
            return Disarm(a);
        case State::Receiving:
            if (waiting >= meter::kBurstLength) {
                a.readAll = true;
                return Disarm(a);
            }
            ++shortWaits_;
            if (shortWaits_ < timing_.shortWaitsBeforeNoData) return BeginReceive(nowMs);
            // Silent meter: "No COM", blinking until any byte arrives. What
            // the short wait left is looked at after the first blink pause.
            state_ = State::NoData;
            labelVisible_ = false;
            a.noDataStarted = true;
            a.comLabelVisible = labelVisible_;
            return Arm(a, nowMs + timing_.blinkMs);
        case State::Pausing:
            return BeginReceive(nowMs);
        case State::NoData:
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

Actions LiveCycle::OnBurst(std::int64_t nowMs, std::span<const std::uint8_t> bytes) {
    Actions a;
    if (state_ != State::Receiving) {
        a.deadlineMs = deadline_;
        return a;
    }
    shortWaits_ = 0;
    const meter::Burst burst = meter::ClassifyBurst(bytes);
    switch (burst.kind) {
        case meter::BurstKind::Announcement:
            state_ = State::Idle;
            a.announcement = burst.announcement;
            return Disarm(a);
        case meter::BurstKind::LiveFrame:
            state_ = State::Idle;
            a.frame = burst.live;
            return Disarm(a);
        case meter::BurstKind::OutOfStep:
            break;
    }
    state_ = State::Pausing;
    return Arm(a, nowMs + timing_.outOfStepPauseMs);
}

Actions LiveCycle::Abandon() {
    Actions a;
    if (state_ == State::NoData) {
        a.deadlineMs = deadline_;
        return a;
    }
    state_ = State::Idle;
    shortWaits_ = 0;
    return Disarm(a);
}

}  // namespace airv::live
