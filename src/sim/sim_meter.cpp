/*
 * Runs a simulated meter on a pseudo-terminal. Start opens the master side, publishes a link to
 * the slave path in the ports folder and starts the frame timer. Each tick runs SendNext, which
 * builds bytes from raw chunks, a script or the drifting reading and hands them to Emit. Emit
 * writes at once or queues chunks that PumpOut releases on time, at the wire rate if that is on.
 * Bytes from the application arrive through the read notifier, and each pacing byte makes OnPacing
 * fetch the next piece from the logger. Announce, the single-shot transfer timers and EndTransfer
 * share the announcing_, liveHeld_ and stalled_ flags that decide when live frames stop and
 * resume.
 */
#include "sim/sim_meter.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "live/ports_folder.h"

namespace airv::sim {

namespace {

// Reads errno, so it must be called right after the failing call, before anything else can change
// errno.
QString SystemError(const char* what) {
    return QString::fromLatin1(what) + ": " + QString::fromLocal8Bit(std::strerror(errno));
}

// Leaves the terminal unchanged when its settings cannot be read. The speed is only a setting
// here; timing at the line's rate comes from Emit and PumpOut.
void MakeRaw(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) return;
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B38400);
    ::cfsetospeed(&tio, B38400);
    // CLOCAL ignores the modem control lines, and CREAD enables receiving.
    tio.c_cflag |= CLOCAL | CREAD;
    ::tcsetattr(fd, TCSANOW, &tio);
}

}  // namespace

namespace {
// Bytes written to the line in one go at the wire rate: about 3 ms of it.
// A USB serial adapter hands received bytes over within a few milliseconds;
// coarser batches would hide gaps and trailing bytes a receiver must handle.
constexpr qsizetype kWireBatch = 8;
}  // namespace

// Every timer has this object as parent; the stream timer starts only in Start.
SimMeter::SimMeter(QObject* parent)
    : QObject(parent),
      streamTimer_(this),
      outTimer_(this),
      announceTimer_(this),
      giveUpTimer_(this),
      resumeTimer_(this) {
    clock_.start();
    // A coarse timer may stretch a 20 ms interval by 5 %.
    streamTimer_.setTimerType(Qt::PreciseTimer);
    // 2 Hz is a 500 ms interval.
    SetRateHz(2.0);
    connect(&streamTimer_, &QTimer::timeout, this, &SimMeter::SendNext);
    outTimer_.setSingleShot(true);
    outTimer_.setTimerType(Qt::PreciseTimer);
    connect(&outTimer_, &QTimer::timeout, this, &SimMeter::PumpOut);
    announceTimer_.setSingleShot(true);
    connect(&announceTimer_, &QTimer::timeout, this, [this] { SendAnnouncement(); });
    giveUpTimer_.setSingleShot(true);
    giveUpTimer_.setInterval(kGiveUpMs);
    // Without a pacing byte for kGiveUpMs the transfer ends as given up.
    connect(&giveUpTimer_, &QTimer::timeout, this, [this] { EndTransfer(false); });
    resumeTimer_.setSingleShot(true);
    // This timer serves two cases. After a stall it ends the transfer as given up; after an
    // announcement with no sets it only lets live frames resume, with no transferEnded signal.
    connect(&resumeTimer_, &QTimer::timeout, this, [this] {
        if (stalled_) {
            EndTransfer(false);
        } else {
            liveHeld_ = false;
        }
    });
    reading_ = SimReading{800, 22.0, 45.0, false, TempRange::Normal};
}

SimMeter::~SimMeter() {
    Stop();
}

// The interval is rounded to whole milliseconds: 3 Hz gives 333 ms, so 3.003 Hz is returned; 50 Hz
// gives 20 ms.
double SimMeter::SetRateHz(double hz) {
    const double clamped = std::clamp(hz, kMinRateHz, kMaxRateHz);
    streamTimer_.setInterval(static_cast<int>(std::lround(1000.0 / clamped)));
    return RateHz();
}

double SimMeter::RateHz() const {
    // The clamp keeps the interval at 20 ms or more, so this never divides by zero.
    return 1000.0 / streamTimer_.interval();
}

