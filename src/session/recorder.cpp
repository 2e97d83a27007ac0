#include "session/recorder.h"

#include <utility>

#include "recording/data_file.h"
#include "session/meter_session.h"
#include "session/qt_text.h"

namespace airv::session {

Recorder::Recorder(MeterSession& session, WallClock& clock, RecorderOptions options,
                   QObject* parent)
    : QObject(parent), session_(session), clock_(clock), options_(std::move(options)) {
    qRegisterMetaType<airv::session::Sample>("airv::session::Sample");
    if (options_.recordsPerFile == 0) options_.recordsPerFile = recording::kRecordsPerFile;
    if (!options_.createFile) options_.createFile = CreateDurableFile;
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
    dataFile_.reset();
}

QString Recorder::CurrentFilePath() const {
    if (fileSequence_ == 0) return dataFileName_;
    return QString::fromStdString(
        recording::ContinuationName(dataFileName_.toStdString(), fileSequence_));
}

bool Recorder::OpenDataFile(const QString& path) {
    std::unique_ptr<DurableFile> file = options_.createFile(path);
    if (!file) return false;
    if (!file->Write(recording::EncodeLine(recording::HeadingLine()))) return false;
    dataFile_ = std::move(file);
    return true;
}

bool Recorder::StartRecording(const QString& path, QString* error) {
    if (recording_) StopRecording();
    if (!OpenDataFile(path)) {
        if (error) {
            *error = QText(texts::Str::StrDataFileNotCreated, path) + WhyNotWritten(path);
        }
        return false;
    }
    dataFileName_ = path;
    fileSequence_ = 0;
    recordCount_ = 0;
    recording_ = true;
    emit recordingChanged(true);
    return true;
}

void Recorder::StopRecording() {
    const bool was = recording_;
    recording_ = false;
    recordCount_ = 0;
    dataFile_.reset();
    if (was) emit recordingChanged(false);
}

bool Recorder::WriteRecord(const std::string& line, QString* failure) {
    if (recordCount_ != 0 && recordCount_ % options_.recordsPerFile == 0) {
        dataFile_.reset();
        ++fileSequence_;
        const QString next = CurrentFilePath();
        if (!OpenDataFile(next)) {
            *failure = QText(texts::Str::StrContinuationNotCreated, next, recordCount_);
            return false;
        }
    }
    if (dataFile_ == nullptr ||
        !dataFile_->Write(recording::EncodeLine(recording::RecordLine(recordCount_ + 1, line)))) {
        *failure = QText(texts::Str::StrDataFileNotWritten, CurrentFilePath(), recordCount_);
        return false;
    }
    ++recordCount_;
    return true;
}

void Recorder::Tick() {
    if (inTick_) return;
    if (!rhythm_.Tick()) return;
    inTick_ = true;

    sampleTime_ =
        recording::NextStamp(sampleTime_, rhythm_.SamplingTime(), SecondsOfDay(clock_.Now()));
    Sample sample;
    sample.stamp = sampleTime_;
    sample.cells = session_.Cells();
    sample.readings = session_.Readings();
    sample.current = session_.ReadingsCurrent();
    sample.line = recording::SampleLine(sampleTime_, sample.cells);

    QString failure;
    if (recording_) {
        if (WriteRecord(sample.line, &failure)) {
            sample.recordNumber = recordCount_;
        } else {
            StopRecording();
        }
    } else {
        recordCount_ = 0;
    }
    emit sampled(sample);

    rhythm_.Sampled();
    inTick_ = false;
    // Told after the tick: a message box must not hold the sampling step open.
    if (!failure.isEmpty()) emit writeFailed(failure);
}

}  // namespace airv::session
