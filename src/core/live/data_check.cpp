/*
 * A state machine the caller drives with Start, OnBytesWaiting and OnDeadline. Each call returns
 * the actions to take: discard input, arm a deadline, or report the result. A full burst waiting
 * ends the check with success. A deadline that passes without one starts a new attempt until the
 * attempts run out, and then the check ends with failure. Calls made while it is not running
 * return no actions.
 */
#include "live/data_check.h"

#include "meter/protocol.h"

namespace airv::live {

DataCheckActions DataCheck::Start(std::int64_t nowMs) {
    running_ = true;
    attempt_ = 1;
    deadline_ = nowMs + waitMs_;
    DataCheckActions a;
    a.discardInput = true;
    a.deadlineMs = deadline_;
    return a;
}

DataCheckActions DataCheck::Finish(bool ok) {
    running_ = false;
    DataCheckActions a;
    a.discardInput = true;  // what proved the meter alive is not a reading
    a.finished = ok;
    return a;
}

DataCheckActions DataCheck::OnBytesWaiting(std::int64_t /*nowMs*/, std::size_t waiting) {
    if (!running_) return {};
    if (waiting >= meter::kBurstLength) return Finish(true);
    DataCheckActions a;
    a.deadlineMs = deadline_;
    return a;
}

DataCheckActions DataCheck::OnDeadline(std::int64_t nowMs, std::size_t waiting) {
    if (!running_) return {};
    if (waiting >= meter::kBurstLength) return Finish(true);
    DataCheckActions a;
    // A timer call that arrives before the deadline re-arms the same deadline.
    if (nowMs < deadline_) {
        a.deadlineMs = deadline_;
        return a;
    }
    if (attempt_ >= attempts_) return Finish(false);
    ++attempt_;
    deadline_ = nowMs + waitMs_;
    a.discardInput = true;
    a.deadlineMs = deadline_;
    return a;
}

}  // namespace airv::live