// Recomputed at each call from the folder setting and the environment, so Unpublish finds the link
// Publish made only if neither changed in between.
QString SimMeter::LinkPath() const {
    QString folder = portsFolder_;
    if (folder.isEmpty()) {
        folder = QString::fromStdString(live::PortsFolder(
            std::getenv("AIRV_PORTS_DIR"), std::getenv("XDG_RUNTIME_DIR"), ::getuid()));
    }
    return QDir(folder).filePath(QString::fromStdString(live::ComEntryName(comNumber_)));
}

// The pty comes first because Publish links to its slave path. A failed publish closes the pty
// again, so nothing is left half set up. A second call while started does nothing.
bool SimMeter::Start(QString* error) {
    if (started_) return true;
    if (!OpenPty(error)) return false;
    if (!Publish(error)) {
        ClosePty();
        return false;
    }
    started_ = true;
    streamTimer_.start();
    return true;
}

void SimMeter::Stop() {
    // Only the stream timer stops; a pending ShiftFrames shot finds started_ false and sends
    // nothing.
    streamTimer_.stop();
    if (!started_) return;
    started_ = false;
    Unpublish();
    ClosePty();
}

bool SimMeter::OpenPty(QString* error) {
    // Non-blocking, so reads in OnMasterReadable and writes in SendRaw return at once instead of
    // waiting.
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (error) *error = SystemError("posix_openpt");
        return false;
    }
    // A program started from this process must not inherit the pty: its copy
    // would keep the line up, and an unplug would never hang up.
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // The slave cannot be opened until it is granted and unlocked.
    if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0) {
        if (error) *error = SystemError("grantpt/unlockpt");
        ::close(fd);
        return false;
    }
    const char* name = ::ptsname(fd);
    if (name == nullptr) {
        if (error) *error = SystemError("ptsname");
        ::close(fd);
        return false;
    }
    // Raw at once: a cooked pty would echo the frames back and turn 0x03
    // into an interrupt before the application sets its own mode.
    MakeRaw(fd);
    slavePath_ = QString::fromLocal8Bit(name);
    // If this open fails, the simulator runs on without the kept slave.
    slaveKeepFd_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slaveKeepFd_ >= 0) MakeRaw(slaveKeepFd_);
    masterFd_ = fd;
    // The notifier is owned here and deleted in ClosePty.
    readNotifier_ = new QSocketNotifier(masterFd_, QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, &SimMeter::OnMasterReadable);
    return true;
}

void SimMeter::ClosePty() {
    // Queued output belongs to the old pty and is dropped.
    out_.clear();
    outTimer_.stop();
    if (readNotifier_ != nullptr) {
        readNotifier_->setEnabled(false);
        delete readNotifier_;
        readNotifier_ = nullptr;
    }
    if (slaveKeepFd_ >= 0) ::close(slaveKeepFd_);
    slaveKeepFd_ = -1;
    if (masterFd_ >= 0) ::close(masterFd_);
    // With the master at -1, IsPlugged is false and Emit and SendRaw do nothing.
    masterFd_ = -1;
}

bool SimMeter::Publish(QString* error) {
    const QString link = LinkPath();
    const QString folder = QFileInfo(link).absolutePath();
    // Checked before mkpath, which does not tell a folder it made from one that was already there.
    const bool existed = QFileInfo(folder).isDir();
    if (!QDir().mkpath(folder)) {
        if (error) *error = "cannot create the ports folder " + folder;
        return false;
    }
    // A folder made here is private; one that exists (perhaps named with
    // --ports-dir) belongs to the user and keeps its permissions.
    if (!existed)
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Replace any stale entry in one step, so a reader never sees none.
    const QByteArray tmp = QFile::encodeName(link + ".new");
    ::unlink(tmp.constData());
    // symlink fails if the name exists, which is why a leftover temporary is unlinked just before.
    if (::symlink(QFile::encodeName(slavePath_).constData(), tmp.constData()) != 0 ||
        ::rename(tmp.constData(), QFile::encodeName(link).constData()) != 0) {
        if (error) *error = SystemError("publishing the COM link") + " (" + link + ")";
        ::unlink(tmp.constData());
        return false;
    }
    return true;
}

