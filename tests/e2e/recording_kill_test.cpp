// A recording killed with SIGKILL keeps every record it had counted: each
// record line reaches the operating system before the tick that wrote it ends.
// The test runs this same program a second time as the recorder (a child
// process selected by an environment variable) and kills it mid-run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "session/meter_session.h"
#include "session/recorder.h"
#include "session/wall_clock.h"
#include "support/raw_reading.h"
#include "support/scripted_meter_port.h"

namespace airv {
namespace {

constexpr char kChildVariable[] = "AIRV_KILL_TEST_RECORD_TO";

// The child: records to the given file at one sample per tick and reports
// the count after every tick on stdout, until it is killed. It makes no
// temporary files: a killed process cannot clean up after itself.
TEST(RecordingKill, ChildRecorder) {
    const char* target = std::getenv(kChildVariable);
    if (target == nullptr) GTEST_SKIP() << "runs only as the child of RecordingKill.Parent";
    session::MeterSession meter(std::make_unique<testing::ScriptedMeterPort>());
    meter.OnFrameReceived(testing::Raw(0x00, 612, 495, 234));
    session::SystemWallClock clock;
    session::Recorder recorder(meter, clock);
    recorder.SetSamplingTime(1);
    ASSERT_TRUE(recorder.StartRecording(QString::fromLocal8Bit(target)));
    // Lock step with the parent: one tick, report the count, wait for the go
    // ahead. The parent kills instead of answering, so the kill lands right
    // after a tick ended, and every record counted by then must be on disk.
    for (int i = 0; i < 10'000'000; ++i) {
        recorder.Tick();
        char line[64];
        const int n = std::snprintf(line, sizeof line, "counted %llu\n",
                                    static_cast<unsigned long long>(recorder.RecordCount()));
        if (::write(STDOUT_FILENO, line, static_cast<std::size_t>(n)) != n) break;
        char go = 0;
        if (::read(STDIN_FILENO, &go, 1) != 1) break;
    }
}

TEST(RecordingKill, EveryCountedRecordIsInTheFile) {
    if (std::getenv(kChildVariable) != nullptr) GTEST_SKIP();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("killed.arvd");
    // The child's temporary folder: whatever it makes there outlives it. Its
    // runtime folder is elsewhere (Qt makes one in the temporary folder when
    // the session has none).
    QTemporaryDir childTemp;
    QTemporaryDir childRuntime;
    ASSERT_TRUE(childTemp.isValid() && childRuntime.isValid());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVariable, path);
    env.insert("TMPDIR", childTemp.path());
    env.insert("XDG_RUNTIME_DIR", childRuntime.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QStringLiteral("/proc/self/exe"),
                {QStringLiteral("--gtest_filter=RecordingKill.ChildRecorder")});
    ASSERT_TRUE(child.waitForStarted(10000));

    unsigned long long lastCounted = 0;
    // Not a multiple of any buffer size: a buffered writer would lose the tail.
    const unsigned long long killAt = 4999;
    while (lastCounted < killAt) {
        if (!child.canReadLine() && !child.waitForReadyRead(20000)) break;
        const QByteArray line = child.readLine();
        if (!line.startsWith("counted ")) continue;
        lastCounted = line.mid(8).trimmed().toULongLong();
        if (lastCounted < killAt) {
            child.write("g", 1);
            child.waitForBytesWritten(20000);
        }
    }
    child.kill();  // SIGKILL
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    ASSERT_GE(lastCounted, killAt) << child.readAllStandardError().toStdString();
    EXPECT_TRUE(QDir(childTemp.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty())
        << "the killed child left files behind: "
        << QDir(childTemp.path())
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
               .join(" ")
               .toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // Every line ends in CR LF: split at LF, the piece after the last is empty.
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    // The child was stopped right after the tick that counted the last record.
    ASSERT_EQ(static_cast<unsigned long long>(lines.size()), lastCounted + 1);
    EXPECT_TRUE(lines[0].startsWith("No.s\tTime\t"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> cells = lines[i].split('\t');
        ASSERT_EQ(cells.size(), 10) << "line " << i;
        ASSERT_EQ(cells[0].toLongLong(), i) << "line " << i;
        ASSERT_TRUE(cells[9].endsWith('\r')) << "line " << i;
    }
}

}  // namespace
}  // namespace airv
