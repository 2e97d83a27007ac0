#pragma once
// Pseudo-terminals for tests of what a port may open: a plain pty standing in
// for some other device, a pty that a session uses as its terminal, and a pty
// that takes over a name another pty just freed.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <memory>
#include <vector>

namespace airv::testing {

class Pty {
  public:
    Pty() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        if (const char* name = ::ptsname(master_)) slave_ = QString::fromLocal8Bit(name);
    }
    ~Pty() {
        if (session_ > 0) {
            ::kill(session_, SIGKILL);
            ::waitpid(session_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool Ok() const { return master_ >= 0 && !slave_.isEmpty(); }
    QString Slave() const { return slave_; }
    void Write(const QByteArray& bytes) {
        if (master_ >= 0) [[maybe_unused]]
            auto n = ::write(master_, bytes.constData(), bytes.size());
    }
    // The slave's terminal settings as a program on it would see them.
    bool Settings(termios* out) const {
        const int fd = ::open(slave_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return false;
        const bool ok = ::tcgetattr(fd, out) == 0;
        ::close(fd);
        return ok;
    }

    // A child process in a new session whose controlling terminal is this
    // pty, as a shell in a terminal window has. False when it did not start.
    bool StartSession() {
        const QByteArray path = slave_.toLocal8Bit();
        int ready[2];
        if (::pipe(ready) != 0) return false;
        session_ = ::fork();
        if (session_ == 0) {
            ::close(ready[0]);
            // A session leader without a terminal takes the first one it opens.
            if (::setsid() < 0) ::_exit(1);
            const int fd = ::open(path.constData(), O_RDWR);
            if (fd < 0) ::_exit(1);
            [[maybe_unused]] auto n = ::write(ready[1], "k", 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        const bool ok = session_ > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        return ok;
    }
    pid_t SessionPid() const { return session_; }

  private:
    int master_ = -1;
    QString slave_;
    pid_t session_ = -1;
};

// Opens ptys until one gets the name `slave`, which another pty is about to
// free (the kernel hands out the lowest free number). Ptys opened meanwhile are
// held until then, so each try reaches further, and closed at the end.
inline std::unique_ptr<Pty> TakeOverPtyName(const QString& slave, int timeoutMs) {
    std::vector<std::unique_ptr<Pty>> held;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        auto pty = std::make_unique<Pty>();
        if (pty->Ok() && pty->Slave() == slave) return pty;
        if (pty->Ok() && held.size() < 64) {
            held.push_back(std::move(pty));
        } else {
            // Too many held: start again from the lowest free number.
            held.clear();
        }
        // Soon after the number is freed, before another program's new pty.
        QTest::qWait(5);
    }
    return nullptr;
}

}  // namespace airv::testing
