#pragma once
// A long job (loading a file into a list, printing or saving a grid, a set
// listing) done in steps on a zero-interval timer, so the program keeps
// answering between steps without re-entering the event loop. Progress is
// reported at a human rate, and the job ends when the window it works for goes.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace airv::session {

class SteppedJob final : public QObject {
    Q_OBJECT
  public:
    static constexpr int kProgressIntervalMs = 50;

    // `step` does one bounded piece of the work and returns false once the job
    // is done. `progress` (may be empty) updates a caption: once at Start(),
    // then at most every kProgressIntervalMs between steps.
    SteppedJob(std::function<bool()> step, std::function<void()> progress,
               QObject* parent = nullptr);
    ~SteppedJob() override;

    // The job is cancelled when `window` is destroyed (a window closed with
    // delete-on-close goes at the next turn of the event loop).
    void CancelWith(QObject* window);

    // Reports progress and runs the first step on the next turn of the event loop.
    void Start();
    // Ends a running job at once: finished(false).
    void Cancel();
    bool Running() const { return running_; }
    // Runs every remaining step now, without the event loop (benchmarks).
    void RunToEnd();

  signals:
    // Once per Start(): true when the steps ran to their end, false when cancelled.
    void finished(bool completed);

  private:
    void RunStep();
    void End(bool completed);

    std::function<bool()> step_;
    std::function<void()> progress_;
    QTimer stepTimer_;
    QElapsedTimer sinceProgress_;
    bool running_ = false;
};

}  // namespace airv::session
