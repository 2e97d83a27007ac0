// airvantis-rec --download: meter-sim announces its logger, every set lands in
// a file of its own in the list-save form.
#include <gtest/gtest.h>

#include <QDir>

#include "recorder/recorder_processes.h"

namespace airv::recorder {
namespace {

using testing::RecProcess;
using testing::SimProcess;

// Starts the download, lets the meter announce once the recorder waits, and
// waits for the recorder to end.
void DownloadAfterAnnouncement(SimProcess& sim, RecProcess& rec, const QString& dir,
                               int timeoutMs) {
    rec.Start({"-p", "COM3", "--download", dir});
    ASSERT_TRUE(
        airv::testing::WaitFor([&] { return rec.Err().contains("waiting for the logger"); }, 20000))
        << rec.Err().toStdString();
    sim.Command("announce");
    ASSERT_TRUE(rec.WaitEnd(timeoutMs)) << rec.Err().toStdString();
}

TEST(RecorderDownload, EverySetToItsOwnFileInTheListSaveForm) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready());
    sim.Command("logger 3@10:00:00/5,2@23:59:58/2");
    QTemporaryDir dir;
    RecProcess rec(sim.PortsFolder());
    DownloadAfterAnnouncement(sim, rec, dir.path(), 60000);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(rec.ExitCode(), 0) << rec.Err().toStdString();
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files, (QStringList{"set-001-100000.arvd", "set-002-235958.arvd"}));
    const struct {
        const char* file;
        int rows;
        const char* firstTime;
        const char* lastTime;
    } expected[] = {{"set-001-100000.arvd", 3, "10:00:00", "10:00:10"},
                    {"set-002-235958.arvd", 2, "23:59:58", "00:00:00"}};
    for (const auto& e : expected) {
        QFile f(dir.filePath(e.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = f.readAll().split('\n');
        ASSERT_TRUE(lines.last().isEmpty());
        lines.removeLast();
        ASSERT_EQ(lines.size(), e.rows + 1) << e.file;
        for (const QByteArray& l : lines)
            EXPECT_TRUE(l.endsWith("\t\r")) << e.file << l.toStdString();
        EXPECT_TRUE(lines[0].startsWith("No.s\tTime\tppm\t")) << lines[0].toStdString();
        EXPECT_EQ(lines[1].split('\t').value(1), e.firstTime);
        EXPECT_EQ(lines.last().split('\t').value(1), e.lastTime);
        EXPECT_EQ(lines.last().split('\t').value(0).trimmed().toInt(), e.rows);
    }
}

TEST(RecorderDownload, ABrokenTransferKeepsTheCompleteSetsAndExitsThree) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready());
    // Set 1 is a header and three records (32 bytes); the meter falls silent
    // in the middle of set 2.
    sim.Command("logger 3@10:00:00/5,4@11:00:00/5");
    sim.Command("stall 48 30");
    QTemporaryDir dir;
    RecProcess rec(sim.PortsFolder());
    DownloadAfterAnnouncement(sim, rec, dir.path(), 60000);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(rec.ExitCode(), 3) << rec.Err().toStdString();
    EXPECT_TRUE(rec.Err().contains("1 of 2 sets complete")) << rec.Err().toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"set-001-100000.arvd"});
}

TEST(RecorderDownload, AnEmptyLoggerIsSaidAndNothingWritten) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready());
    sim.Command("logger none");
    QTemporaryDir dir;
    RecProcess rec(sim.PortsFolder());
    DownloadAfterAnnouncement(sim, rec, dir.path(), 30000);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(rec.ExitCode(), 0);
    EXPECT_TRUE(rec.Err().contains("the logger holds no data")) << rec.Err().toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace airv::recorder
