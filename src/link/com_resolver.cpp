/*
 * Turns a COM number into a device path, either from an entry in the ports folder or, when there
 * is no entry, from the USB serial devices in /dev. It also checks a device before it is opened
 * and explains, in words, why opening failed. ResolveComPort gives the device, a description for
 * messages, and the entry path. StampEntry, UsbIdentityOf and FindUsbDevice give what is needed to
 * notice later that an entry or a USB device has changed or moved. DeviceRefusal runs its checks
 * from cheapest to costliest and only opens the device last.
 */
#include "link/com_resolver.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/regular_file.h"
#include "files/whole_io.h"
#include "live/open_failure.h"
#include "live/ports_folder.h"

namespace airv::link {

QString DefaultPortsFolder() {
    // The two environment variables and the real user id are passed straight to live::PortsFolder,
    // which chooses among them.
    return QString::fromStdString(live::PortsFolder(std::getenv("AIRV_PORTS_DIR"),
                                                    std::getenv("XDG_RUNTIME_DIR"),
                                                    static_cast<unsigned>(::getuid())));
}

namespace {

QString Local(const std::string& text) {
    // File and device names are bytes in the local 8-bit encoding, so they are decoded with it
    // rather than as Latin-1.
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// The device named by an entry file, or why there is none.
ComResolution FromEntryFile(const QString& entry) {
    // The entry is opened only as a regular file; a failure gives no device, with the problem
    // text, and the entry is still reported.
    const files::Opened file = files::OpenRegularForReading(QFile::encodeName(entry).toStdString());
    if (!file.Ok()) return {{}, entry + ": " + Local(file.problem), entry};
    char buffer[4096];
    // Only the first 4096 bytes are read from offset 0, and the descriptor is closed before the
    // text is parsed.
    const std::size_t n = files::ReadAt(file.fd, 0, buffer, sizeof buffer);
    ::close(file.fd);
    const auto path = live::DevicePathFromEntryText(std::string(buffer, n));
    if (!path) return {{}, entry + " (empty)", entry};
    if (const auto problem = live::DevicePathProblem(*path))
        return {{}, entry + ": " + Local(*problem), entry};
    const QString device = Local(*path);
    return {device, entry + ": " + device, entry};
}

}  // namespace

ComResolution ResolveComPort(int comNumber, const QString& portsFolder) {
    const QString folder = portsFolder.isEmpty() ? DefaultPortsFolder() : portsFolder;
    const QString entry =
        QDir(folder).filePath(QString::fromStdString(live::ComEntryName(comNumber)));
    struct stat st {};
    // lstat looks at the entry itself, not at what a link points to, so a link and a regular file
    // can be told apart.
    if (::lstat(QFile::encodeName(entry).constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            const QString target = QFileInfo(entry).symLinkTarget();
            if (const auto problem =
                    live::DevicePathProblem(QFile::encodeName(target).toStdString()))
                return {{}, entry + ": " + Local(*problem), entry};
            // A dangling link means the device is away (unplugged); no fallback.
            return {QFileInfo::exists(target) ? target : QString(), entry + " -> " + target, entry};
        }
        if (S_ISREG(st.st_mode)) return FromEntryFile(entry);
        return {{},
                entry + " is " + Local(files::KindName(st.st_mode)) +
                    ", not a link or a file naming a device",
                entry};
    }
    // Any lstat failure, not only a missing entry, leads to this fallback. The returned entry is
    // empty here, which marks the USB rule.
    std::vector<std::string> names;
    const QStringList found =
        QDir("/dev").entryList({"ttyUSB*", "ttyACM*"}, QDir::System | QDir::Files);
    for (const QString& name : found) names.push_back(name.toStdString());
    if (auto device = live::DefaultUsbDevice(comNumber, names))
        return {
            QString::fromStdString(*device), "USB serial device " + QString::number(comNumber), {}};
    return {
        {}, "no entry " + entry + " and no USB serial device " + QString::number(comNumber), {}};
}

live::EntryStamp StampEntry(const QString& entry) {
    live::EntryStamp stamp;
    struct stat st {};
    if (::lstat(QFile::encodeName(entry).constData(), &st) != 0) return stamp;
    stamp.present = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    // Example: a change time of 5 s and 250 ns gives 5,000,000,250. A replaced entry gets a new
    // inode, and a rewritten one gets a new change time, so comparing stamps shows either.
    stamp.changeNs =
        static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
    return stamp;
}

namespace {

live::UsbIdentity IdentityOf(const QSerialPortInfo& info) {
    live::UsbIdentity id;
    // Without both ids, the identity is left empty.
    if (!info.hasVendorIdentifier() || !info.hasProductIdentifier()) return id;
    id.vendor = QString::number(info.vendorIdentifier(), 16).toStdString();
    // The ids are written in lowercase hex without padding, so 0x0403 becomes "403".
    id.product = QString::number(info.productIdentifier(), 16).toStdString();
    id.serial = info.serialNumber().toStdString();
    // The USB interface the tty hangs off: the same socket gives the same path.
    QString place = QFileInfo("/sys/class/tty/" + info.portName() + "/device").canonicalFilePath();
    // When the canonical path ends at a tty node, the path goes up one level to the interface that
    // holds it.
    if (QFileInfo(place).fileName().startsWith("tty")) place = QFileInfo(place).path();
    id.location = place.toStdString();
    return id;
}

}  // namespace

live::UsbIdentity UsbIdentityOf(const QString& device) {
    const QString canonical = QFileInfo(device).canonicalFilePath();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        // Both the path as given and its canonical form are compared, so a symlink to a port also
        // finds the port.
        if (info.systemLocation() == device || info.systemLocation() == canonical)
            return IdentityOf(info);
    }
    return {};
}

QString FindUsbDevice(const live::UsbIdentity& identity) {
    // An unknown identity would match every port that has no ids, so it finds nothing.
    if (!identity.Known()) return {};
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (live::SameUsbDevice(identity, IdentityOf(info))) return info.systemLocation();
    }
    return {};
}

