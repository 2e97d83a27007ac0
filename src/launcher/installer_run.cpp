/*
 * Turns the shell::RunOutcome of a medium installer into a box's icon, text and details, and runs
 * an installer with a callback that shows them. A failure to start and a run that ended are both
 * told.
 */
#include "launcher/installer_run.h"

#include <QFileInfo>
#include <QStringList>

namespace airv::launcher {

namespace {

// The last line that says something: the installer's own summary.
QString LastMessage(const QString& output) {
    // The output is scanned from its last line backward, and trimmed blank lines are skipped, so
    // "done\n\n" gives "done".
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (!line->trimmed().isEmpty()) return line->trimmed();
    return {};
}

}  // namespace

QString CannotStartText(const QString& path, const QString& reason) {
    return QStringLiteral("Could not start \"%1\": %2.").arg(path, reason);
}

OutcomeMessage InstallerOutcomeMessage(const QString& path, const shell::RunOutcome& outcome) {
    if (!outcome.started)
        return {Alert::Icon::Critical, CannotStartText(path, outcome.error), QString()};
    const QString name = QFileInfo(path).fileName();
    const QString said = LastMessage(outcome.output);
    const QString details = outcome.output.trimmed();
    // A crash is checked before the exit status, so a crashed run reports the shell's error rather
    // than an exit code.
    if (outcome.crashed) {
        return {Alert::Icon::Critical,
                QStringLiteral("%1 ended abnormally: %2").arg(name, outcome.error), details};
    }
    if (outcome.exitCode != 0) {
        // With exit code 3 and a last line "disk full", this reads "setup.exe failed (exit status
        // 3).\ndisk full".
        QString text =
            QStringLiteral("%1 failed (exit status %2).").arg(name).arg(outcome.exitCode);
        if (!said.isEmpty()) text += QLatin1Char('\n') + said;
        return {Alert::Icon::Critical, text, details};
    }
    // A success with no output says "setup.exe finished."; otherwise the installer's last line is
    // the message.
    return {Alert::Icon::Information,
            said.isEmpty() ? QStringLiteral("%1 finished.").arg(name) : said, details};
}

bool RunInstaller(shell::Shell& shell, Alert& alert, QWidget* owner, const QString& path,
                  QString& error) {
    // The callback can run after owner is deleted; the QPointer then passes a null parent instead
    // of a dangling one. The callback holds alert by reference.
    QPointer<QWidget> parent(owner);
    return shell.Run(path, error, [&alert, parent, path](const shell::RunOutcome& outcome) {
        const OutcomeMessage message = InstallerOutcomeMessage(path, outcome);
        alert.Show(parent, message.icon, message.text, message.details);
    });
}

}  // namespace airv::launcher
