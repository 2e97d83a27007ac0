#pragma once
// PC sampling and recording without windows: `Timer2`, the sampling rhythm,
// the stamps, and the sinks every sample is offered to: the data file (the
// numbered records, continuation files and write failures), then whatever
// was added (the real-time list, the exports). Windows that only follow
// (the main window's indicators) listen to sampled().
//
// The headless recorder: a MeterSession, a SystemWallClock, a Recorder;
// SetSamplingTime(), StartRecording(path), AddSink(exports), StartSampling();
// writeFailed() says why the recording stopped.
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <string>
#include <vector>

#include "recording/data_file.h"
#include "recording/sampling.h"
#include "session/data_file_sink.h"
#include "session/durable_file.h"
#include "session/sample_sink.h"
#include "session/wall_clock.h"

namespace airv::session {

class MeterSession;

struct RecorderOptions {
    std::uint32_t recordsPerFile = recording::kRecordsPerFile;  // before a continuation file
    int tickMilliseconds = recording::kTickMilliseconds;        // `Timer2`
    DurableFileFactory createFile = CreateDurableFile;
};

class Recorder : public QObject {
    Q_OBJECT
  public:
    // `session` and `clock` must outlive the recorder. `Timer2` is not started.
    Recorder(MeterSession& session, WallClock& clock, RecorderOptions options = {},
             QObject* parent = nullptr);
    ~Recorder() override;

    // `Timer2`. Enabling it while it runs leaves its rhythm alone: a restart
    // would put off the tick that is due, and a sample with it.
    QTimer& Timer2() { return timer2_; }
    void StartSampling() {
        if (!timer2_.isActive()) timer2_.start();
    }
    void StopSampling() { timer2_.stop(); }

    // The "Sample" setting; the next tick is a sampling moment.
    void SetSamplingTime(std::uint32_t seconds) { rhythm_.SetSamplingTime(seconds); }
    std::uint32_t SamplingTime() const { return rhythm_.SamplingTime(); }
    std::uint32_t SampleTickCount() const { return rhythm_.TickCount(); }
    // The stamp of the last sample (at first the time of construction).
    QString SampleTime() const { return QString::fromStdString(sampleTime_); }

    // Creates `path` and writes the heading line. False (with the reason in
    // `error`, if given) when the file cannot be created or written; nothing
    // changes then.
    bool StartRecording(const QString& path, QString* error = nullptr);
    void StopRecording();
    bool Recording() const { return dataFile_.Recording(); }
    // Records written in this recording (all files together).
    std::uint64_t RecordCount() const { return dataFile_.RecordCount(); }
    // The chosen file and the file now written (a continuation file after
    // recordsPerFile records).
    const QString& DataFileName() const { return dataFile_.DataFileName(); }
    QString CurrentFilePath() const { return dataFile_.CurrentFilePath(); }
    std::uint32_t FileSequence() const { return dataFile_.FileSequence(); }

    // Sinks after the data file, in the order added; each must outlive the
    // recorder or be removed first. Adding one twice adds it once.
    void AddSink(SampleSink& sink);
    void RemoveSink(SampleSink& sink);

  public slots:
    // One tick of `Timer2`: the sampling step.
    void Tick();

  signals:
    // Every sampling moment, recording or not, after every sink took it.
    void sampled(const airv::session::Sample& sample);
    void recordingChanged(bool recording);
    // A record or a continuation file could not be written: the recording has
    // stopped (recordingChanged(false) came first) and `message` says where
    // and after how many records.
    void writeFailed(const QString& message);

  private:
    MeterSession& session_;
    WallClock& clock_;
    RecorderOptions options_;
    QTimer timer2_;
    recording::SamplingRhythm rhythm_;
    std::string sampleTime_;
    DataFileSink dataFile_;
    std::vector<SampleSink*> sinks_;  // the data file first
    bool inTick_ = false;
};

}  // namespace airv::session
