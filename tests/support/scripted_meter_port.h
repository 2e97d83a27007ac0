#pragma once
// A port for tests: bytes are injected by the test, sent bytes are recorded.
#include <QByteArray>
#include <QList>

#include "link/meter_port.h"

namespace airv::testing {

class ScriptedMeterPort : public link::MeterPort {
    Q_OBJECT
  public:
    using link::MeterPort::MeterPort;

    // Appends bytes to the receive buffer and emits readyRead.
    void Inject(const QByteArray& bytes) {
        buffer_.append(bytes);
        emit readyRead();
    }

    // Bytes the system has taken in while their readyRead is still queued (a
    // program woken late); Release hands them over as Inject does.
    void Hold(const QByteArray& bytes) { held_.append(bytes); }
    void Release() {
        QByteArray bytes;
        bytes.swap(held_);
        Inject(bytes);
    }
    bool InputPending() override { return !held_.isEmpty(); }

    qint64 BytesWaiting() override { return buffer_.size(); }
    QByteArray ReadAll() override {
        ++reads_;
        QByteArray all;
        all.swap(buffer_);
        return all;
    }
    QByteArray DiscardInput() override {
        ++discards_;
        QByteArray dropped;
        dropped.swap(buffer_);
        return dropped;
    }
    void SendText(const QByteArray& text) override {
        sent_.append(text);
        sendCalls_.append(text);
    }

    // Everything sent, joined, and each SendText call on its own.
    const QByteArray& Sent() const { return sent_; }
    const QList<QByteArray>& SendCalls() const { return sendCalls_; }
    int DiscardCount() const { return discards_; }
    int ReadCount() const { return reads_; }
    void ClearRecord() {
        sent_.clear();
        sendCalls_.clear();
        discards_ = 0;
        reads_ = 0;
    }

  private:
    QByteArray held_;
    QByteArray buffer_;
    QByteArray sent_;
    QList<QByteArray> sendCalls_;
    int discards_ = 0;
    int reads_ = 0;
};

}  // namespace airv::testing
