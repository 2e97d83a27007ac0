/*
 * Runs one headless session of airvantis-rec from start to end. Start may only remove the MQTT
 * discovery entries and stop; otherwise it sets up the exports, opens the meter session and starts
 * a data check. A passed check leads to either BeginRecording or BeginDownload. While recording,
 * the Recorder hands each sample to Take, which offers it to the exports and prints it. Finish
 * stops everything once, guarded by finishing_, and emits finished. ReasonKeepingFile shares
 * lastWriteErrno_ so that a failed write can report the system's reason.
 */
#include "recorder/recorder_app.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "export/mqtt_payload.h"
#include "link/serial_meter_port.h"
#include "net/influx_exporter.h"
#include "net/mqtt_exporter.h"
#include "recorder/logger_download.h"
#include "recording/data_file.h"
#include "session/durable_file.h"
#include "session/meter_session.h"
#include "session/recorder.h"
#include "session/wall_clock.h"

#ifndef AIRV_VERSION
// Without a version from the build, the export set and the MQTT settings report "0".
#define AIRV_VERSION "0"
#endif

namespace airv::recorder {

namespace {

// How long each export may take to deliver what it holds at the end.
constexpr int kFinishMs = 3000;
// How long --mqtt-discovery remove waits for the broker.
constexpr int kRemoveDiscoveryMs = 10'000;

// Keeps the system's reason when a write fails, for the message that ends
// the recording ("No space left on device").
class ReasonKeepingFile final : public session::DurableFile {
  public:
    // lastErrno points at a field of the owner and must stay valid for as long as this file is
    // written.
    ReasonKeepingFile(std::unique_ptr<session::DurableFile> inner, int* lastErrno)
        : inner_(std::move(inner)), lastErrno_(lastErrno) {}
    bool Write(std::string_view bytes) override {
        // Cleared first, so a failed write that sets no errno stores 0, and the final message then
        // carries no "The system said" part.
        errno = 0;
        if (inner_->Write(bytes)) return true;
        *lastErrno_ = errno;
        return false;
    }

  private:
    std::unique_ptr<session::DurableFile> inner_;
    int* lastErrno_;
};

}  // namespace

RecorderApp::RecorderApp(Options options, std::FILE* out, std::FILE* err, QObject* parent)
    : QObject(parent), options_(std::move(options)), out_(out), err_(err) {
    // Single-shot, because each timeout goes back to ArmDurationTimer, which works out the time
    // left and either re-arms or finishes.
    durationTimer_.setSingleShot(true);
    connect(&durationTimer_, &QTimer::timeout, this, &RecorderApp::ArmDurationTimer);
}

RecorderApp::~RecorderApp() = default;

void RecorderApp::Verbose(const QString& text) {
    if (options_.verbosity == Verbosity::Verbose) Complain(text);
}

void RecorderApp::Complain(const QString& text) {
    // Each message gets the program prefix and the local 8-bit encoding, and is flushed at once so
    // it is not held in a buffer.
    const QByteArray bytes = ("airvantis-rec: " + text + "\n").toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), err_);
    std::fflush(err_);
}

net::MqttSettings RecorderApp::MqttSettingsFromOptions() const {
    net::MqttSettings m;
    m.host = options_.mqttHost;
    m.port = options_.mqttPort;
    m.topicPrefix = options_.mqttTopic.toStdString();
    m.meter = options_.meter.toStdString();
    m.username = options_.mqttUser;
    m.password = options_.mqttPassword;
    m.tls = options_.mqttTls;
    m.caFile = options_.mqttCaFile;
    m.certFile = options_.mqttCertFile;
    m.keyFile = options_.mqttKeyFile;
    // The prefix is filled in only when discovery is on; with Off, the settings keep whatever
    // prefix they start with.
    if (options_.mqttDiscovery != Discovery::Off)
        m.discoveryPrefix = options_.mqttDiscoveryPrefix.toStdString();
    m.version = AIRV_VERSION;
    return m;
}