void SimMeter::Unpublish() {
    const QString link = LinkPath();
    // Only our own link: another simulator may have taken the name over.
    if (QFileInfo(link).symLinkTarget() == QFileInfo(slavePath_).absoluteFilePath())
        QFile::remove(link);
}

// started_ stays true and the stream timer keeps running, but SendNext sends nothing until Replug
// opens a new pty. A transfer or a held live stream is ended first, which emits
// transferEnded(false) if one was running.
void SimMeter::Unplug() {
    if (!started_ || masterFd_ < 0) return;
    if (InTransfer() || stalled_ || liveHeld_) EndTransfer(false);
    Unpublish();
    ClosePty();
}

// Starts fully when never started, and does nothing while still plugged. The new pty has a new
// slave path, and Publish points the same COM link at it.
bool SimMeter::Replug(QString* error) {
    if (!started_) return Start(error);
    if (masterFd_ >= 0) return true;
    if (!OpenPty(error)) return false;
    if (!Publish(error)) {
        ClosePty();
        return false;
    }
    return true;
}

// Frames due before then are skipped, not delayed; negative values count as zero.
void SimMeter::Silence(int ms) {
    silentUntilMs_ = clock_.elapsed() + std::max(0, ms);
}

// Acts only while the timer runs; during a pending shift the timer is stopped, so a second call is
// ignored. With a 500 ms interval and ms 120, the next frame comes 620 ms after the call, then
// every 500 ms.
void SimMeter::ShiftFrames(int ms) {
    if (!streamTimer_.isActive()) return;
    const int interval = streamTimer_.interval();
    streamTimer_.stop();
    QTimer::singleShot(interval + std::max(0, ms), Qt::PreciseTimer, this, [this] {
        if (!started_) return;
        SendNext();
        streamTimer_.start();
    });
}

// Each kind of script clears the other and restarts from its first entry.
void SimMeter::SetScript(std::vector<SimReading> script) {
    script_ = std::move(script);
    rawScript_.clear();
    scriptPos_ = 0;
}

void SimMeter::SetRawScript(std::vector<QByteArray> chunks) {
    rawScript_ = std::move(chunks);
    script_.clear();
    scriptPos_ = 0;
}

void SimMeter::ClearScript() {
    script_.clear();
    rawScript_.clear();
    scriptPos_ = 0;
}

void SimMeter::SendRaw(const QByteArray& bytes) {
    if (masterFd_ < 0 || bytes.isEmpty()) return;
    // Never block: when nobody reads and the pty buffer is full, drop.
    const ssize_t n = ::write(masterFd_, bytes.constData(), static_cast<size_t>(bytes.size()));
    // A failed write (n < 0, as with a full buffer) counts every byte as dropped; a short write
    // counts the rest.
    const qint64 written = n > 0 ? n : 0;
    bytesDropped_ += bytes.size() - written;
}

// A random walk from the current reading, with each value clamped to a room range. The CO2 step is
// truncated toward zero by the int cast.
void SimMeter::Drift() {
    std::normal_distribution<double> co2Step(0.0, 25.0), tempStep(0.0, 0.05), rhStep(0.0, 0.2);
    reading_.co2Ppm = std::clamp(reading_.co2Ppm + static_cast<int>(co2Step(random_)), 400, 2000);
    reading_.tempC = std::clamp(reading_.tempC + tempStep(random_), 18.0, 28.0);
    reading_.rhPercent = std::clamp(reading_.rhPercent + rhStep(random_), 30.0, 60.0);
}

void SimMeter::SendNext() {
    // While liveHeld_ is set, only the frame that carries the announcement goes out; a silenced
    // tick returns before the script advances.
    if (!streaming_ || masterFd_ < 0) return;
    if (liveHeld_ && !announceWithFrame_) return;
    if (clock_.elapsed() < silentUntilMs_) return;
    QByteArray bytes;
    // The tail goes out in the same write as the frame that follows.
    if (misalignLeft_ > 0) {
        --misalignLeft_;
        bytes.append("\x01\xF4\x01\xC2\x00\xFA\x03", 7);  // a frame's tail
    }
    if (!rawScript_.empty()) {
        // Scripts repeat, because the position wraps by modulo.
        bytes.append(rawScript_[scriptPos_++ % rawScript_.size()]);
    } else {
        SimReading r;
        if (!script_.empty()) {
            r = script_[scriptPos_++ % script_.size()];
        } else {
            Drift();
            r = reading_;
        }
        // The fault overrides apply to scripted and drifting readings alike, but not to raw
        // chunks.
        if (noReading_) r.noReading = true;
        if (tempRange_ != TempRange::Normal) r.tempRange = tempRange_;
        if (co2Override_) r.co2Ppm = *co2Override_;
        bytes.append(EncodeLiveFrame(r));
    }
    // Counts every tick that sends, raw chunks and misaligned frames included.
    ++framesSent_;
    emit frameSent(bytes);
    // The announcement is emitted together with the frame as one chunk, so no gap opens between
    // them.
    if (announceWithFrame_) {
        announceWithFrame_ = false;
        SendAnnouncement(bytes);
        return;
    }
    Emit(bytes);
}

