#pragma once
// A window's caption while a long job works through records (loading a data
// file, printing or saving a grid, listing a logger set, filling a plot):
// "n Records Completed" at a human rate, then a caption of the window's own
// again. The one home of that text and its pace; the jobs are SteppedJobs,
// or for a plot one pass that reports as it goes.
#include <QString>
#include <functional>

#include "link/monotonic_clock.h"
#include "session/stepped_job.h"

namespace airv::session {

class CaptionProgress {
  public:
    using SetCaption = std::function<void(const QString&)>;
    // Paced updates come at most this often, as a SteppedJob's progress.
    static constexpr int kIntervalMs = SteppedJob::kProgressIntervalMs;

    // `setCaption` sets the window's caption (empty: nothing is shown).
    // `clock` (optional, outlives this) paces ShowPaced; tests pass a fake.
    explicit CaptionProgress(SetCaption setCaption, const link::MonotonicClock* clock = nullptr);
    CaptionProgress(const CaptionProgress&) = delete;
    CaptionProgress& operator=(const CaptionProgress&) = delete;

    // "n Records Completed" in the chosen language.
    static QString Text(qint64 records);

    // Shows `records` now.
    void Show(qint64 records);
    // Shows `records` the first time, then only once kIntervalMs have passed
    // since the last shown.
    void ShowPaced(qint64 records);
    // The job is over: the window gets `caption` (its own) back.
    void End(const QString& caption);

  private:
    SetCaption setCaption_;
    link::SteadyClock steadyClock_;
    const link::MonotonicClock& clock_;
    qint64 shownAtMs_ = 0;
    bool shown_ = false;
};

}  // namespace airv::session
