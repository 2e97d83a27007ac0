#pragma once
// Lists one logger set into a DataList as a stepped job: a slice of rows per
// step, back to the event loop between slices so the windows stay live. The
// caption shows "k Records Completed" at a human rate and its own caption
// again at the end (with the number of records a cut transfer left missing).
// Closing the window ends the listing.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "logger/set_listing.h"
#include "meter/readings.h"
#include "session/caption_progress.h"
#include "session/stepped_job.h"

namespace airv::ui {

class ListWindow;

class SetLister final : public QObject {
    Q_OBJECT
  public:
    // Rows of one step at most take about this long.
    static constexpr int kSliceMs = 8;

    // `done` runs once when the listing ends, also when the window was
    // closed before.
    SetLister(logger::SetListing listing, ListWindow& window, std::function<void()> done,
              QObject* parent = nullptr);
    ~SetLister() override;

    // Steps driven by the event loop until done.
    void Start();
    // Lists everything without returning to the event loop (benchmarks).
    void RunToEnd();
    bool Done() const { return done_; }
    std::uint32_t RowsListed() const { return next_ - 1; }
    const logger::SetListing& Listing() const { return listing_; }

  signals:
    void finished();

  private:
    bool Step();
    void ShowCount();
    void Finish();

    logger::SetListing listing_;
    QPointer<ListWindow> window_;
    std::function<void()> onDone_;
    session::CaptionProgress progress_;
    meter::Readings readings_;
    std::uint32_t next_ = 1;
    session::SteppedJob job_;
    bool done_ = false;
};

}  // namespace airv::ui
