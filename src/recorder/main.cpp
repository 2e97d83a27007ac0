// airvantis-rec: the headless recorder. See --help.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>

#include "recorder/options.h"
#include "recorder/recorder_app.h"

namespace {

int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("airvantis-rec");

    using airv::recorder::ParseResult;
    const ParseResult parsed = airv::recorder::ParseArguments(app.arguments());
    switch (parsed.action) {
        case ParseResult::Action::Help:
        case ParseResult::Action::Version: {
            // In one write: a reader that stops at the first line it wants
            // (`--help | grep -q`) must not turn the rest into a SIGPIPE.
            const QByteArray text = parsed.text.toLocal8Bit();
            qsizetype done = 0;
            while (done < text.size()) {
                const ssize_t n = ::write(STDOUT_FILENO, text.constData() + done,
                                          static_cast<std::size_t>(text.size() - done));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += n;
            }
            return airv::recorder::kExitOk;
        }
        case ParseResult::Action::Error:
            std::fprintf(stderr, "airvantis-rec: %s\nTry 'airvantis-rec --help'.\n",
                         parsed.text.toLocal8Bit().constData());
            return airv::recorder::kExitUsage;
        case ParseResult::Action::Run:
            break;
    }

    // A full disk or a file size limit is reported by the writer, not by a
    // signal that ends the program; a reader of standard output that goes
    // away is no reason to stop recording either.
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);
    // SIGINT and SIGTERM end the run through the event loop, so the data file
    // is closed and the exports say goodbye.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return 1;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    airv::recorder::RecorderApp recorder(parsed.options, stdout, stderr);
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &recorder, [&] {
        char c;
        [[maybe_unused]] const auto n = ::read(g_signalPipe[0], &c, 1);
        recorder.Finish(airv::recorder::kExitOk);
    });
    QObject::connect(
        &recorder, &airv::recorder::RecorderApp::finished, &app,
        [](int code) { QCoreApplication::exit(code); }, Qt::QueuedConnection);
    if (!recorder.Start()) return recorder.ExitCode();
    return app.exec();
}
