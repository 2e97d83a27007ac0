/*
 * Starts a private X server and a window manager for tests, and runs X client programs against
 * them. Start looks for three programs on the path. It launches Xvfb with a display number the
 * server picks, reads that number from its output, then launches openbox on it and polls the root
 * window with xprop until the manager has taken the display. Run starts one short-lived client per
 * call with DISPLAY set to the recorded display, so it needs a successful Start first. Stop is
 * also run by the destructor and by each failing step of Start, and it ends the manager before the
 * server.
 */
#include "x_session.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

namespace airv::testing {

namespace {

// Looks a program up on the path. On a miss it returns an empty path and writes the reason into
// `error`, and the callers then return false.
QString Find(const QString& program, QString* error) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) *error = program + QStringLiteral(" is not installed");
    return path;
}

}  // namespace

XSession::~XSession() {
    Stop();
}

bool XSession::Start(int width, int height, QString* error) {
    const QString xvfb = Find(QStringLiteral("Xvfb"), error);
    if (xvfb.isEmpty()) return false;
    const QString openbox = Find(QStringLiteral("openbox"), error);
    if (openbox.isEmpty()) return false;
    // xprop is only checked here, not kept. The readiness loop below runs it by name through Run,
    // so its absence must fail Start before anything is launched.
    if (Find(QStringLiteral("xprop"), error).isEmpty()) return false;

    // -displayfd: the server takes a free display number and writes it on
    // standard output once it accepts connections.
    xvfb_.setProgram(xvfb);
    xvfb_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(width).arg(height),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_.start();
    if (!xvfb_.waitForStarted(5000)) {
        *error = QStringLiteral("Xvfb did not start: ") + xvfb_.errorString();
        return false;
    }
    // Polls in 100 ms steps so that the ten-second deadline and a server that has died are both
    // rechecked. Output is collected until a whole line, e.g. "12\n", has arrived, and that line
    // becomes ":12".
    QByteArray number;
    const QDeadlineTimer serverDeadline(10000);
    while (!number.contains('\n')) {
        if (serverDeadline.hasExpired() || xvfb_.state() != QProcess::Running) {
            *error = QStringLiteral("Xvfb gave no display number: ") +
                     QString::fromLocal8Bit(xvfb_.readAllStandardError());
            // Stop ends the server that did start, so a failed Start leaves no process running.
            Stop();
            return false;
        }
        xvfb_.waitForReadyRead(100);
        number += xvfb_.readAllStandardOutput();
    }
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    wm_.setProcessEnvironment(env);
    wm_.setProgram(openbox);
    wm_.setArguments({QStringLiteral("--sm-disable")});
    wm_.start();
    if (!wm_.waitForStarted(5000)) {
        *error = QStringLiteral("openbox did not start: ") + wm_.errorString();
        Stop();
        return false;
    }
    // The manager is up once the root window names its check window.
    const QDeadlineTimer wmDeadline(10000);
    while (true) {
        // The error text is dropped. While openbox is still starting, xprop may fail or print no
        // id, and either case just means polling again.
        QString ignored;
        const QString check =
            Run(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, &ignored);
        if (check.contains(QStringLiteral("window id"))) return true;
        if (wmDeadline.hasExpired() || wm_.state() != QProcess::Running) {
            *error = QStringLiteral("openbox did not take the display: ") +
                     QString::fromLocal8Bit(wm_.readAllStandardError());
            Stop();
            return false;
        }
        QThread::msleep(50);
    }
}

void XSession::Stop() {
    // The manager goes first, while the server it is a client of is still up. Each process gets
    // three seconds after terminate before kill. A process that is not running is skipped, so a
    // second Stop does nothing more.
    for (QProcess* p : {&wm_, &xvfb_}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (!p->waitForFinished(3000)) {
            p->kill();
            p->waitForFinished(3000);
        }
    }
}

QString XSession::Run(const QString& program, const QStringList& arguments, QString* error) const {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // A crash or a non-zero exit code also counts as failure, and the error then carries the
    // program's standard error.
    if (!process.waitForStarted(5000) || !process.waitForFinished(10000) ||
        process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ") + process.errorString() +
                 QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

}  // namespace airv::testing
