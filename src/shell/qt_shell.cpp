#include "shell/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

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

bool QtShell::StartDetached(const QString& program, QString& error) {
    const QFileInfo info(program);
    if (!info.exists()) {
        error = QStringLiteral("the file does not exist");
        return false;
    }
    if (!info.isFile() || !info.isExecutable()) {
        error = QStringLiteral("the file is not an executable program");
        return false;
    }
    QProcess process;
    process.setProgram(info.absoluteFilePath());
    process.setWorkingDirectory(info.absolutePath());
    if (!process.startDetached()) {
        error = process.errorString();
        return false;
    }
    return true;
}

}  // namespace airv::shell
