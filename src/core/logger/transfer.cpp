/*
 * Runs a logger transfer as a state machine over SetStores. Start takes the announcement, and each
 * set is then read as a header, some full blocks and a rest; Pace (discard input, ask for pacing)
 * begins each piece, and a quiet wait closes it. OnBytes appends bytes to the current set's
 * SetData and counts bytes beyond the piece as surplus. OnDeadline ends pauses and quiet waits,
 * catches a live frame after a pause, and ends a stalled transfer. Finish fills the summary and
 * clears the store of an interrupted set whose header was not accepted.
 */
#include "logger/transfer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace airv::logger {

namespace {

// Each BCD byte is written as two hex digits, so bytes 0x12, 0x3A, 0x05 give "12:3A:05".
std::string HexTime(std::uint8_t h, std::uint8_t m, std::uint8_t s) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X", h, m, s);
    return text;
}

// Truncates into 0..100, so 99.9 gives 99 and 100 shows only when it is reached.
int Clamp100(double percent) {
    if (!(percent > 0)) return 0;  // also NaN
    if (percent >= 100) return 100;
    return static_cast<int>(percent);
}

}  // namespace

int MemoryGauge(const meter::Announcement& announcement) {
    // A full memory shows 100 whatever UsedShare returns.
    if (announcement.Full()) return 100;
    return Clamp100(announcement.UsedShare() * 100.0);
}

std::optional<int> ProgressPercent(std::int64_t received, std::int64_t expected) {
    // With nothing expected there is no percent, so Progress emits nothing.
    if (expected <= 0) return std::nullopt;
    return Clamp100(static_cast<double>(received) / static_cast<double>(expected) * 100.0);
}

LoggerTransfer::LoggerTransfer(SetStores& stores, TransferTiming timing)
    : stores_(stores), timing_(timing) {}

TransferActions LoggerTransfer::Start(const meter::Announcement& announcement, std::int64_t nowMs) {
    TransferActions a;
    // An announcement of no sets changes nothing and returns empty actions.
    if (announcement.setCount == 0) return a;
    announcement_ = announcement;
    expected_ = announcement.RecordBytes();
    total_ = 0;
    set_ = 0;
    completeSets_ = 0;
    records_ = 0;
    gapCounts_.fill(0);
    gaps_ = 0;
    deliveryGapMs_ = 0;
    shownProgress_.reset();
    // A fresh window shows 0 % (nothing at all when nothing is expected).
    Progress(a);
    // BeginSet moves set_ to 1 and clears its store before the first header.
    BeginSet(a, nowMs);
    return a;
}

void LoggerTransfer::BeginSet(TransferActions& a, std::int64_t nowMs) {
    ++set_;
    stores_.Clear(set_);
    state_ = State::HeaderPause;
    piece_ = Piece::Header;
    pieceNeed_ = static_cast<std::uint32_t>(meter::kSetHeaderLength);
    Pace(a, nowMs);
    // Header bytes that come during this pause are stored, but they are judged only after
    // OnDeadline ends the pause.
    pauseUntilMs_ = nowMs + timing_.headerPauseMs;
    a.deadlineMs = pauseUntilMs_;
}

// Starts each piece from a clean slate: surplus, resume mark and gap flag are reset so they
// describe this piece only.
void LoggerTransfer::Pace(TransferActions& a, std::int64_t nowMs) {
    // Whatever is still waiting belongs to no piece (surplus of the last one).
    a.discardInput = true;
    a.sendPacing = true;
    lastActivityMs_ = nowMs;
    surplus_ = 0;
    firstSurplus_.reset();
    resumedAt_.reset();
    pieceStarted_ = false;
}

void LoggerTransfer::NoteGap(std::int64_t gapMs) {
    // Gaps are counted in one bucket per millisecond; longer gaps go into the last bucket.
    const auto last = static_cast<std::int64_t>(gapCounts_.size()) - 1;
    ++gapCounts_[static_cast<std::size_t>(std::clamp<std::int64_t>(gapMs, 0, last))];
    ++gaps_;
    // The median, not the longest: a single late wake-up of a busy machine
    // must not lengthen every later quiet wait.
    std::uint64_t below = 0;
    for (std::size_t i = 0; i < gapCounts_.size(); ++i) {
        below += gapCounts_[i];
        // Stops at the first bucket that holds at least half of all gaps. Gaps of 2, 3 and 40
        // reach 2 of 3 at bucket 3, so the median is 3.
        if (2 * below >= gaps_) {
            deliveryGapMs_ = static_cast<std::int64_t>(i);
            return;
        }
    }
}

