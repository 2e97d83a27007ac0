#pragma once
// Lists one logger set into a DataList a slice of rows at a time, returning
// to the event loop between slices so the windows stay live. The caption
// shows "k Records Completed" at a human rate and its own caption again at
// the end (with the number of records a cut transfer left missing).
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

#include "logger/set_listing.h"
#include "meter/readings.h"

namespace airv::ui {

class ListWindow;

class SetLister final : public QObject {
    Q_OBJECT
  public:
    static constexpr int kSliceMs = 8;
    static constexpr int kCaptionIntervalMs = 50;

    // `done` runs once when the listing ends (also when the window is closed
    // before).
    SetLister(logger::SetListing listing, ListWindow& window, std::function<void()> done,
              QObject* parent = nullptr);
    ~SetLister() override;

    // Slices driven by the event loop until done.
    void Start();
    // One slice; false once the listing is done.
    bool Step();
    void RunToEnd();
    bool Done() const { return done_; }
    std::uint32_t RowsListed() const { return next_ - 1; }
    const logger::SetListing& Listing() const { return listing_; }

  signals:
    void finished();

  private:
    void Finish();
    void ShowCount();

    logger::SetListing listing_;
    QPointer<ListWindow> window_;
    std::function<void()> onDone_;
    QString caption_;
    meter::Readings readings_;
    std::uint32_t next_ = 1;
    QTimer stepTimer_;
    QElapsedTimer sinceCaption_;
    bool done_ = false;
};

}  // namespace airv::ui
