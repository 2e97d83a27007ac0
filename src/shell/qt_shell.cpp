#include "shell/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <memory>

namespace airv::shell {

bool QtShell::OpenDocument(const QString& path, QString& error) {
    // Checked here because a desktop viewer would report a missing file in a
    // window of its own, or not at all.
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("no such document");
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        error = QStringLiteral("no viewer could open it");
        return false;
    }
    return true;
}

bool QtShell::Run(const QString& program, QString& error,
                  std::function<void(const RunOutcome&)> finished) {
    const QFileInfo info(program);
    if (!info.exists()) {
        error = QStringLiteral("the file does not exist");
        return false;
    }
    if (!info.isFile() || !info.isExecutable()) {
        error = QStringLiteral("the file is not an executable program");
        return false;
    }
    // No parent: when the caller ends first, the process is neither killed
    // nor waited for; an installation half done by apt is not cut short.
    auto* process = new QProcess;
    process->setProgram(info.absoluteFilePath());
    process->setWorkingDirectory(info.absolutePath());
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // An installer may write a lot (apt); its last words are what tells.
    constexpr qsizetype kKeptOutput = 16 * 1024;
    auto output = std::make_shared<QByteArray>();
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process, output] {
        output->append(process->readAllStandardOutput());
        if (output->size() > kKeptOutput) output->remove(0, output->size() - kKeptOutput);
    });
    auto report = [process, output, finished](RunOutcome outcome) {
        output->append(process->readAllStandardOutput());
        outcome.output = QString::fromUtf8(output->right(kKeptOutput));
        process->disconnect();
        process->deleteLater();
        finished(outcome);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, report](int exitCode, QProcess::ExitStatus status) {
                         RunOutcome outcome;
                         outcome.started = true;
                         outcome.exitCode = exitCode;
                         outcome.crashed = status == QProcess::CrashExit;
                         if (outcome.crashed) outcome.error = process->errorString();
                         report(outcome);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, report](QProcess::ProcessError failure) {
                         if (failure != QProcess::FailedToStart) return;
                         RunOutcome outcome;
                         outcome.error = process->errorString();
                         report(outcome);
                     });
    process->start();
    return true;
}

}  // namespace airv::shell
