#include "link/data_check.h"

#include <algorithm>

namespace airv::link {

DataCheck::DataCheck(MeterPort& port, QObject* parent)
    : QObject(parent), port_(port), deadline_(this) {
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        Apply(check_.OnDeadline(clock_.NowMs(), static_cast<std::size_t>(port_.BytesWaiting())));
    });
    connect(&port_, &MeterPort::readyRead, this, [this] {
        if (!check_.running()) return;
        Apply(
            check_.OnBytesWaiting(clock_.NowMs(), static_cast<std::size_t>(port_.BytesWaiting())));
    });
}

DataCheck::~DataCheck() {
    disconnect(&port_, nullptr, this, nullptr);
}

void DataCheck::Start() {
    check_ = live::DataCheck(waitMs_);
    Apply(check_.Start(clock_.NowMs()));
}

void DataCheck::Apply(const live::DataCheckActions& actions) {
    if (actions.discardInput) port_.DiscardInput();
    if (actions.deadlineMs)
        deadline_.start(
            static_cast<int>(std::max<qint64>(0, *actions.deadlineMs - clock_.NowMs())));
    else
        deadline_.stop();
    if (actions.finished) emit finished(*actions.finished);
}

}  // namespace airv::link
