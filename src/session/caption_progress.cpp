/*
 * Writes a record count into a window's caption. Show always updates it, ShowPaced lets at most
 * one update through per kIntervalMs on the given or steady clock, and End restores the window's
 * own caption.
 */
#include "session/caption_progress.h"

#include "session/qt_text.h"

namespace airv::session {

CaptionProgress::CaptionProgress(SetCaption setCaption, const link::MonotonicClock* clock)
    : setCaption_(std::move(setCaption)), clock_(clock != nullptr ? *clock : steadyClock_) {}

QString CaptionProgress::Text(qint64 records) {
    return QString::number(records) + QText(texts::Str::StrRecordsCompleted);
}

void CaptionProgress::Show(qint64 records) {
    shown_ = true;
    shownAtMs_ = clock_.NowMs();
    if (setCaption_) setCaption_(Text(records));
}

void CaptionProgress::ShowPaced(qint64 records) {
    // shown_ is false until the first Show, so the first paced call always goes through. After
    // that, a call made sooner than kIntervalMs after the last shown count is dropped.
    if (shown_ && clock_.NowMs() - shownAtMs_ < kIntervalMs) return;
    Show(records);
}

void CaptionProgress::End(const QString& caption) {
    if (setCaption_) setCaption_(caption);
}

}  // namespace airv::session
