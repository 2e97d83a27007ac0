#include "session/recorder.h"

#include <QDateTime>
#include <algorithm>
#include <utility>

#include "recording/data_file.h"
#include "session/meter_session.h"
#include "session/qt_text.h"

namespace airv::session {

Recorder::Recorder(MeterSession& session, WallClock& clock, RecorderOptions options,
                   QObject* parent)
    : QObject(parent),
      session_(session),
      clock_(clock),
      options_(std::move(options)),
      dataFile_(options_.createFile, options_.recordsPerFile),
      sinks_{&dataFile_} {
    qRegisterMetaType<airv::session::Sample>("airv::session::Sample");
    sampleTime_ = TimeOfDayNow(clock_);
    timer2_.setObjectName(QStringLiteral("Timer2"));
    timer2_.setInterval(options_.tickMilliseconds);
    // Qt rounds a coarse 960 ms timer towards whole seconds: the stamps would
    // step by one second and the records come every 1,000 ms.
    timer2_.setTimerType(Qt::PreciseTimer);
    connect(&timer2_, &QTimer::timeout, this, &Recorder::Tick);
}

Recorder::~Recorder() {
    timer2_.stop();
}

bool Recorder::StartRecording(const QString& path, QString* error) {
    if (Recording()) StopRecording();
    if (!dataFile_.Start(path, error)) return false;
    emit recordingChanged(true);
    return true;
}

void Recorder::StopRecording() {
    const bool was = Recording();
    dataFile_.Stop();
    if (was) emit recordingChanged(false);
}

void Recorder::AddSink(SampleSink& sink) {
    if (std::find(sinks_.begin(), sinks_.end(), &sink) == sinks_.end()) sinks_.push_back(&sink);
}

void Recorder::RemoveSink(SampleSink& sink) {
    if (&sink == &dataFile_) return;
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), &sink), sinks_.end());
}

void Recorder::Tick() {
    if (inTick_) return;
    if (!rhythm_.Tick()) return;
    inTick_ = true;

    const QDateTime now = clock_.Now();
    sampleTime_ = recording::NextStamp(sampleTime_, rhythm_.SamplingTime(), SecondsOfDay(now));
    Sample sample;
    sample.stamp = sampleTime_;
    sample.unixMs = now.toMSecsSinceEpoch();
    sample.readings = session_.SampleReadings();
    sample.numberFormat = static_cast<int>(session_.ShownNumberFormat());

    // A sink may remove another (or itself) while it takes the sample: the
    // ones removed meanwhile are skipped.
    const std::vector<SampleSink*> sinks = sinks_;
    for (SampleSink* sink : sinks)
        if (std::find(sinks_.begin(), sinks_.end(), sink) != sinks_.end()) sink->Take(sample);

    const QString failure = dataFile_.TakeFailure();
    if (!failure.isEmpty()) emit recordingChanged(false);
    emit sampled(sample);

    rhythm_.Sampled();
    inTick_ = false;
    // Told after the tick: a message box must not hold the sampling step open.
    if (!failure.isEmpty()) emit writeFailed(failure);
}

}  // namespace airv::session
