#pragma once
// airvantis-rec at run time: one meter session, its recorder, the exports and
// standard output, from start to a clean end.
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "net/export_set.h"
#include "net/mqtt_exporter.h"
#include "recorder/options.h"
#include "session/sample_sink.h"

namespace airv::session {
class MeterSession;
class Recorder;
class SystemWallClock;
}  // namespace airv::session

namespace airv::recorder {

class HeadlessDownload;

// Also the sink of the recorder's samples: the exports and standard output.
class RecorderApp final : public QObject, public session::SampleSink {
    Q_OBJECT
  public:
    RecorderApp(Options options, std::FILE* out, std::FILE* err, QObject* parent = nullptr);
    ~RecorderApp() override;

    // Opens everything and starts. False when the run ended at once: a
    // failure, or --mqtt-discovery remove done; ExitCode() says which and
    // the message was written.
    bool Start();
    // Ends the run: the recording is closed, the exports get a last chance,
    // the summary is written; then finished(code).
    void Finish(int code);
    int ExitCode() const { return exitCode_; }

  signals:
    void finished(int code);

  private:
    void BeginRecording();
    void BeginDownload();
    void ArmDurationTimer();
    void Take(session::Sample& sample) override;
    void Verbose(const QString& text);   // only when verbose
    void Complain(const QString& text);  // messages and the summary: always, on stderr
    net::MqttSettings MqttSettingsFromOptions() const;

    Options options_;
    std::FILE* out_;
    std::FILE* err_;
    std::unique_ptr<session::MeterSession> session_;
    std::unique_ptr<session::SystemWallClock> wallClock_;
    std::unique_ptr<session::Recorder> recorder_;
    std::unique_ptr<net::ExportSet> exports_;
    std::unique_ptr<HeadlessDownload> download_;
    QTimer durationTimer_;
    QDeadlineTimer durationEnd_;
    std::uint64_t samples_ = 0;
    std::uint64_t lastRecord_ = 0;  // the number of the last record written
    QMetaObject::Connection firstReading_;
    int lastWriteErrno_ = 0;  // of the last failed write of the data file
    int exitCode_ = kExitOk;
    bool finishing_ = false;
};

}  // namespace airv::recorder
