/*
 * Finds the lock file the serial layer keeps for a device and removes it when the process that
 * wrote it has ended on this computer. SerialLockFile builds the path, and TakeOverStaleLock reads
 * that file once through a descriptor, parses it with live::ParseLockFile and probes the recorded
 * PID. It unlinks the file only if the one on disk is still the one it read. Every refusal comes
 * back as text built by live::LockedText from the facts gathered up to that point.
 */
#include "link/serial_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <cerrno>

#include "live/serial_lock.h"

namespace airv::link {

namespace {

std::string OwnerName(uid_t uid) {
    if (const passwd* user = ::getpwuid(uid)) return user->pw_name;
    return std::to_string(uid);
}

std::string ProcessName(long pid) {
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    return comm.readLine(64).trimmed().toStdString();
}

}  // namespace

QString SerialLockFile(const QString& device) {
    // For example, /dev/ttyUSB0 gives LCK..ttyUSB0, and /dev/pts/3 gives LCK..pts_3.
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString file = QStringLiteral("/LCK..") + name;
    const QString folders[] = {QStringLiteral("/var/lock"),
                               QStringLiteral("/etc/locks"),
                               QStringLiteral("/var/spool/locks"),
                               QStringLiteral("/var/spool/uucp"),
                               QStringLiteral("/tmp"),
                               QStringLiteral("/var/tmp"),
                               QStringLiteral("/var/lock/lockdev"),
                               QStringLiteral("/run/lock"),
                               QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
    for (const QString& folder : folders) {
        const QFileInfo info(folder);
        // The first folder in the listed order that is readable and either already holds the file
        // or could take a new one wins.
        if (info.isReadable() && (QFile::exists(folder + file) || info.isWritable()))
            return folder + file;
    }
    return {};
}

LockTakeover TakeOverStaleLock(const QString& device) {
    live::LockFacts facts;
    facts.path = SerialLockFile(device).toStdString();
    if (facts.path.empty()) return {false, live::LockedText(facts)};
    const int fd = ::open(facts.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // A missing file means there is no lock, so it counts as removed and carries no text.
    if (fd < 0) return {errno == ENOENT, errno == ENOENT ? std::string() : live::LockedText(facts)};
    struct stat held {};
    char bytes[512];
    ssize_t size = -1;
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode)) size = ::read(fd, bytes, sizeof bytes);
    ::close(fd);
    const auto content =
        size > 0 ? live::ParseLockFile(std::string_view(bytes, std::size_t(size))) : std::nullopt;
    if (!content ||
        (!content->host.empty() && content->host != QSysInfo::machineHostName().toStdString()))
        return {false, live::LockedText(facts)};
    facts.pid = content->pid;
    // Signal 0 only probes. EPERM means the process exists under another user, so only ESRCH
    // counts as ended.
    if (::kill(pid_t(content->pid), 0) == 0 || errno != ESRCH) {
        facts.holder = live::LockFacts::Holder::Running;
        facts.name = ProcessName(content->pid);
        if (facts.name.empty()) facts.name = content->program;
        return {false, live::LockedText(facts)};
    }
    // Only the file that was read: another program may have replaced it with
    // a lock of its own since.
    struct stat now {};
    const bool gone = ::lstat(facts.path.c_str(), &now) != 0 && errno == ENOENT;
    // Device and inode are compared with the fstat of the descriptor that was read.
    const bool replaced = !gone && (now.st_dev != held.st_dev || now.st_ino != held.st_ino);
    if (gone || replaced || ::unlink(facts.path.c_str()) == 0) return {true, {}};
    // The unlink failed, so the file's owner is named for the message.
    facts.holder = live::LockFacts::Holder::Ended;
    facts.owner = OwnerName(held.st_uid);
    return {false, live::LockedText(facts)};
}

}  // namespace airv::link
