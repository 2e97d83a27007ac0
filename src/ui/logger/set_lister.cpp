#include "ui/logger/set_lister.h"

#include "texts/string_table.h"
#include "ui/lists/list_window.h"

namespace airv::ui {

SetLister::SetLister(logger::SetListing listing, ListWindow& window, std::function<void()> done,
                     QObject* parent)
    : QObject(parent),
      listing_(std::move(listing)),
      window_(&window),
      onDone_(std::move(done)),
      caption_(window.windowTitle()) {
    stepTimer_.setInterval(0);
    connect(&stepTimer_, &QTimer::timeout, this, [this] {
        if (!Step()) stepTimer_.stop();
    });
    sinceCaption_.start();
}

SetLister::~SetLister() = default;

void SetLister::Start() {
    if (!done_) stepTimer_.start();
}

bool SetLister::Step() {
    if (done_) return false;
    if (window_ == nullptr) {
        Finish();
        return false;
    }
    ListModel& model = window_->Model();
    QElapsedTimer slice;
    slice.start();
    const std::uint32_t last = listing_.ListableRecords();
    while (next_ <= last) {
        model.StageLine(listing_.Row(next_, readings_));
        ++next_;
        if ((next_ & 63) == 0 && slice.elapsed() >= kSliceMs) break;
    }
    model.CommitStaged();
    if (next_ > last) {
        Finish();
        return false;
    }
    if (sinceCaption_.elapsed() >= kCaptionIntervalMs) {
        sinceCaption_.restart();
        ShowCount();
    }
    return true;
}

void SetLister::ShowCount() {
    if (window_ == nullptr) return;
    window_->setWindowTitle(
        QString::number(RowsListed()) +
        QString::fromStdString(texts::Text(texts::Str::StrRecordsCompleted, 0)));
}

void SetLister::RunToEnd() {
    stepTimer_.stop();
    while (Step()) {
    }
}

void SetLister::Finish() {
    done_ = true;
    stepTimer_.stop();
    if (window_ != nullptr) {
        // The last count is shown once before the caption comes back.
        ShowCount();
        QString caption = caption_;
        if (listing_.MissingRecords() > 0)
            caption += QStringLiteral(" (%1 of %2 records, %3 missing)")
                           .arg(listing_.ListableRecords())
                           .arg(listing_.Records())
                           .arg(listing_.MissingRecords());
        window_->setWindowTitle(caption);
    }
    if (onDone_) onDone_();
    emit finished();
}

}  // namespace airv::ui
