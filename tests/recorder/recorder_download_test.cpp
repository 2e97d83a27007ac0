// airvantis-rec --download: meter-sim announces its logger, every set lands in
// a file of its own in the list-save form.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>

#include "link/logger_transfer_driver.h"
#include "recorder/logger_download.h"
#include "recorder/recorder_processes.h"
#include "session/meter_session.h"
#include "support/scripted_meter_port.h"

namespace airv::recorder {
namespace {

using testing::DataFileLines;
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

TEST(RecorderDownload, ABrokenTransferKeepsWhatArrivedAndExitsThree) {
    struct Case {
        const char* name;
        QByteArray stall;  // the meter's stall: bytes, seconds
        const char* reason;
    };
    // Set 1 is a header and three records (32 bytes); the meter stops 8 + 16
    // bytes into set 2 and stays silent, or goes back to live frames after
    // a second.
    const Case cases[] = {
        {"silent", "stall 56 30", "the meter stopped sending"},
        {"back to live frames", "stall 56 1", "the meter sent data that does not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimProcess sim;
        ASSERT_TRUE(sim.Ready());
        sim.Command("logger 3@10:00:00/5,4@11:00:00/5");
        sim.Command(c.stall);
        QTemporaryDir dir;
        RecProcess rec(sim.PortsFolder());
        QElapsedTimer t;
        t.start();
        DownloadAfterAnnouncement(sim, rec, dir.path(), 60000);
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(rec.ExitCode(), 3) << rec.Err().toStdString();
        EXPECT_TRUE(rec.Err().contains(c.reason)) << rec.Err().toStdString();
        EXPECT_TRUE(rec.Err().contains("1 of 2 sets complete")) << rec.Err().toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
                  (QStringList{"set-001-100000.arvd", "set-002-110000-incomplete.arvd"}));
        // The cut set as the window lists it: the two whole records.
        bool crlf = false;
        const QStringList cut =
            DataFileLines(dir.filePath("set-002-110000-incomplete.arvd"), &crlf);
        EXPECT_TRUE(crlf);
        ASSERT_EQ(cut.size(), 3);
        EXPECT_TRUE(cut[2].startsWith("2\t11:00:05\t")) << cut[2].toStdString();
    }
}

// The meter announces once, right after a frame: whatever the phase of its
// frames against the recorder's live cycle, the download starts.
TEST(RecorderDownload, StartsAtEveryPhaseOfTheMetersFrames) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready());
    sim.Command("logger 2@10:00:00/5");
    QStringList missed;
    const int phases = 8;
    for (int i = 0; i < phases; ++i) {
        const int shift = i * 62;
        sim.Command(QStringLiteral("shift %1").arg(shift).toLatin1());
        QTemporaryDir dir;
        RecProcess rec(sim.PortsFolder());
        rec.Start({"-p", "COM3", "--download", dir.path()});
        if (!airv::testing::WaitFor([&] { return rec.Err().contains("waiting for the logger"); },
                                    20000)) {
            missed << QStringLiteral("phase %1: not waiting").arg(shift);
            continue;
        }
        QTest::qWait(600 + shift);  // the phase under test: when the announcement goes out
        const auto transfersEnded = [&sim] {
            const QString said = sim.Output();
            return said.count(QStringLiteral("transfer done")) +
                   said.count(QStringLiteral("transfer abandoned"));
        };
        const qsizetype endedBefore = transfersEnded();
        sim.Command("announce");
        if (!rec.WaitEnd(8000) || rec.ExitCode() != 0 ||
            !QFileInfo(dir.filePath("set-001-100000.arvd")).isFile())
            missed << QStringLiteral("phase %1 ms").arg(shift);
        // The meter takes up its frames again when its transfer has ended.
        if (!airv::testing::WaitFor([&] { return transfersEnded() > endedBefore; }, 15000))
            missed << QStringLiteral("phase %1 ms: the meter's transfer did not end").arg(shift);
    }
    EXPECT_TRUE(missed.isEmpty()) << missed.size() << " of " << phases
                                  << " downloads did not start: "
                                  << missed.join(", ").toStdString();
}

// A file that cannot be created does not stop the sets after it; each
// failure is told with its reason.
TEST(RecorderDownload, EverySetIsWrittenThoughOneFileCannotBe) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready());
    sim.Command("logger 3@10:00:00/5,2@11:00:00/5,1@12:00:00/5");
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("set-002-110000.arvd"));
    RecProcess rec(sim.PortsFolder());
    DownloadAfterAnnouncement(sim, rec, dir.path(), 60000);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(rec.ExitCode(), 1) << rec.Err().toStdString();
    EXPECT_TRUE(rec.Err().contains("cannot create " + dir.filePath("set-002-110000.arvd") + ": "))
        << rec.Err().toStdString();
    EXPECT_TRUE(rec.Err().contains("folder")) << rec.Err().toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("set-001-100000.arvd")).isFile());
    EXPECT_TRUE(QFileInfo(dir.filePath("set-003-120000.arvd")).isFile());
}

