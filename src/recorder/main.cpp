// airvantis-rec: the headless recorder. See --help.
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <string_view>

#include "files/whole_io.h"
#include "process/quit_on_signals.h"
#include "recorder/csv_convert.h"
#include "recorder/options.h"
#include "recorder/recorder_app.h"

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
            airv::files::WriteAll(
                STDOUT_FILENO,
                std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
            return airv::recorder::kExitOk;
        }
        case ParseResult::Action::Error:
            std::fprintf(stderr, "airvantis-rec: %s\nTry 'airvantis-rec --help'.\n",
                         parsed.text.toLocal8Bit().constData());
            return airv::recorder::kExitUsage;
        case ParseResult::Action::Convert:
            // A reader of standard output that goes away ends the export
            // with a message, not with a signal.
            ::signal(SIGPIPE, SIG_IGN);
            ::signal(SIGXFSZ, SIG_IGN);
            return airv::recorder::ConvertToCsv(parsed.options, stderr);
        case ParseResult::Action::Run:
            break;
    }

    // A full disk or a file size limit is reported by the writer, not by a
    // signal that ends the program; a reader of standard output that goes
    // away is no reason to stop recording either.
    airv::files::IgnoreWriteSignals();
    airv::recorder::RecorderApp recorder(parsed.options, stdout, stderr);
    // SIGINT and SIGTERM end the run through the event loop, so the data file
    // is closed and the exports say goodbye.
    const airv::process::QuitOnSignals quitOnSignals(
        {SIGINT, SIGTERM}, [&recorder](int) { recorder.Finish(airv::recorder::kExitOk); });
    if (!quitOnSignals.Ok()) return 1;
    QObject::connect(
        &recorder, &airv::recorder::RecorderApp::finished, &app,
        [](int code) { QCoreApplication::exit(code); }, Qt::QueuedConnection);
    if (!recorder.Start()) return recorder.ExitCode();
    return app.exec();
}
