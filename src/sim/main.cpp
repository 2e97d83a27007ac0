// meter-sim: a simulated ZQ61 meter on a pseudo-terminal, published as COM<n>.
#include <signal.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "process/quit_on_signals.h"
#include "sim/sim_meter.h"

namespace {

// Printed on help, at startup and after every line RunCommand does not understand; it lists the
// commands with the shapes of their arguments.
const char kHelp[] =
    "commands: silence SECONDS | misalign [COUNT] | noreading on|off | overrange +|-|off | "
    "co2 PPM|off | unplug | replug | rate HZ | shift MS | logger "
    "R,R,...|R@hh:mm:ss/I,...|full|none | "
    "announce | wire on|off | stall BYTES [SECONDS]|off | lateheader MS|off | "
    "splitheader on|off | surplus N|off | badtime SET | quit";

// Sums the record counts of the logger's sets. For example, sets of 40 and 32 print "(40,32)" and
// "72 records", and no sets print "empty" in the brackets. N is SetCount() and M is EndAddress().
QString DescribeLogger(airv::sim::SimLogger& logger) {
    QStringList sets;
    qint64 records = 0;
    for (const auto& s : logger.Sets()) {
        sets << QString::number(s.records);
        records += s.records;
    }
    return QString("logger: N = %1 (%2), %3 records, M = %4")
        .arg(logger.SetCount())
        .arg(sets.isEmpty() ? QString("empty") : sets.join(','))
        .arg(records)
        .arg(logger.EndAddress());
}

// Flushes after each line, so a program reading meter-sim through a pipe sees each reply at once.
void Say(const QString& text) {
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

// One command line; false when it asks to quit.
bool RunCommand(airv::sim::SimMeter& meter, const QString& line) {
    // simplified() trims and folds runs of whitespace, so "  Rate   5 " splits into Rate and 5.
    // Only the command and its first argument are lowercased; later words keep their case.
    const QStringList words = line.simplified().split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return true;
    const QString cmd = words[0].toLower();
    const QString arg = words.size() > 1 ? words[1].toLower() : QString();
    // ok starts true so that commands with an optional or word argument pass their checks. A
    // failed number parse sets it false, and the branch falls through to the "?" reply at the end.
    bool ok = true;
    if (cmd == "quit" || cmd == "exit") return false;
    if (cmd == "silence") {
        // Fractional seconds are truncated to whole milliseconds: silence 1.5 gives 1500 ms, and
        // silence 0.0004 gives 0.
        const double s = arg.toDouble(&ok);
        if (ok && s >= 0) {
            meter.Silence(static_cast<int>(s * 1000));
            Say(QString("silent for %1 s").arg(s));
            return true;
        }
    } else if (cmd == "misalign") {
        // With no count the command misaligns one frame. A zero, negative or non-numeric count
        // falls through to the "?" reply.
        const int n = arg.isEmpty() ? 1 : arg.toInt(&ok);
        if (ok && n > 0) {
            meter.Misalign(n);
            Say(QString("next %1 frame(s) misaligned").arg(n));
            return true;
        }
    } else if (cmd == "noreading" && (arg == "on" || arg == "off")) {
        // Any argument other than on or off fails the branch test and gets the "?" reply.
        meter.SetNoReading(arg == "on");
        Say("no-reading bit " + arg);
        return true;
    } else if (cmd == "overrange" && (arg == "+" || arg == "-" || arg == "off")) {
        meter.SetTempOverRange(arg == "+"   ? airv::sim::TempRange::OverPositive
                               : arg == "-" ? airv::sim::TempRange::OverNegative
                                            : airv::sim::TempRange::Normal);
        Say("temperature over range " + arg);
        return true;
    } else if (cmd == "co2") {
        // off clears the fixed value with std::nullopt, and the reply calls this drifting.
        if (arg == "off") {
            meter.SetCo2Override(std::nullopt);
            Say("co2 drifting");
            return true;
        }
        const int ppm = arg.toInt(&ok);
        // The accepted range is that of an unsigned 16-bit value, so co2 70000 falls through to
        // the "?" reply.
        if (ok && ppm >= 0 && ppm <= 65535) {
            meter.SetCo2Override(ppm);
            Say(QString("co2 fixed at %1 ppm").arg(ppm));
            return true;
        }
    } else if (cmd == "unplug") {
        meter.Unplug();
        Say("unplugged");
        return true;
    } else if (cmd == "replug") {
        QString error;
        // A failed replug is reported with its reason but still counts as a handled command.
        if (meter.Replug(&error))
            Say("plugged in: " + meter.SlavePath());
        else
            Say("replug failed: " + error);
        return true;
    } else if (cmd == "rate") {
        const double hz = arg.toDouble(&ok);
        if (ok && hz > 0) {
            // The reply shows the rate SetRateHz returned, to four significant digits, so rate
            // 0.3333333 shows 0.3333. Any positive rate is passed on, and one beyond
            // kMinRateHz..kMaxRateHz only gets a note after the figure.
            const double actual = meter.SetRateHz(hz);
            QString text = QString("rate %1 Hz").arg(actual, 0, 'g', 4);
            if (hz > airv::sim::SimMeter::kMaxRateHz)
                text += " (the most meter-sim sends)";
            else if (hz < airv::sim::SimMeter::kMinRateHz)
                text += " (the least meter-sim sends)";
            Say(text);
            return true;
        }
    } else if (cmd == "shift") {
        const int ms = arg.toInt(&ok);
        // Delays from 0 to 60000 ms are accepted; shift 60001 falls through to the "?" reply.
        if (ok && ms >= 0 && ms <= 60000) {
            meter.ShiftFrames(ms);
            Say(QString("next frame %1 ms late, the rhythm goes on from there").arg(ms));
            return true;
        }
    } else if (cmd == "logger") {
        QString error;
        // The words after logger are joined without spaces, so "logger 40, 32" parses as "40,32".
        // A parse error is reported with its own message and no help line, and the sets stay as
        // they were.
        const auto sets = airv::sim::ParseLoggerSets(words.mid(1).join(""), &error);
        if (sets) {
            meter.Logger().SetSets(*sets);
            Say(DescribeLogger(meter.Logger()));
            return true;
        }
        Say("logger: " + error);
        return true;
    } else if (cmd == "announce") {
        meter.Announce();
        Say("announcing: " + DescribeLogger(meter.Logger()));
        return true;
    } else if (cmd == "wire" && (arg == "on" || arg == "off")) {
        meter.SetWireRate(arg == "on");
        Say(arg == "on" ? "paced at 2880 bytes/s" : "bytes go out at once");
        return true;
    } else if (cmd == "stall") {
        if (arg == "off") {
            // Clearing the optional turns the stall off. stall 0, in the branch below, still sets
            // a stall at 0 bytes.
            meter.Faults().stallAfterBytes.reset();
            Say("no stall");
            return true;
        }
        const qint64 bytes = arg.toLongLong(&ok);
        bool secondsOk = true;
        // Seconds are the third word and default to 15 when it is absent. A non-numeric third word
        // clears secondsOk and gets the "?" reply.
        const int seconds = words.size() > 2 ? words[2].toInt(&secondsOk) : 15;
        if (ok && secondsOk && bytes >= 0 && seconds >= 0) {
            meter.Faults().stallAfterBytes = bytes;
            meter.Faults().stallSeconds = seconds;
            Say(QString("next transfer stalls after %1 bytes for %2 s").arg(bytes).arg(seconds));
            return true;
        }
    } else if (cmd == "lateheader") {
        // off skips toInt, so ok stays true and the value stored is 0, the same as lateheader 0.
        const int ms = arg == "off" ? 0 : arg.toInt(&ok);
        if (ok && ms >= 0) {
            meter.Faults().lateHeaderMs = ms;
            Say(QString("set headers %1 ms late").arg(ms));
            return true;
        }
    } else if (cmd == "splitheader" && (arg == "on" || arg == "off")) {
        meter.Faults().splitHeader = arg == "on";
        Say("set headers in two parts " + arg);
        return true;
    } else if (cmd == "surplus") {
        // off is the same as surplus 0; at most 1024 bytes are accepted.
        const int n = arg == "off" ? 0 : arg.toInt(&ok);
        if (ok && n >= 0 && n <= 1024) {
            meter.Faults().surplusBytes = n;
            Say(QString("%1 surplus bytes after every piece").arg(n));
            return true;
        }
    } else if (cmd == "badtime") {
        // Sets are numbered from 1 here, so badtime 0 or a number past the count falls through.
        // The logger's list is copied, one start byte of that set is changed, and the whole list
        // is written back.
        const int set = arg.toInt(&ok);
        auto sets = meter.Logger().Sets();
        if (ok && set >= 1 && set <= static_cast<int>(sets.size())) {
            // Not BCD: a nibble above 9 in the hours.
            sets[static_cast<std::size_t>(set - 1)].startBcd[0] = 0x1A;
            meter.Logger().SetSets(sets);
            // The two remaining start bytes are printed in hex, padded to two digits.
            Say(QString("set %1 starts at 1A:%2:%3 (not a time)")
                    .arg(set)
                    .arg(sets[static_cast<std::size_t>(set - 1)].startBcd[1], 2, 16, QChar('0'))
                    .arg(sets[static_cast<std::size_t>(set - 1)].startBcd[2], 2, 16, QChar('0')));
            return true;
        }
    } else if (cmd == "help") {
        Say(kHelp);
        return true;
    }
    // Reached by unknown commands and by known ones whose argument failed its check. The command
    // still counts as handled, so the simulator keeps running.
    Say("? " + line.trimmed() + "   (" + kHelp + ")");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("meter-sim");
    QCoreApplication::setApplicationVersion(AIRV_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Simulated ZQ61 meter on a pseudo-terminal, published as COM<n> in the ports folder.");
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption comOpt("com", "COM number to publish (1-16).", "n", "1");
    QCommandLineOption dirOpt("ports-dir", "Ports folder (default: the application's rule).",
                              "dir");
    QCommandLineOption rateOpt("rate", "Live frames per second (0.1-50).", "hz", "2");
    QCommandLineOption seedOpt("seed", "Seed of the drifting readings.", "n", "12345");
    QCommandLineOption loggerOpt("logger",
                                 "Logger sets: record counts \"40,32\", with start time and "
                                 "interval \"40@23:59:50/5\", or \"full\".",
                                 "sets");
    QCommandLineOption wireOpt("wire-rate", "Send at the line's speed, 2880 bytes/s.");
    QCommandLineOption announcePauseOpt(
        "announce-pause",
        "Stop the live frames this long before an announcement (default 0: the "
        "announcement follows the next frame directly, as a real meter sends it).",
        "ms", "0");
    parser.addOptions({comOpt, dirOpt, rateOpt, seedOpt, loggerOpt, wireOpt, announcePauseOpt});
    parser.process(app);

    bool ok = false;
    // Bad arguments end the program with exit code 2, and failures to set up or start the meter
    // end it with 1.
    const int com = parser.value(comOpt).toInt(&ok);
    // airvantis offers COM 1 to COM 16.
    if (!ok || com < 1 || com > 16) {
        std::fprintf(stderr, "meter-sim: --com takes 1 to 16\n");
        return 2;
    }
    const double rate = parser.value(rateOpt).toDouble(&ok);
    // Unlike the rate command, which passes on any positive rate, the option refuses a rate
    // outside kMinRateHz..kMaxRateHz.
    if (!ok || rate < airv::sim::SimMeter::kMinRateHz || rate > airv::sim::SimMeter::kMaxRateHz) {
        std::fprintf(stderr, "meter-sim: --rate takes 0.1 to 50\n");
        return 2;
    }

    airv::sim::SimMeter meter;
    meter.SetComNumber(com);
    if (parser.isSet(dirOpt)) meter.SetPortsFolder(parser.value(dirOpt));
    meter.SetRateHz(rate);
    meter.SetSeed(parser.value(seedOpt).toUInt());
    meter.SetWireRate(parser.isSet(wireOpt));
    // 0 is both allowed and the default; a negative or non-numeric value exits with 2.
    const int announcePause = parser.value(announcePauseOpt).toInt(&ok);
    if (!ok || announcePause < 0) {
        std::fprintf(stderr, "meter-sim: bad --announce-pause value\n");
        return 2;
    }
    meter.SetAnnouncePauseMs(announcePause);
    if (parser.isSet(loggerOpt)) {
        QString error;
        // Uses the same parser as the logger command, but here a parse error ends the program with
        // code 2 instead of a reply.
        const auto sets = airv::sim::ParseLoggerSets(parser.value(loggerOpt), &error);
        if (!sets) {
            std::fprintf(stderr, "meter-sim: --logger: %s\n", error.toLocal8Bit().constData());
            return 2;
        }
        meter.Logger().SetSets(*sets);
    }

    // SIGINT, SIGTERM and SIGHUP end the event loop, so the COM link is removed.
    const airv::process::QuitOnSignals quitOnSignals({SIGINT, SIGTERM, SIGHUP},
                                                     [](int) { QCoreApplication::quit(); });
    // Checked before meter.Start(), so a failure here exits with code 1 while nothing has been
    // started yet.
    if (!quitOnSignals.Ok()) return 1;

    QString error;
    if (!meter.Start(&error)) {
        std::fprintf(stderr, "meter-sim: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    // Names the COM number, the pseudo-terminal's slave path and the link path, so a user sees
    // which device backs COM<n>.
    Say("meter-sim: COM" + QString::number(com) + " -> " + meter.SlavePath() + "  (link " +
        meter.LinkPath() + ")");
    Say(DescribeLogger(meter.Logger()));
    Say(kHelp);
    // After every transfer, complete or abandoned, reports the bytes sent and the pacing bytes
    // seen. Capturing meter by reference holds because meter lives until main returns.
    QObject::connect(&meter, &airv::sim::SimMeter::transferEnded, &app, [&meter](bool complete) {
        Say(QString(complete ? "transfer done: %1 bytes, %2 pacing bytes"
                             : "transfer abandoned after %1 bytes, %2 pacing bytes")
                .arg(meter.TransferBytesSent())
                .arg(meter.PacingBytesSeen()));
    });

    // Commands are read inside the event loop, so the simulated meter keeps sending between input
    // lines.
    QSocketNotifier stdinNotifier(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, &app, [&] {
        char buf[256];
        // Reads up to 256 bytes per wake-up. A line may arrive over several reads, or several
        // lines in one read, so bytes collect in pending and only complete lines are run.
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            // stdin closed (run in the background): keep simulating.
            stdinNotifier.setEnabled(false);
            return;
        }
        pending.append(buf, static_cast<qsizetype>(n));
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(pending.left(nl));
            // The newline goes out of pending with its line; a partial line stays in pending for
            // the next read.
            pending.remove(0, nl + 1);
            if (!RunCommand(meter, line)) {
                // Lines still in pending after a quit command are not run.
                Say("meter-sim: quit; COM" + QString::number(meter.ComNumber()) +
                    " is gone (airvantis shows \"No COM\" until a meter is back on it)");
                QCoreApplication::quit();
                return;
            }
        }
    });

    const int rc = app.exec();
    // Both the signal handlers and the quit command end exec() here, so Stop runs on either way
    // out.
    meter.Stop();
    return rc;
}
