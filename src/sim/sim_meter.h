#pragma once
// A simulated ZQ61 on a pseudo-terminal. The slave side is published as
// COM<n> in the ports folder, where the application finds it like a USB
// device. Live frames stream at a steady rate; faults can be injected.
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "sim/sim_frames.h"

namespace airv::sim {

class SimMeter : public QObject {
    Q_OBJECT
  public:
    explicit SimMeter(QObject* parent = nullptr);
    ~SimMeter() override;

    // Settings; set them before Start().
    void SetComNumber(int n) { comNumber_ = n; }
    int ComNumber() const { return comNumber_; }
    // Empty = the ports folder rule of the application (AIRV_PORTS_DIR, ...).
    void SetPortsFolder(const QString& folder) { portsFolder_ = folder; }
    // Frames per second, kept within kMinRateHz..kMaxRateHz and to whole
    // milliseconds between frames; returns the rate that is really sent.
    double SetRateHz(double hz);
    double RateHz() const;
    static constexpr double kMinRateHz = 0.1;
    static constexpr double kMaxRateHz = 50.0;
    void SetSeed(std::uint32_t seed) { random_.seed(seed); }

    // Opens the pty, publishes COM<n> and starts streaming.
    bool Start(QString* error);
    // Stops streaming, closes the pty and removes the COM link.
    void Stop();

    QString SlavePath() const { return slavePath_; }
    QString LinkPath() const;
    bool IsPlugged() const { return masterFd_ >= 0; }

    // Readings to send instead of the drifting ones, in order, repeated.
    void SetScript(std::vector<SimReading> script);
    // Whole byte strings to send instead of frames, in order, repeated.
    void SetRawScript(std::vector<QByteArray> chunks);
    void ClearScript();
    // Pauses or resumes the live stream (a logger transfer pauses it).
    void SetStreaming(bool on) { streaming_ = on; }

    // Faults.
    void Silence(int ms);
    // The next `count` frames are preceded by the tail of a frame, as when
    // reception starts in the middle of one.
    void Misalign(int count = 1) { misalignLeft_ = count; }
    void SetNoReading(bool on) { noReading_ = on; }
    void SetTempOverRange(TempRange range) { tempRange_ = range; }
    void SetCo2Override(std::optional<int> ppm) { co2Override_ = ppm; }
    // Closes the master: the application's end hangs up, the COM link goes.
    void Unplug();
    // A new pty under the same COM link.
    bool Replug(QString* error);

    // Writes bytes now (when plugged); whatever does not fit is dropped.
    void SendRaw(const QByteArray& bytes);

    // The reading the next drifting frame is built from (not the script).
    SimReading CurrentReading() const { return reading_; }
    qint64 FramesSent() const { return framesSent_; }
    qint64 BytesDropped() const { return bytesDropped_; }
    const QByteArray& HostBytes() const { return hostBytes_; }

  signals:
    void frameSent(const QByteArray& bytes);
    void hostBytesReceived(const QByteArray& bytes);

  protected:
    // Bytes the application sent. A real meter ignores everything but the
    // pacing byte " " during a logger transfer; the logger transfer (header,
    // 256-byte blocks, rest, one piece per pacing byte) goes here.
    virtual void HandleHostBytes(const QByteArray& bytes);

  private:
    bool OpenPty(QString* error);
    void ClosePty();
    bool Publish(QString* error);
    void Unpublish();
    void SendNext();
    void Drift();
    void OnMasterReadable();

    int comNumber_ = 1;
    QString portsFolder_;
    int masterFd_ = -1;
    int slaveKeepFd_ = -1;  // keeps the slave side alive while nobody has it open
    QString slavePath_;
    QSocketNotifier* readNotifier_ = nullptr;
    QTimer streamTimer_;
    bool started_ = false;
    bool streaming_ = true;

    std::mt19937 random_{12345};
    SimReading reading_;
    std::vector<SimReading> script_;
    std::vector<QByteArray> rawScript_;
    std::size_t scriptPos_ = 0;

    qint64 silentUntilMs_ = 0;
    QElapsedTimer clock_;
    int misalignLeft_ = 0;
    bool noReading_ = false;
    TempRange tempRange_ = TempRange::Normal;
    std::optional<int> co2Override_;

    qint64 framesSent_ = 0;
    qint64 bytesDropped_ = 0;
    QByteArray hostBytes_;
};

}  // namespace airv::sim
