#pragma once
// PC sampling and recording without windows: `Timer2`, the sampling rhythm,
// the stamps, the numbered records, continuation files and write failures.
// Each sampling moment takes the session's current cells; windows (the
// main window's indicators, the real-time list) listen to sampled().
//
// The headless recorder: a MeterSession, a SystemWallClock, a Recorder;
// SetSamplingTime(), StartRecording(path), StartSampling(); writeFailed()
// says why the recording stopped; sampled() carries every sample.
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "meter/readings.h"
#include "recording/data_file.h"
#include "recording/sample_texts.h"
#include "recording/sampling.h"
#include "session/durable_file.h"
#include "session/wall_clock.h"

namespace airv::session {

class MeterSession;

struct RecorderOptions {
    std::uint32_t recordsPerFile = recording::kRecordsPerFile;  // before a continuation file
    int tickMilliseconds = recording::kTickMilliseconds;        // `Timer2`
    DurableFileFactory createFile = CreateDurableFile;
};

// One sampling moment.
struct Sample {
    std::string stamp;               // "hh:mm:ss"
    recording::SampleCells cells;    // the eight record cells ("----" while silent)
    meter::Readings readings;        // the readings decoded last
    bool current = true;             // false from "No COM" until the next frame
    std::string line;                // stamp TAB the cells (no number, no TAB at the end)
    std::uint64_t recordNumber = 0;  // its number in the recording; 0 when not recorded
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
    bool Recording() const { return recording_; }
    // Records written in this recording (all files together).
    std::uint64_t RecordCount() const { return recordCount_; }
    // The chosen file and the file now written (a continuation file after
    // recordsPerFile records).
    const QString& DataFileName() const { return dataFileName_; }
    QString CurrentFilePath() const;
    std::uint32_t FileSequence() const { return fileSequence_; }

  public slots:
    // One tick of `Timer2`: the sampling step.
    void Tick();

  signals:
    // Every sampling moment, recording or not, after its record was written.
    void sampled(const airv::session::Sample& sample);
    void recordingChanged(bool recording);
    // A record or a continuation file could not be written: the recording has
    // stopped (recordingChanged(false) came first) and `message` says where
    // and after how many records.
    void writeFailed(const QString& message);

  private:
    bool OpenDataFile(const QString& path);
    bool WriteRecord(const std::string& line, QString* failure);

    MeterSession& session_;
    WallClock& clock_;
    RecorderOptions options_;
    QTimer timer2_;
    recording::SamplingRhythm rhythm_;
    std::string sampleTime_;
    bool recording_ = false;
    std::uint64_t recordCount_ = 0;
    std::unique_ptr<DurableFile> dataFile_;
    QString dataFileName_;
    std::uint32_t fileSequence_ = 0;
    bool inTick_ = false;
};

}  // namespace airv::session

Q_DECLARE_METATYPE(airv::session::Sample)
