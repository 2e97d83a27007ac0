/*
 * Derives every path the launcher looks for from one medium folder, and answers whether a file
 * exists or a folder holds any files.
 */
#include "launcher/medium.h"

#include <QDir>
#include <QFileInfo>

namespace airv::launcher {

MediumPaths::MediumPaths(const QString& folder) {
    appFolder = folder;
    while (appFolder.size() > 1 && appFolder.endsWith(QLatin1Char('/'))) appFolder.chop(1);
    productPicture = appFolder + QStringLiteral("/picture/") + QStringLiteral("setup.ico");
    boardPicture = appFolder + QStringLiteral("/picture/") + QStringLiteral("backimg.jpg");
    driverPicture = appFolder + QStringLiteral("/picture/") + QStringLiteral("driver.jpg");
    protocol = appFolder + QStringLiteral("/Protocol/protocol.pdf");
    manual = appFolder + QStringLiteral("/help/Manual.pdf");
    // driverFolder keeps its trailing slash, unlike appFolder.
    driverFolder = appFolder + QStringLiteral("/driver/");
    installer = appFolder + QStringLiteral("/Install/setup.exe");
}

QString DriverInstallerName(int index) {
    static const char* const kNames[kDriverInstallers] = {
        "USBDriver_winxp.exe", "USBDriver_win7.exe",    "USBDriver_win8.exe",
        "USBDriver_win10.exe", "USBDriver_windows.exe", "USBDriver_mac.exe"};
    // An index outside 0 to kDriverInstallers - 1 yields an empty QString.
    return index >= 0 && index < kDriverInstallers ? QString::fromLatin1(kNames[index]) : QString();
}

bool FileExists(const QString& path) {
    // isFile is false both for a missing path and for a directory.
    return QFileInfo(path).isFile();
}

bool FolderHasFiles(const QString& folder) {
    // Only regular files count; a driver folder holding just subfolders offers no Drivers button.
    return !QDir(folder).entryList(QDir::Files).isEmpty();
}

}  // namespace airv::launcher
