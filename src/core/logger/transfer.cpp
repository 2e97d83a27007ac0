#include "logger/transfer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace airv::logger {

namespace {

std::string HexTime(std::uint8_t h, std::uint8_t m, std::uint8_t s) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X", h, m, s);
    return text;
}

int Clamp100(double percent) {
    if (!(percent > 0)) return 0;  // also NaN
    if (percent >= 100) return 100;
    return static_cast<int>(percent);
}

}  // namespace

int MemoryGauge(const meter::Announcement& announcement) {
    if (announcement.Full()) return 100;
    return Clamp100(announcement.UsedShare() * 100.0);
}

std::optional<int> ProgressPercent(std::int64_t received, std::int64_t expected) {
    if (expected <= 0) return std::nullopt;
    return Clamp100(static_cast<double>(received) / static_cast<double>(expected) * 100.0);
}

LoggerTransfer::LoggerTransfer(SetStores& stores, TransferTiming timing)
    : stores_(stores), timing_(timing) {}

TransferActions LoggerTransfer::Start(const meter::Announcement& announcement, std::int64_t nowMs) {
    TransferActions a;
    if (announcement.setCount == 0) return a;
    announcement_ = announcement;
    expected_ = announcement.RecordBytes();
    total_ = 0;
    set_ = 0;
    completeSets_ = 0;
    records_ = 0;
    shownProgress_.reset();
    // A fresh window shows 0 % (nothing at all when nothing is expected).
    Progress(a);
    BeginSet(a, nowMs);
    return a;
}

void LoggerTransfer::BeginSet(TransferActions& a, std::int64_t nowMs) {
    ++set_;
    stores_.Clear(set_);
    state_ = State::HeaderPause;
    pieceNeed_ = static_cast<std::uint32_t>(meter::kSetHeaderLength);
    Pace(a, nowMs);
    pauseUntilMs_ = nowMs + timing_.headerPauseMs;
    a.deadlineMs = pauseUntilMs_;
}

void LoggerTransfer::Pace(TransferActions& a, std::int64_t nowMs) {
    // Whatever is still waiting belongs to no piece (surplus of the last one).
    a.discardInput = true;
    a.sendPacing = true;
    lastActivityMs_ = nowMs;
}

TransferActions LoggerTransfer::OnBytes(std::int64_t nowMs, std::span<const std::uint8_t> bytes) {
    TransferActions a;
    if (!Running()) return a;
    if (bytes.empty()) {
        a.deadlineMs = state_ == State::HeaderPause ? pauseUntilMs_ : StallDeadline();
        return a;
    }
    lastActivityMs_ = nowMs;
    auto& data = stores_.SetData[static_cast<std::size_t>(set_)];
    const std::size_t take = std::min<std::size_t>(pieceNeed_, bytes.size());
    data.insert(data.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
    pieceNeed_ -= static_cast<std::uint32_t>(take);

    switch (state_) {
        case State::HeaderPause:
            // The header is read only after the pause, as the meter expects.
            a.deadlineMs = pauseUntilMs_;
            return a;
        case State::HeaderWait:
            if (pieceNeed_ == 0) return HeaderArrived(nowMs);
            a.deadlineMs = StallDeadline();
            return a;
        case State::Block:
        case State::Rest:
            total_ += static_cast<std::int64_t>(take);
            Progress(a);
            if (pieceNeed_ == 0) {
                NextPiece(a, nowMs);
            } else {
                a.deadlineMs = StallDeadline();
            }
            return a;
        case State::Idle:
        case State::Done:
            break;
    }
    return a;
}

TransferActions LoggerTransfer::OnDeadline(std::int64_t nowMs) {
    TransferActions a;
    if (!Running()) return a;
    if (state_ == State::HeaderPause) {
        if (nowMs < pauseUntilMs_) {
            a.deadlineMs = pauseUntilMs_;
            return a;
        }
        state_ = State::HeaderWait;
        if (pieceNeed_ == 0) return HeaderArrived(nowMs);
        a.deadlineMs = StallDeadline();
        return a;
    }
    if (nowMs < StallDeadline()) {
        a.deadlineMs = StallDeadline();
        return a;
    }
    Finish(a, TransferEnd::Stalled);
    return a;
}

TransferActions LoggerTransfer::OnLinkLost(std::int64_t /*nowMs*/) {
    TransferActions a;
    if (!Running()) return a;
    Finish(a, TransferEnd::LinkLost);
    return a;
}

TransferActions LoggerTransfer::HeaderArrived(std::int64_t nowMs) {
    TransferActions a;
    const auto i = static_cast<std::size_t>(set_);
    const std::vector<std::uint8_t>& data = stores_.SetData[i];
    const meter::SetHeader header = meter::ParseSetHeader(data);
    stores_.SetRecords[i] = header.recordCount;
    stores_.SetStartTime[i] = HexTime(data[3], data[4], data[5]);
    stores_.SetInterval[i] = header.intervalSeconds;
    plan_ = meter::PlanSet(header.recordCount);
    blocksLeft_ = plan_.fullBlocks;
    stores_.SetData[i].reserve(meter::kSetHeaderLength + plan_.recordBytes);
    state_ = State::Block;  // NextPiece decides between block, rest and done
    pieceNeed_ = 0;
    NextPiece(a, nowMs);
    return a;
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
    if (end != TransferEnd::Complete) {
        s.interruptedSet = set_;
        const auto i = static_cast<std::size_t>(set_);
        s.interruptedHeader = state_ != State::HeaderPause && state_ != State::HeaderWait;
        if (s.interruptedHeader) {
            s.interruptedExpected = stores_.SetRecords[i];
            s.interruptedRecords = stores_.CompleteRecords(set_);
        }
    }
    state_ = State::Done;
    a.deadlineMs.reset();
    a.finished = s;
}

void LoggerTransfer::Progress(TransferActions& a) {
    const std::optional<int> percent = ProgressPercent(total_, expected_);
    if (percent && percent != shownProgress_) {
        shownProgress_ = percent;
        a.progress = percent;
    }
}

}  // namespace airv::logger
