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
#include <deque>
#include <optional>
#include <random>
#include <vector>

#include "sim/sim_frames.h"
#include "sim/sim_logger.h"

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
    // The next frame comes `ms` later than due and the rhythm goes on from
    // there: a receiver meets the frames at another phase.
    void ShiftFrames(int ms);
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

    // Paces everything the meter sends at the line's own speed: 2,880 bytes/s
    // at 28,800 baud (10 bits a byte). Off: each piece is written at once.
    void SetWireRate(bool on) { wireRate_ = on; }
    bool WireRate() const { return wireRate_; }
    static constexpr double kWireBytesPerSecond = 2880.0;

    // The data logger.
    SimLogger& Logger() { return logger_; }
    // Starts a logger transfer as the meter's user does. Like the meter, the
    // announcement goes out once, directly after the next live frame, and
    // the live frames stop; with a pause set, the frames stop at once and
    // the announcement follows the pause. The meter then hands over one
    // piece per pacing byte and goes back to live frames after the final
    // one, or when no pacing byte has come for kGiveUpMs. Without sets live
    // frames resume a second after the announcement.
    void Announce();
    bool InTransfer() const { return logger_.InTransfer() || announcing_; }
    // Quiet time before the announcement (default none).
    void SetAnnouncePauseMs(int ms) { announcePauseMs_ = ms; }
    static constexpr int kGiveUpMs = 10000;

    // Logger transfer faults.
    struct TransferFaults {
        // The next transfer only: silent for stallSeconds after this many
        // bytes, then back to live frames.
        std::optional<qint64> stallAfterBytes;
        int stallSeconds = 15;
        int lateHeaderMs = 0;      // headers come this late
        bool splitHeader = false;  // 3 bytes, then the rest 400 ms later
        int surplusBytes = 0;      // this many extra bytes after every piece
    };
    TransferFaults& Faults() { return faults_; }
    // Bytes of pieces sent in the current (or last) transfer.
    qint64 TransferBytesSent() const { return transferBytes_; }
    // Pacing bytes answered in the current (or last) transfer.
    int PacingBytesSeen() const { return pacingSeen_; }

    // The reading the next drifting frame is built from (not the script).
    SimReading CurrentReading() const { return reading_; }
    qint64 FramesSent() const { return framesSent_; }
    qint64 BytesDropped() const { return bytesDropped_; }
    const QByteArray& HostBytes() const { return hostBytes_; }

  signals:
    void frameSent(const QByteArray& bytes);
    void hostBytesReceived(const QByteArray& bytes);
    // The final pacing byte came (true) or the meter gave up (false).
    void transferEnded(bool complete);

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
    // Queues bytes for the line, not before `delayMs` from now.
    void Emit(const QByteArray& bytes, int delayMs = 0);
    void PumpOut();
    // The announcement's bytes, sent after `before` (a frame or nothing).
    void SendAnnouncement(QByteArray before = {});
    void OnPacing();
    void EndTransfer(bool complete);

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

    struct OutChunk {
        QByteArray bytes;
        double startMs = 0;  // when its first byte may start on the line
        qsizetype sent = 0;
    };
    std::deque<OutChunk> out_;
    double lineFreeMs_ = 0;  // when the last queued byte is through
    QTimer outTimer_;
    bool wireRate_ = false;

    SimLogger logger_;
    bool announcing_ = false;         // announced, no pacing byte yet
    bool announceWithFrame_ = false;  // the next frame carries the announcement
    int announcePauseMs_ = 0;
    QTimer announceTimer_;
    QTimer giveUpTimer_;  // no pacing byte for kGiveUpMs: back to live frames
    QTimer resumeTimer_;  // back to live frames after a stall or N = 0
    TransferFaults faults_;
    std::optional<qint64> stallAfterBytes_;  // of the transfer under way
    qint64 transferBytes_ = 0;
    int pacingSeen_ = 0;
    bool stalled_ = false;
    bool liveHeld_ = false;  // no live frames around a transfer

    qint64 framesSent_ = 0;
    qint64 bytesDropped_ = 0;
    QByteArray hostBytes_;
};

}  // namespace airv::sim