// SIGTERM during the transfer: the sets that arrived in full are written,
// the cut one as far as it came.
TEST(RecorderDownload, SigtermDuringTheTransferKeepsTheCompleteSets) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready());
    // At the line's pace the second set takes 5.6 s.
    sim.Command("logger 3@10:00:00/5,2000@11:00:00/5");
    sim.Command("wire on");
    QTemporaryDir dir;
    RecProcess rec(sim.PortsFolder());
    rec.Start({"-p", "COM3", "--download", dir.path()});
    ASSERT_TRUE(airv::testing::WaitFor([&] { return rec.Err().contains("waiting for the logger"); },
                                       20000));
    sim.Command("announce");
    ASSERT_TRUE(
        airv::testing::WaitFor([&] { return rec.Err().contains("receiving 2 set"); }, 10000))
        << rec.Err().toStdString();
    QTest::qWait(2000);
    rec.Signal(SIGTERM);
    ASSERT_TRUE(rec.WaitEnd(10000)) << rec.Err().toStdString();
    EXPECT_EQ(rec.ExitStatus(), QProcess::NormalExit);
    EXPECT_EQ(rec.ExitCode(), 3) << rec.Err().toStdString();
    EXPECT_TRUE(rec.Err().contains("stopped by a signal")) << rec.Err().toStdString();
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files, (QStringList{"set-001-100000.arvd", "set-002-110000-incomplete.arvd"}));
    bool crlf = false;
    EXPECT_EQ(DataFileLines(dir.filePath(files[0]), &crlf).size(), 4);
    const int cut = static_cast<int>(DataFileLines(dir.filePath(files[1]), &crlf).size()) - 1;
    EXPECT_GT(cut, 0);
    EXPECT_LT(cut, 2000);
}

// Surplus bytes that trail each piece at the line's own pace: every set
// still lands whole and the meter sees exactly its pacing bytes.
TEST(RecorderDownload, SurplusAtTheLinesPaceIsDropped) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready());
    sim.Command("logger 40@10:00:00/5,32@11:00:00/5");
    sim.Command("wire on");
    sim.Command("surplus 3");
    QTemporaryDir dir;
    RecProcess rec(sim.PortsFolder());
    DownloadAfterAnnouncement(sim, rec, dir.path(), 30000);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(rec.ExitCode(), 0) << rec.Err().toStdString();
    bool crlf = false;
    EXPECT_EQ(DataFileLines(dir.filePath("set-001-100000.arvd"), &crlf).size(), 41);
    EXPECT_EQ(DataFileLines(dir.filePath("set-002-110000.arvd"), &crlf).size(), 33);
    // 8 + 320 and 8 + 256 bytes; 3 + 2 pacing bytes and the final one.
    EXPECT_TRUE(sim.WaitOutput("transfer done: 592 bytes, 6 pacing bytes", 3000))
        << sim.Output().toStdString();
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

// A signal while the files are written is honoured between two files: no
// file is begun after it.
TEST(HeadlessDownloadWriting, ASignalStopsBeforeTheNextFile) {
    auto owned = std::make_unique<airv::testing::ScriptedMeterPort>();
    airv::testing::ScriptedMeterPort& port = *owned;
    session::MeterSession session(std::move(owned));
    QTemporaryDir dir;
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    HeadlessDownload download(session, dir.path(), err);
    download.Driver().SetTiming({20, 2000});
    QSignalSpy finished(&download, &HeadlessDownload::finished);
    QObject::connect(&download, &HeadlessDownload::setWritten, &download,
                     [&download] { download.Interrupt(); });
    download.Start();
    const int sets = 12;  // of one record each
    emit session.announcementReceived({sets, 1280 + sets * (8 + 8)});
    const auto feed = [&port](const QByteArray& piece) {
        const qsizetype before = port.Sent().size();
        port.Inject(piece);
        return QTest::qWaitFor([&] { return port.Sent().size() > before; }, 2000);
    };
    for (int set = 1; set <= sets; ++set) {
        ASSERT_TRUE(feed(QByteArray::fromHex("0001001000000005"))) << set;
        ASSERT_TRUE(feed(QByteArray::fromHex("00000320019000fa"))) << set;
    }
    ASSERT_TRUE(finished.count() == 1 || finished.wait(3000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), 3);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    std::fclose(err);
}

}  // namespace
}  // namespace airv::recorder