bool RecorderApp::Start() {
    // Removal needs an MQTT host; with remove and no host, the run goes on as usual. This path
    // returns false even on success, with exit code 0.
    if (!options_.mqttHost.isEmpty() && options_.mqttDiscovery == Discovery::Remove) {
        // Only the broker is touched: the discovery entries go, and the run ends.
        net::MqttExporter mqtt(MqttSettingsFromOptions());
        QString why;
        if (mqtt.RemoveDiscovery(kRemoveDiscoveryMs, &why)) {
            Complain("the discovery entries of " + options_.meter + " are removed");
            exitCode_ = kExitOk;
        } else {
            Complain("could not remove the discovery entries: " + why);
            exitCode_ = kExitExportSetup;
        }
        return false;
    }
    // The exports first: a busy metrics port is found before the meter is touched.
    exports_ = std::make_unique<net::ExportSet>(options_.meter.toStdString(), AIRV_VERSION);
    connect(exports_.get(), &net::ExportSet::problem, this,
            [this](const QString& t) { Complain(t); });
    connect(exports_.get(), &net::ExportSet::recovered, this,
            [this](const QString& name) { Complain(name + ": delivering again"); });
    if (options_.prometheus) {
        QString error;
        net::EndpointSecurity security;
        if (!options_.prometheusWebConfig.isEmpty()) {
            // A web config that cannot be loaded ends the run with exit 4 before anything listens.
            const auto loaded = net::LoadWebConfig(options_.prometheusWebConfig, &error);
            if (!loaded) {
                Complain("metrics endpoint: " + error);
                exitCode_ = kExitExportSetup;
                return false;
            }
            security = *loaded;
        }
        if (!exports_->ListenMetrics(options_.prometheusAddress, options_.prometheusPort,
                                     std::move(security), &error)) {
            Complain("metrics endpoint: " + error);
            exitCode_ = kExitExportSetup;
            return false;
        }
        Verbose(QStringLiteral("serving /metrics on port %1").arg(exports_->MetricsPort()));
    }
    net::ExportLimits limits;
    // Influx and MQTT each get the same queue capacity.
    limits.queueCapacity = options_.queueCapacity;
    if (!options_.influx.isEmpty()) {
        net::InfluxCredentials credentials;
        credentials.user = options_.influxUser;
        credentials.password = options_.influxPassword;
        credentials.token = options_.influxToken;
        credentials.caFile = options_.influxCaFile;
        exports_->Add(std::make_unique<net::InfluxExporter>(options_.influx, options_.influxDb,
                                                            limits, credentials));
    }
    if (!options_.mqttHost.isEmpty())
        exports_->Add(std::make_unique<net::MqttExporter>(MqttSettingsFromOptions(), limits));

    QString detail;
    // When no port opens, the detail comes first and is followed by the fixed line; the exit code
    // is 3.
    session_ = session::MeterSession::Open({options_.comNumber, options_.device}, &detail);
    if (!session_) {
        Complain(detail);
        Complain("No device available !");
        exitCode_ = kExitNoMeter;
        return false;
    }
    // The option is 0 for point or 1 for comma and is passed on unchanged.
    session_->SetNumberFormat(static_cast<unsigned>(options_.numberFormat));
    // Hooked up before StartDataCheck, so the result cannot be missed.
    connect(session_.get(), &session::MeterSession::dataCheckFinished, this, [this](bool ok) {
        // If Finish ran during the check, the result is ignored, and the summary has already been
        // written.
        if (finishing_) return;  // a signal came during the check
        if (!ok) {
            Complain("No device available !");
            exitCode_ = kExitNoMeter;
            emit finished(exitCode_);
            return;
        }
        if (options_.downloadDir.isEmpty())
            BeginRecording();
        else
            BeginDownload();
    });
    session_->StartDataCheck();
    // True only means the run continues in the event loop until finished is emitted.
    return true;
}

void RecorderApp::BeginDownload() {
    download_ = std::make_unique<HeadlessDownload>(*session_, options_.downloadDir, err_);
    // The download decides the exit code. Setting finishing_ turns later Finish calls and late
    // signals into no-ops.
    connect(download_.get(), &HeadlessDownload::finished, this, [this](int code) {
        finishing_ = true;
        exitCode_ = code;
        if (session_) session_->StopLiveCycle();
        emit finished(code);
    });
    connect(session_.get(), &session::MeterSession::portLost, this,
            [this](const QString& d) { Complain("port lost: " + d); });
    session_->StartLiveCycle();
    download_->Start();
}

void RecorderApp::BeginRecording() {
    wallClock_ = std::make_unique<session::SystemWallClock>();
    session::RecorderOptions recorderOptions;
    recorderOptions.createFile =
        [this](const QString& path) -> std::unique_ptr<session::DurableFile> {
        // errno is cleared so that a create failure leaves its own reason in lastWriteErrno_
        // rather than an older one.
        errno = 0;
        std::unique_ptr<session::DurableFile> file = session::CreateDurableFile(path);
        if (!file) {
            lastWriteErrno_ = errno;
            return nullptr;
        }
        return std::make_unique<ReasonKeepingFile>(std::move(file), &lastWriteErrno_);
    };
    recorder_ = std::make_unique<session::Recorder>(*session_, *wallClock_, recorderOptions);
    recorder_->SetSamplingTime(options_.samplingTime);
    // Without --output, no file is opened, but samples still reach Take, the exports and standard
    // output.
    if (!options_.output.isEmpty()) {
        QString error;
        if (!recorder_->StartRecording(options_.output, &error)) {
            Complain(error);
            exitCode_ = kExitWriteFailed;
            emit finished(exitCode_);
            return;
        }
        Verbose("recording to " + options_.output);
    }
    // Registered only after the file opened, so a failed StartRecording leaves no sink behind.
    recorder_->AddSink(*this);
    connect(recorder_.get(), &session::Recorder::writeFailed, this, [this](const QString& message) {
        // Example: with ENOSPC the message gains the line "The system said: No space left on
        // device".
        Complain(lastWriteErrno_ != 0
                     ? message +
                           QStringLiteral("\nThe system said: %1").arg(strerror(lastWriteErrno_))
                     : message);
        // A write failure also ends the run, with exit 1.
        Finish(kExitWriteFailed);
    });
    connect(session_.get(), &session::MeterSession::readingsUpdated, this,
            [this] { exports_->SetAnswering(true); });
    connect(session_.get(), &session::MeterSession::noComStarted, this, [this] {
        exports_->SetAnswering(false);
        Complain("No COM: the meter sends nothing; waiting for it");
    });
    connect(session_.get(), &session::MeterSession::noComEnded, this,
            [this] { Complain("the meter answers again"); });
    connect(session_.get(), &session::MeterSession::portLost, this,
            [this](const QString& d) { Complain("port lost: " + d); });
    connect(session_.get(), &session::MeterSession::portRestored, this,
            [this](const QString& d) { Complain("port back: " + d); });
    // The exports begin as answering; noComStarted turns this off, and the next readingsUpdated
    // turns it back on.
    exports_->SetAnswering(true);
    exports_->Start();
    // Sampling starts with the first decoded reading, so the first record is
    // a reading and not the empty cells that stand before one.
    firstReading_ = connect(session_.get(), &session::MeterSession::readingsUpdated, this, [this] {
        // Disconnects itself, so only the first reading starts sampling; after Finish it starts
        // nothing.
        disconnect(firstReading_);
        if (!finishing_) recorder_->StartSampling();
    });
    session_->StartLiveCycle();
    if (options_.durationMs) {
        // The deadline is fixed once, so re-arming in day-long steps never adds drift.
        durationEnd_ = QDeadlineTimer(*options_.durationMs, Qt::PreciseTimer);
        ArmDurationTimer();
    }
}

