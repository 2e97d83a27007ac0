#include "link/com_resolver.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <string>
#include <vector>

#include "live/ports_folder.h"

namespace airv::link {

QString DefaultPortsFolder() {
    return QString::fromStdString(live::PortsFolder(std::getenv("AIRV_PORTS_DIR"),
                                                    std::getenv("XDG_RUNTIME_DIR"),
                                                    static_cast<unsigned>(::getuid())));
}

ComResolution ResolveComPort(int comNumber, const QString& portsFolder) {
    const QString folder = portsFolder.isEmpty() ? DefaultPortsFolder() : portsFolder;
    const QString entry =
        QDir(folder).filePath(QString::fromStdString(live::ComEntryName(comNumber)));
    const QFileInfo info(entry);
    if (info.isSymLink()) {
        // A dangling link means the device is away (unplugged); no fallback.
        const QString target = info.symLinkTarget();
        return {QFileInfo::exists(target) ? target : QString(), entry + " -> " + target};
    }
    if (info.isFile()) {
        QFile file(entry);
        if (file.open(QIODevice::ReadOnly)) {
            const auto path = live::DevicePathFromEntryText(file.read(4096).toStdString());
            if (path) {
                QString device = QString::fromStdString(*path);
                if (QFileInfo(device).isRelative()) device = QDir(folder).filePath(device);
                return {device, entry + ": " + device};
            }
        }
        return {{}, entry + " (empty)"};
    }
    std::vector<std::string> names;
    const QStringList found =
        QDir("/dev").entryList({"ttyUSB*", "ttyACM*"}, QDir::System | QDir::Files);
    for (const QString& name : found) names.push_back(name.toStdString());
    if (auto device = live::DefaultUsbDevice(comNumber, names))
        return {QString::fromStdString(*device), "USB serial device " + QString::number(comNumber)};
    return {{}, "no entry " + entry + " and no USB serial device " + QString::number(comNumber)};
}

QString DescribeOpenFailure(const QString& device, const QString& systemReason,
                            bool permissionDenied) {
    QString text = device + ": " + systemReason;
    if (!permissionDenied) return text;
    struct stat st {};
    const QByteArray path = QFile::encodeName(device);
    if (::stat(path.constData(), &st) == 0) {
        const group* g = ::getgrgid(st.st_gid);
        const QString name =
            g != nullptr ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
        text += " (the user must be a member of the group \"" + name +
                "\" that owns the device, e.g. sudo usermod -aG " + name +
                " $USER, then log in again)";
    }
    return text;
}

}  // namespace airv::link