// Drains everything available. End of file or any other error disables the notifier, and only a
// new pty from OpenPty listens again.
void SimMeter::OnMasterReadable() {
    char buf[512];
    QByteArray got;
    for (;;) {
        const ssize_t n = ::read(masterFd_, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, static_cast<qsizetype>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
        // EIO: no slave open at all; stop listening until the next replug.
        if (readNotifier_ != nullptr) readNotifier_->setEnabled(false);
        break;
    }
    if (got.isEmpty()) return;
    hostBytes_.append(got);
    emit hostBytesReceived(got);
    HandleHostBytes(got);
}

// Every space counts, so three in one read answer three pieces in order.
void SimMeter::HandleHostBytes(const QByteArray& bytes) {
    // Only the pacing byte means something to the meter, and only during a
    // transfer.
    for (char c : bytes)
        if (c == ' ') OnPacing();
}

// Bytes go straight out when the wire rate is off and nothing is queued or delayed. Otherwise
// chunks queue in order: without the wire rate a chunk never starts before the one ahead of it.
// With it, each chunk starts when the line is free; an 8-byte frame holds the line for 8000 / 2880
// ≈ 2.8 ms.
void SimMeter::Emit(const QByteArray& bytes, int delayMs) {
    if (masterFd_ < 0 || bytes.isEmpty()) return;
    // Fractional milliseconds, so byte times at 2880 bytes/s are not rounded away.
    const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    if (!wireRate_ && out_.empty() && delayMs <= 0) {
        SendRaw(bytes);
        return;
    }
    OutChunk chunk;
    chunk.bytes = bytes;
    chunk.startMs = now + std::max(0, delayMs);
    if (wireRate_) {
        chunk.startMs = std::max(chunk.startMs, lineFreeMs_);
        lineFreeMs_ =
            chunk.startMs + static_cast<double>(bytes.size()) * 1000.0 / kWireBytesPerSecond;
    } else if (!out_.empty()) {
        chunk.startMs = std::max(chunk.startMs, out_.back().startMs);
    }
    out_.push_back(std::move(chunk));
    PumpOut();
}

// Sends what is due from the front chunk and reschedules itself. At the wire rate, 3 ms after a
// chunk's start, 3 × 2.88 + 1e-6 gives 8 bytes due; the small term keeps a byte due exactly now
// from being rounded down.
void SimMeter::PumpOut() {
    const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    while (!out_.empty()) {
        OutChunk& c = out_.front();
        if (now < c.startMs) break;
        qsizetype due = c.bytes.size();
        if (wireRate_) {
            // Byte j is through the line at start + (j + 1) / rate.
            const double through = (now - c.startMs) * kWireBytesPerSecond / 1000.0 + 1e-6;
            due = std::min<qsizetype>(due, static_cast<qsizetype>(std::floor(through)));
        }
        if (due > c.sent) {
            SendRaw(c.bytes.mid(c.sent, due - c.sent));
            c.sent = due;
        }
        // A partly sent chunk blocks the chunks behind it, which keeps the bytes in order.
        if (c.sent < c.bytes.size()) break;
        out_.pop_front();
    }
    if (out_.empty()) return;
    const OutChunk& c = out_.front();
    double next = c.startMs;
    if (wireRate_) {
        // The next wake-up is when eight more bytes are through; without the wire rate it is the
        // front chunk's start.
        const qsizetype target = std::min(c.sent + kWireBatch, c.bytes.size());
        next = c.startMs + static_cast<double>(target) * 1000.0 / kWireBytesPerSecond;
    }
    // Rounded up so that the timer never fires before the bytes are due.
    outTimer_.start(static_cast<int>(std::max(0.0, std::ceil(next - now))));
}

// Clears any earlier transfer, stall or pending resume first. announcing_ is set only when there
// are sets, since otherwise nothing will be asked for. With streaming off no frame would carry the
// announcement, so the timer sends it, after zero ms at the least.
void SimMeter::Announce() {
    if (!started_ || masterFd_ < 0) return;
    logger_.AbandonTransfer();
    resumeTimer_.stop();
    giveUpTimer_.stop();
    stalled_ = false;
    liveHeld_ = true;
    announcing_ = logger_.SetCount() > 0;
    transferBytes_ = 0;
    pacingSeen_ = 0;
    if (announcePauseMs_ > 0 || !streaming_) {
        announceTimer_.start(std::max(0, announcePauseMs_));
        return;
    }
    // Directly after the next frame, in the same stream of bytes.
    announceWithFrame_ = true;
}

void SimMeter::SendAnnouncement(QByteArray before) {
    // Without sets the announcement still goes out, carrying a set count of zero.
    Emit(before + logger_.Announcement());
    if (logger_.SetCount() == 0) {
        // Nothing will be asked for: live frames come back shortly.
        announcing_ = false;
        resumeTimer_.start(1000);
        return;
    }
    logger_.BeginTransfer();
    // A stall is one event of the next transfer, not the meter's nature.
    stallAfterBytes_ = faults_.stallAfterBytes;
    faults_.stallAfterBytes.reset();
    // Started here, so live frames come back after kGiveUpMs even when no pacing byte ever
    // arrives.
    giveUpTimer_.start();
}

void SimMeter::OnPacing() {
    if (stalled_ || !logger_.InTransfer()) return;
    announcing_ = false;
    announceTimer_.stop();
    // Every pacing byte restarts the give-up timer.
    giveUpTimer_.start();
    ++pacingSeen_;
    bool header = false, ended = false;
    QByteArray piece = logger_.NextPiece(&header, &ended);
    if (ended) {
        EndTransfer(true);
        return;
    }

    // Cuts the piece where the byte budget runs out and freezes the transfer. With a limit of 300,
    // after the header (8) and a block (256), the next 64-byte piece is cut to 36. Reaching the
    // limit exactly also stalls, and the cut may leave an empty piece, which Emit ignores.
    if (stallAfterBytes_) {
        const qint64 left = std::max<qint64>(0, *stallAfterBytes_ - transferBytes_);
        if (piece.size() >= left) {
            piece.truncate(static_cast<qsizetype>(left));
            stalled_ = true;
            logger_.AbandonTransfer();
            giveUpTimer_.stop();
            resumeTimer_.start(std::max(0, faults_.stallSeconds) * 1000);
        }
    }
    transferBytes_ += piece.size();
    // Surplus bytes follow every piece except a stalled one and are not counted in transferBytes_.
    if (!stalled_ && faults_.surplusBytes > 0)
        piece.append(QByteArray(faults_.surplusBytes, '\xEE'));
    const int delay = header ? faults_.lateHeaderMs : 0;
    // Only header pieces are late or split, and the second part is queued 400 ms after the first.
    if (header && faults_.splitHeader && piece.size() > 3) {
        Emit(piece.left(3), delay);
        Emit(piece.mid(3), delay + 400);
    } else {
        Emit(piece, delay);
    }
}

// Emits transferEnded only if something was running, so a give-up or resume with nothing pending
// stays silent. In every case liveHeld_ is cleared, so live frames resume at the next tick.
void SimMeter::EndTransfer(bool complete) {
    // The final pacing byte has already closed the logger's side.
    const bool wasRunning = complete || logger_.InTransfer() || announcing_ || stalled_;
    logger_.AbandonTransfer();
    announceTimer_.stop();
    giveUpTimer_.stop();
    resumeTimer_.stop();
    announcing_ = false;
    announceWithFrame_ = false;
    stalled_ = false;
    liveHeld_ = false;
    if (wasRunning) emit transferEnded(complete);
}

}  // namespace airv::sim
