/*
 * Lays timed records on a running count of days and seconds; Next must be called once per timed
 * record, in the file's order.
 */
#include "summary/timeline.h"

namespace airv::summary {

Timeline::Step Timeline::Next(std::int64_t secondsOfDay) {
    Step step;
    if (!previous_) {
        step.first = true;
    } else if (secondsOfDay >= *previous_) {
        step.seconds = secondsOfDay - *previous_;
    } else if (*previous_ - secondsOfDay > kLongestClockStepBack) {
        ++day_;
        step.seconds = secondsOfDay + kSecondsPerDay - *previous_;
    }
    // Kept even after a small step back, so the next step is measured from the clock as set back.
    previous_ = secondsOfDay;
    elapsed_ += step.seconds;
    step.day = day_;
    return step;
}

}  // namespace airv::summary
