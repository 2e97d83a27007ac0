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
    return !file.exists() || file.isWritable();
}

}  // namespace

std::filesystem::path SettingsFolder(const QString& programFolder, const QString& forced) {
    if (!forced.isEmpty()) {
        QDir().mkpath(forced);
        return forced.toStdString();
    }
    if (CanWriteSettingsIn(programFolder)) return programFolder.toStdString();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(config);
    return config.toStdString();
}

}  // namespace airv::ui
