/*
 * Runs a job by calling its step function once per tick of a zero-interval timer until the step
 * returns false. Progress is called at Start() and afterwards at most every kProgressIntervalMs.
 * End() stops the timer and emits finished(), true when the step reported done and false on
 * Cancel().
 */
#include "session/stepped_job.h"

namespace airv::session {

SteppedJob::SteppedJob(std::function<bool()> step, std::function<void()> progress, QObject* parent)
    : QObject(parent), step_(std::move(step)), progress_(std::move(progress)) {
    stepTimer_.setInterval(0);
    connect(&stepTimer_, &QTimer::timeout, this, &SteppedJob::RunStep);
}

SteppedJob::~SteppedJob() {
    // Stops the timer without emitting finished(), so a job destroyed while running reports
    // nothing.
    stepTimer_.stop();
}

void SteppedJob::CancelWith(QObject* window) {
    if (window != nullptr) connect(window, &QObject::destroyed, this, &SteppedJob::Cancel);
}

void SteppedJob::Start() {
    if (running_) return;
    running_ = true;
    if (progress_) progress_();
    sinceProgress_.start();
    stepTimer_.start();
}

void SteppedJob::Cancel() {
    if (running_) End(false);
}

void SteppedJob::RunToEnd() {
    // RunToEnd can begin a job that was never started, and then skips the first progress call that
    // Start() makes.
    if (!running_) {
        running_ = true;
        sinceProgress_.start();
    }
    while (running_) RunStep();
}

void SteppedJob::RunStep() {
    if (!running_) return;
    if (!step_()) {
        End(true);
        return;
    }
    if (progress_ && sinceProgress_.elapsed() >= kProgressIntervalMs) {
        sinceProgress_.restart();
        progress_();
    }
}

void SteppedJob::End(bool completed) {
    running_ = false;
    stepTimer_.stop();
    emit finished(completed);
}

}  // namespace airv::session
