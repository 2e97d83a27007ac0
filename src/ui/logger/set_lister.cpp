/*
 * Lists one set into a ListWindow's model in time-sliced steps driven by SteppedJob. Step stages
 * rows and commits them, ShowCount writes the running count to the caption, and Finish runs when
 * the job reports finished. The window is watched through QPointer, so closing it ends the steps
 * and skips the caption work.
 */
#include "ui/logger/set_lister.h"

#include <QElapsedTimer>

#include "session/qt_text.h"
#include "ui/lists/list_window.h"

namespace airv::ui {

SetLister::SetLister(logger::SetListing listing, ListWindow& window, std::function<void()> done,
                     QObject* parent)
    : QObject(parent),
      listing_(std::move(listing)),
      window_(&window),
      onDone_(std::move(done)),
      progress_([window = QPointer<ListWindow>(&window)](const QString& text) {
          if (window != nullptr) window->setWindowTitle(text);
      }),
      job_([this] { return Step(); }, [this] { ShowCount(); }) {
    job_.CancelWith(&window);
    connect(&job_, &session::SteppedJob::finished, this, [this] { Finish(); });
}

SetLister::~SetLister() = default;

void SetLister::Start() {
    if (!done_) job_.Start();
}

void SetLister::RunToEnd() {
    if (!done_) job_.RunToEnd();
}

bool SetLister::Step() {
    if (window_ == nullptr) return false;
    ListModel& model = window_->Model();
    QElapsedTimer slice;
    slice.start();
    const std::uint32_t last = listing_.ListableRecords();
    while (next_ <= last) {
        model.StageLine(listing_.Row(next_, readings_));
        ++next_;
        // The clock is read only when next_ reaches a multiple of 64, so a step may run up to 63
        // rows past kSliceMs.
        if ((next_ & 63) == 0 && slice.elapsed() >= kSliceMs) break;
    }
    model.CommitStaged();
    // True while rows remain, which asks for another step. For example, with 100 listable records
    // the loop leaves next_ at 101 and returns false.
    return next_ <= last;
}

void SetLister::ShowCount() {
    progress_.Show(RowsListed());
}

void SetLister::Finish() {
    // done_ guards against a second call, so onDone_ and finished happen once.
    if (done_) return;
    done_ = true;
    if (window_ != nullptr) {
        // The last count is shown once before the caption comes back.
        ShowCount();
        if (listing_.MissingRecords() > 0) {
            // Told in whatever language the caption is made in.
            window_->SetCaption([caption = window_->Caption(), listed = listing_.ListableRecords(),
                                 records = listing_.Records(),
                                 missing = listing_.MissingRecords()] {
                return (caption ? caption() : QString()) +
                       session::QText(texts::Str::StrSetListedPart, listed, records, missing);
            });
        } else {
            window_->ShowCaption();
        }
    }
    if (onDone_) onDone_();
    emit finished();
}

}  // namespace airv::ui