std::int64_t LoggerTransfer::QuietMs() const {
    constexpr std::int64_t kLongestQuietMs = 50;
    // One and a half times the median gap, not below quietMs and not above 50 ms unless quietMs is
    // larger. With quietMs 5, a median of 10 gives 15 and a median of 40 gives 50.
    return std::clamp(deliveryGapMs_ * 3 / 2, timing_.quietMs,
                      std::max(timing_.quietMs, kLongestQuietMs));
}

std::int64_t LoggerTransfer::ReceiveDeadline() const {
    // Bytes that resumed after a pause are judged once the line is quiet.
    return resumedAt_ ? std::min(QuietDeadline(), StallDeadline()) : StallDeadline();
}

TransferActions LoggerTransfer::OnBytes(std::int64_t nowMs, std::span<const std::uint8_t> bytes) {
    TransferActions a;
    if (!Running()) return a;
    // An empty read only reports the deadline that fits the current state.
    if (bytes.empty()) {
        a.deadlineMs = state_ == State::HeaderPause ? pauseUntilMs_
                       : state_ == State::Quiet     ? QuietDeadline()
                                                    : ReceiveDeadline();
        return a;
    }
    const std::int64_t sinceLastByte = nowMs - lastActivityMs_;
    lastActivityMs_ = nowMs;
    auto& data = stores_.SetData[static_cast<std::size_t>(set_)];
    // take is what still fits into the current piece; any bytes beyond it are surplus.
    const std::size_t take = std::min<std::size_t>(pieceNeed_, bytes.size());

    switch (state_) {
        case State::HeaderPause:
        case State::HeaderWait:
            data.insert(data.end(), bytes.begin(),
                        bytes.begin() + static_cast<std::ptrdiff_t>(take));
            pieceNeed_ -= static_cast<std::uint32_t>(take);
            Surplus(a, bytes.subspan(take));
            if (a.finished) return a;
            // The header is read only after the pause, as the meter expects.
            if (state_ == State::HeaderPause) {
                a.deadlineMs = pauseUntilMs_;
            } else if (pieceNeed_ == 0) {
                Quiet(a, Piece::Header);
            } else {
                a.deadlineMs = StallDeadline();
            }
            return a;
        case State::Block:
        case State::Rest:
            // A gap of at least resumeGapMs marks where bytes resumed, and only the first such
            // point in a piece is kept. Shorter gaps after the piece's first bytes feed the
            // median.
            if (sinceLastByte >= timing_.resumeGapMs) {
                if (!resumedAt_) resumedAt_ = data.size();
            } else if (pieceStarted_) {
                NoteGap(sinceLastByte);
            }
            pieceStarted_ = true;
            RecordBytes(a, bytes.first(take));
            Surplus(a, bytes.subspan(take));
            return a;
        case State::Quiet:
            // In a quiet wait every byte is surplus.
            Surplus(a, bytes);
            if (!a.finished) a.deadlineMs = QuietDeadline();
            return a;
        case State::Idle:
        case State::Done:
            break;
    }
    return a;
}

void LoggerTransfer::RecordBytes(TransferActions& a, std::span<const std::uint8_t> bytes) {
    auto& data = stores_.SetData[static_cast<std::size_t>(set_)];
    data.insert(data.end(), bytes.begin(), bytes.end());
    pieceNeed_ -= static_cast<std::uint32_t>(bytes.size());
    total_ += static_cast<std::int64_t>(bytes.size());
    // More than a frame since the pause: the piece simply goes on.
    if (resumedAt_ && data.size() - *resumedAt_ > meter::kLiveFrameLength) resumedAt_.reset();
    Progress(a);
    // A full piece moves to the quiet wait and records its kind, so PieceDone knows what finished.
    if (pieceNeed_ == 0) {
        Quiet(a, state_ == State::Block ? Piece::Block : Piece::Rest);
    } else {
        a.deadlineMs = ReceiveDeadline();
    }
}

