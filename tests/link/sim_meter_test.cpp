// The simulated meter's footprint on the system: the folder it publishes in,
// the COM link and the pty descriptors.
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "sim/sim_meter.h"

namespace {

using airv::sim::SimMeter;

TEST(SimMeter, PublishingKeepsAnExistingFolderAndRemovesItsLink) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), shared));
    SimMeter sim;
    sim.SetPortsFolder(dir.path());
    sim.SetComNumber(7);
    QString error;
    ASSERT_TRUE(sim.Start(&error)) << error.toStdString();
    const QString link = dir.filePath("COM7");
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), sim.SlavePath());
    // A folder the user named is theirs: publishing does not change who may read it.
    EXPECT_EQ(QFileInfo(dir.path()).permissions() & shared, shared);
    sim.Stop();
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

TEST(SimMeter, NewPortsFolderIsPrivate) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("made/ports");
    SimMeter sim;
    sim.SetPortsFolder(folder);
    QString error;
    ASSERT_TRUE(sim.Start(&error)) << error.toStdString();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
}

TEST(SimMeter, PtyDescriptorsAreNotInheritedByStartedPrograms) {
    // A program started from the simulating process (an end-to-end test's
    // airvantis) would otherwise hold the pty open, and an unplug would never
    // reach the application as a hang-up.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SimMeter sim;
    sim.SetPortsFolder(dir.path());
    QString error;
    ASSERT_TRUE(sim.Start(&error)) << error.toStdString();
    int ptyFds = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& name :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(name));
        if (target != sim.SlavePath() && target != QLatin1String("/dev/ptmx")) continue;
        ++ptyFds;
        const int flags = ::fcntl(name.toInt(), F_GETFD);
        EXPECT_TRUE(flags >= 0 && (flags & FD_CLOEXEC) != 0) << target.toStdString();
    }
    EXPECT_GE(ptyFds, 2);  // the master and the kept slave
}

}  // namespace
