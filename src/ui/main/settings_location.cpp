/*
 * Picks the folder for the settings file. A non-empty forced folder is created and used as it is.
 * Otherwise the program folder is used when it is not an installation and the settings file can be
 * written there. Failing that, the user's configuration folder is created and used.
 */
#include "ui/main/settings_location.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "settings/settings.h"

namespace airv::ui {
namespace {

bool CanWriteSettingsIn(const QString& folder) {
    const QFileInfo dir(folder);
    if (!dir.isDir() || !dir.isWritable()) return false;
    const QFileInfo file(QDir(folder).filePath(QString::fromLatin1(settings::kSettingsFileName)));
    // A missing settings file counts as writable, because the writable folder can create it; an
    // existing one must be writable itself.
    return !file.exists() || file.isWritable();
}

}  // namespace

bool IsInstalledProgramFolder(const QString& programFolder) {
    const QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (folder.isEmpty()) return false;
    for (const char* system : {"/usr", "/bin", "/sbin", "/opt"}) {
        const QString root = QString::fromLatin1(system);
        // The added slash keeps a folder such as /optical from counting as part of /opt.
        if (folder == root || folder.startsWith(root + QLatin1Char('/'))) return true;
    }
    return QFileInfo(folder).fileName() == QLatin1String("bin") &&
           QFileInfo(QDir(folder).filePath(QStringLiteral("../share/airvantis"))).isDir();
}

std::filesystem::path SettingsFolder(const QString& programFolder, const QString& forced) {
    if (!forced.isEmpty()) {
        QDir().mkpath(forced);
        return forced.toStdString();
    }
    if (!IsInstalledProgramFolder(programFolder) && CanWriteSettingsIn(programFolder))
        return programFolder.toStdString();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(config);
    return config.toStdString();
}

}  // namespace airv::ui