void LoggerTransfer::Surplus(TransferActions& a, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    if (!firstSurplus_) firstSurplus_ = bytes.front();
    // Each call adds at most 2^20 bytes to the count.
    surplus_ += static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), 1u << 20));
    // A meter that keeps sending after a piece is not answering pacing bytes.
    if (surplus_ > meter::kBlockLength) Finish(a, TransferEnd::Broken);
}

void LoggerTransfer::Quiet(TransferActions& a, Piece piece) {
    state_ = State::Quiet;
    piece_ = piece;
    // The piece is complete, so a resume point in it no longer needs checking.
    resumedAt_.reset();
    a.deadlineMs = QuietDeadline();
}

TransferActions LoggerTransfer::OnDeadline(std::int64_t nowMs) {
    TransferActions a;
    if (!Running()) return a;
    switch (state_) {
        case State::HeaderPause:
            if (nowMs < pauseUntilMs_) {
                a.deadlineMs = pauseUntilMs_;
                return a;
            }
            state_ = State::HeaderWait;
            // The pause is over, and from now on the header is awaited under the stall deadline.
            if (pieceNeed_ == 0) {
                // The header came during the pause; what trailed it may have
                // been quiet long since.
                Quiet(a, Piece::Header);
                // If the quiet deadline has already passed, the header is handled now rather than
                // at another deadline.
                if (nowMs >= QuietDeadline()) PieceDone(a, nowMs);
                return a;
            }
            break;
        case State::Quiet:
            if (nowMs < QuietDeadline()) {
                a.deadlineMs = QuietDeadline();
                return a;
            }
            PieceDone(a, nowMs);
            return a;
        case State::Block:
        case State::Rest:
            // After a resume and a quiet line, exactly one live frame's worth of bytes means the
            // meter went back to live output.
            if (resumedAt_ && nowMs >= QuietDeadline()) {
                if (LiveFramesAfterPause(nowMs)) {
                    // The frame is no record of the set.
                    stores_.SetData[static_cast<std::size_t>(set_)].resize(*resumedAt_);
                    Finish(a, TransferEnd::Broken);
                    return a;
                }
                resumedAt_.reset();
            }
            break;
        case State::HeaderWait:
        case State::Idle:
        case State::Done:
            break;
    }
    // Any state that gets here ends as Stalled once StallDeadline has passed.
    if (nowMs < StallDeadline()) {
        a.deadlineMs = state_ == State::HeaderWait ? StallDeadline() : ReceiveDeadline();
        return a;
    }
    Finish(a, TransferEnd::Stalled);
    return a;
}

bool LoggerTransfer::LiveFramesAfterPause(std::int64_t nowMs) const {
    if (!resumedAt_ || nowMs < QuietDeadline()) return false;
    const auto& data = stores_.SetData[static_cast<std::size_t>(set_)];
    // Only exactly kLiveFrameLength bytes since the resume point can be taken for a frame.
    if (data.size() - *resumedAt_ != meter::kLiveFrameLength) return false;
    return meter::IsLiveFrame(std::span<const std::uint8_t>(data).subspan(*resumedAt_));
}

TransferActions LoggerTransfer::OnLinkLost(std::int64_t /*nowMs*/) {
    TransferActions a;
    if (!Running()) return a;
    Finish(a, TransferEnd::LinkLost);
    return a;
}

TransferActions LoggerTransfer::Cancel(std::int64_t /*nowMs*/) {
    TransferActions a;
    if (!Running()) return a;
    Finish(a, TransferEnd::Cancelled);
    return a;
}

void LoggerTransfer::PieceDone(TransferActions& a, std::int64_t nowMs) {
    // A finished header is parsed; a finished block or rest leads on to the next piece.
    if (piece_ == Piece::Header) {
        HeaderArrived(a, nowMs);
        return;
    }
    // Restores the piece's kind, because NextPiece uses state_ to tell a block from the rest.
    state_ = piece_ == Piece::Block ? State::Block : State::Rest;
    NextPiece(a, nowMs);
}

