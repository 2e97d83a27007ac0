#pragma once
// The files of the medium folder that the launcher offers, by their fixed
// relative names under the launcher's own folder (the App folder).
#include <QString>

namespace airv::launcher {

struct MediumPaths {
    explicit MediumPaths(const QString& appFolder);

    QString appFolder;  // no trailing separator
    QString productPicture;
    QString boardPicture;
    QString driverPicture;
    QString protocol;
    QString manual;
    QString driverFolder;  // ends with "/"
    QString installer;
};

// The six driver installers, in the order of the driver window's buttons
// winxp, win7, win8, win10, BtnWindows, BtnMac.
constexpr int kDriverInstallers = 6;
QString DriverInstallerName(int index);

// A file counts only as a file: a folder of that name is absent.
bool FileExists(const QString& path);
// A folder counts when it holds at least one file.
bool FolderHasFiles(const QString& folder);

}  // namespace airv::launcher