namespace {

// A process whose controlling terminal is the device `rdev`, if any:
// "1234 (bash)".
QString SessionUsing(dev_t rdev) {
    const QStringList pids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool number = false;
        pid.toInt(&number);
        if (!number) continue;
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // The first 1024 bytes are enough to reach the tty field.
        const QByteArray line = stat.read(1024);
        // pid (comm) state ppid pgrp session tty_nr ...; comm may hold blanks.
        const qsizetype close = line.lastIndexOf(')');
        if (close < 0) continue;
        // Skipping ") " leaves state, ppid, pgrp, session and tty_nr as fields 0 to 4.
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 5) continue;
        const unsigned long tty = fields[4].toULong();
        // tty_nr 0 means the process has no controlling terminal.
        if (tty == 0) continue;
        const unsigned ttyMajor = (tty >> 8) & 0xfff;
        // This undoes the kernel's packing of device numbers. For example, tty_nr 34816 gives
        // major 136 and minor 0.
        const unsigned ttyMinor = (tty & 0xff) | ((tty >> 12) & 0xfff00);
        if (ttyMajor == major(rdev) && ttyMinor == minor(rdev)) {
            const qsizetype open = line.indexOf('(');
            // The result keeps the parentheses around the command name, as in "1234 (bash)".
            return pid + " " + QString::fromLocal8Bit(line.mid(open, close - open + 1));
        }
    }
    return {};
}

}  // namespace

QString DeviceRefusal(const QString& device) {
    const QByteArray path = QFile::encodeName(device);
    if (const auto problem = live::DevicePathProblem(path.toStdString()))
        return device + ": " + Local(*problem);
    struct stat st {};
    // stat follows symlinks, so the checks below apply to the device node itself.
    if (::stat(path.constData(), &st) != 0) return DescribeOpenFailure(device, errno);
    if (!S_ISCHR(st.st_mode))
        return device + " is " + Local(files::KindName(st.st_mode)) + ", not a serial device";
    // A terminal alias or a console, by its numbers whatever its name: the
    // check below knows only terminals that a session names as its own.
    if (const auto alias = live::TerminalAliasKind(major(st.st_rdev), minor(st.st_rdev)))
        return device + " is " + Local(*alias) + ", not a meter";
    // Another session's terminal: opening it would take the user's keystrokes
    // and switch their terminal to raw mode.
    const QString session = SessionUsing(st.st_rdev);
    if (!session.isEmpty()) {
        return device + " is the terminal of a running session (process " + session +
               "), not a meter";
    }
    // O_NOCTTY keeps the device from becoming this process's controlling terminal. O_NONBLOCK
    // keeps open from waiting for a modem carrier.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return DescribeOpenFailure(device, errno);
    // The descriptor is closed right after isatty, so nothing is left open whatever the answer.
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    if (!terminal) return device + " is a character device but not a serial device";
    // An empty string means every check passed.
    return {};
}

QString DescribeOpenFailure(const QString& device, int error) {
    live::DeviceAccess access;
    access.error = error;
    struct stat st {};
    if (::stat(QFile::encodeName(device).constData(), &st) == 0) {
        access.statOk = true;
        access.gid = st.st_gid;
        // Only the permission bits are kept, including setuid, setgid and sticky; the file-type
        // bits are masked off.
        access.mode = st.st_mode & 07777;
        const group* g = ::getgrgid(st.st_gid);
        // When the group or owner has no name, its number is used instead.
        access.group = g != nullptr ? g->gr_name : std::to_string(st.st_gid);
        const passwd* u = ::getpwuid(st.st_uid);
        access.owner = u != nullptr ? u->pw_name : std::to_string(st.st_uid);
        // Membership counts either through the effective group or through any supplementary group.
        access.userInGroup = ::getegid() == st.st_gid;
        // getgroups(0, nullptr) gives only the count of supplementary groups, and a second call
        // fills them. When the second call returns a different count, only the effective-group
        // check stands.
        const int count = ::getgroups(0, nullptr);
        std::vector<gid_t> groups(count > 0 ? count : 0);
        if (count > 0 && ::getgroups(count, groups.data()) == count) {
            for (gid_t id : groups) access.userInGroup = access.userInGroup || id == st.st_gid;
        }
    }
    // When stat failed, access holds only the errno, and the text is built from that alone.
    return device + ": " + Local(live::OpenFailureText(access));
}

}  // namespace airv::link