// A timer reaches at most about 24 days; a longer duration is waited for in
// steps of a day.
void RecorderApp::ArmDurationTimer() {
    // Example: 3 days is 259,200,000 ms. That gives three timer runs of 86,400,000 ms, after which
    // left is at most 0 and the run finishes with 0.
    const qint64 left = durationEnd_.remainingTime();
    if (left <= 0) {
        Finish(kExitOk);
        return;
    }
    durationTimer_.start(static_cast<int>(std::min<qint64>(left, 86'400'000)));
}

void RecorderApp::Take(session::Sample& sample) {
    // Samples that arrive after Finish has started are dropped.
    if (finishing_) return;
    // A sample whose record could not be written ends the run (writeFailed
    // follows); it is not passed on as if it had been recorded.
    if (!options_.output.isEmpty() && sample.recordNumber == 0) return;
    // samples_ counts only the samples passed on; it drives --count and the summary.
    ++samples_;
    lastRecord_ = sample.recordNumber;
    const exports::ExportSample e =
        exports::MakeExportSample(options_.meter.toStdString(), sample.readings, sample.stamp,
                                  sample.unixMs, samples_, sample.recordNumber);
    exports_->SetRecordsWritten(recorder_->RecordCount());
    exports_->Offer(e);
    if (options_.verbosity != Verbosity::Quiet) {
        std::string line;
        if (options_.format == OutputFormat::Json) {
            line = exports::SampleJson(e);
        } else {
            // Without a data file the record number is 0, so the text line is numbered by the
            // sample count instead.
            line = recording::RecordLine(sample.recordNumber ? sample.recordNumber : samples_,
                                         sample.Line());
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out_);
        std::fflush(out_);
    }
    // Example: with --count 10, the tenth sample passed on ends the run with exit 0.
    if (options_.count && samples_ >= *options_.count) Finish(kExitOk);
}

void RecorderApp::Finish(int code) {
    // Several triggers can end the run: a signal, the count, the duration or a write failure. Only
    // the first one counts.
    if (finishing_) return;
    if (download_) {
        // What has arrived is still written; the download says when it is done.
        download_->Interrupt();
        return;
    }
    finishing_ = true;
    exitCode_ = code;
    durationTimer_.stop();
    // The summary reports the number of the last record passed on to Take.
    const std::uint64_t records = lastRecord_;
    QString file;
    if (recorder_) {
        recorder_->StopSampling();
        // The path is read before StopRecording. If it is empty, the summary falls back to the
        // --output path.
        file = recorder_->CurrentFilePath();
        if (recorder_->Recording()) recorder_->StopRecording();
    }
    if (session_) session_->StopLiveCycle();
    // Each export gets up to kFinishMs to deliver what it still holds.
    if (exports_) exports_->Finish(kFinishMs);
    // A download directory with no download running means the run was stopped during the data
    // check.
    if (!options_.downloadDir.isEmpty()) {
        Complain("stopped before the meter answered");
        emit finished(code);
        return;
    }
    // Example: "120 samples, 120 records written to data.txt", followed by one line of summary
    // from each export.
    QString summary = QStringLiteral("%1 samples").arg(samples_);
    if (!options_.output.isEmpty())
        summary += QStringLiteral(", %1 records written to %2")
                       .arg(records)
                       .arg(file.isEmpty() ? options_.output : file);
    Complain(summary);
    if (exports_)
        for (const QString& line : exports_->Summary()) Complain(line);
    emit finished(code);
}

}  // namespace airv::recorder
