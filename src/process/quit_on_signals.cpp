#include "process/quit_on_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <utility>

namespace airv::process {

namespace {

// The write end is all the handler touches: write() is async-signal-safe.
int g_pipe[2] = {-1, -1};

void OnSignal(int signalNumber) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const auto n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

QuitOnSignals::QuitOnSignals(std::initializer_list<int> signalNumbers,
                             std::function<void(int)> quit, QObject* parent)
    : QObject(parent), quit_(std::move(quit)), signals_(signalNumbers) {
    if (g_pipe[0] >= 0) return;  // another one is in place
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return;
    // A flood of signals must not block the handler on a full socket.
    ::fcntl(g_pipe[1], F_SETFL, ::fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitOnSignals::OnReadable);
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ok_ = true;
    std::vector<int> caught;
    for (int signalNumber : signals_) {
        // A hang-up the program was started to ignore stays ignored: under
        // nohup a closed terminal must not end it. SIGINT and SIGTERM are
        // asked for by someone and always end it.
        struct sigaction before {};
        if (signalNumber == SIGHUP && ::sigaction(signalNumber, nullptr, &before) == 0 &&
            before.sa_handler == SIG_IGN)
            continue;
        ok_ = ::sigaction(signalNumber, &sa, nullptr) == 0 && ok_;
        caught.push_back(signalNumber);
    }
    signals_ = std::move(caught);
}

QuitOnSignals::~QuitOnSignals() {
    if (notifier_ == nullptr) return;
    for (int signalNumber : signals_) ::signal(signalNumber, SIG_DFL);
    delete notifier_;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void QuitOnSignals::OnReadable() {
    unsigned char byte = 0;
    const auto n = ::read(g_pipe[0], &byte, 1);
    if (n == 1 && quit_) quit_(byte);
}

}  // namespace airv::process