void LoggerTransfer::HeaderArrived(TransferActions& a, std::int64_t nowMs) {
    const auto i = static_cast<std::size_t>(set_);
    std::vector<std::uint8_t>& data = stores_.SetData[i];
    const meter::SetHeader header = meter::ParseSetHeader(data);
    // PlanSet splits the header's record count into full blocks and a rest.
    const meter::SetPacing plan = meter::PlanSet(header.recordCount);
    // A live frame where the header is due (its end mark is the ninth byte),
    // or a set larger than what is still announced: this is not the logger.
    const bool liveFrame = data[0] == 0x02 && firstSurplus_ == std::uint8_t{0x03};
    // The set's record bytes must fit within what the announcement still leaves, expected_ minus
    // total_.
    if (liveFrame || static_cast<std::int64_t>(plan.recordBytes) > expected_ - total_) {
        // With the header bytes removed, Finish counts the header as not arrived and clears the
        // set.
        data.clear();
        Finish(a, TransferEnd::Broken);
        return;
    }
    stores_.SetRecords[i] = header.recordCount;
    stores_.SetStartTime[i] = HexTime(data[3], data[4], data[5]);
    stores_.SetInterval[i] = header.intervalSeconds;
    plan_ = plan;
    blocksLeft_ = plan_.fullBlocks;
    data.reserve(meter::kSetHeaderLength + plan_.recordBytes);
    state_ = State::Block;  // NextPiece decides between block, rest and done
    // With state Block and nothing needed, NextPiece starts the first block, or the rest when
    // there are no full blocks, or completes an empty set.
    pieceNeed_ = 0;
    NextPiece(a, nowMs);
}

void LoggerTransfer::NextPiece(TransferActions& a, std::int64_t nowMs) {
    if (blocksLeft_ > 0) {
        --blocksLeft_;
        state_ = State::Block;
        pieceNeed_ = static_cast<std::uint32_t>(meter::kBlockLength);
        Pace(a, nowMs);
        a.deadlineMs = StallDeadline();
        return;
    }
    // A rest follows only a block or the header; after the rest itself, state is Rest and the set
    // is complete.
    if (state_ == State::Block && plan_.restBytes != 0) {
        state_ = State::Rest;
        pieceNeed_ = plan_.restBytes;
        Pace(a, nowMs);
        a.deadlineMs = StallDeadline();
        return;
    }
    // The set is complete.
    stores_.SetComplete[static_cast<std::size_t>(set_)] = true;
    ++completeSets_;
    records_ += stores_.SetRecords[static_cast<std::size_t>(set_)];
    a.setRow = set_;
    // Sets are numbered from 1 up to the announced count.
    if (set_ < announcement_.setCount) {
        BeginSet(a, nowMs);
        return;
    }
    // The meter's end of transfer.
    a.discardInput = true;
    a.sendPacing = true;
    Finish(a, TransferEnd::Complete);
}

void LoggerTransfer::Finish(TransferActions& a, TransferEnd end) {
    TransferSummary s;
    s.end = end;
    s.setCount = announcement_.setCount;
    s.completeSets = completeSets_;
    s.records = records_;
    // Only an interrupted transfer names the set it stopped in.
    if (end != TransferEnd::Complete) {
        s.interruptedSet = set_;
        const auto i = static_cast<std::size_t>(set_);
        // A header that was refused or never came counts as not arrived.
        s.interruptedHeader = stores_.SetData[i].size() >= meter::kSetHeaderLength &&
                              (piece_ != Piece::Header || state_ != State::Quiet) &&
                              state_ != State::HeaderPause && state_ != State::HeaderWait;
        // An accepted header keeps the partial set with its expected and held record counts;
        // otherwise the set's store is cleared.
        if (s.interruptedHeader) {
            s.interruptedExpected = stores_.SetRecords[i];
            s.interruptedRecords = stores_.CompleteRecords(set_);
        } else {
            stores_.Clear(set_);
        }
    }
    state_ = State::Done;
    // Done with no deadline, so the caller's timer has nothing left to wait for.
    a.deadlineMs.reset();
    a.finished = s;
}

void LoggerTransfer::Progress(TransferActions& a) {
    const std::optional<int> percent = ProgressPercent(total_, expected_);
    // Only a changed percent is emitted, so a transfer emits at most 101 progress values, 0 to
    // 100.
    if (percent && percent != shownProgress_) {
        shownProgress_ = percent;
        a.progress = percent;
    }
}

}  // namespace airv::logger
