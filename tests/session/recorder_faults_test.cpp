// The recorder on the real clock and on real files that fail: `Timer2`'s
// rhythm, a short write at a file-size limit, a FIFO whose reader leaves and
// a data file deleted while it is written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "session/meter_session.h"
#include "session/recorder.h"
#include "support/fake_wall_clock.h"
#include "support/raw_reading.h"
#include "support/scripted_meter_port.h"

namespace airv::session {
namespace {

struct RecorderRig {
    RecorderRig() {
        session = std::make_unique<MeterSession>(std::make_unique<testing::ScriptedMeterPort>());
        session->OnFrameReceived(testing::Raw(0x00, 612, 495, 234));
        recorder = std::make_unique<Recorder>(*session, clock);
        recorder->SetSamplingTime(1);
        QObject::connect(recorder.get(), &Recorder::writeFailed,
                         [this](const QString& message) { messages.push_back(message); });
    }
    void Tick(int n) {
        for (int i = 0; i < n && recorder->Recording(); ++i) {
            recorder->Tick();
            clock.now = clock.now.addMSecs(960);
        }
    }
    testing::FakeWallClock clock;
    std::unique_ptr<MeterSession> session;
    std::unique_ptr<Recorder> recorder;
    std::vector<QString> messages;
};

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot open>");
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

TEST(RecorderTimer, Timer2KeepsItsRhythmOnTheRealClock) {
    RecorderRig rig;
    // The live cycle's timer is as precise as the sampling timer.
    EXPECT_EQ(rig.session->Driver().CycleTimer().timerType(), Qt::PreciseTimer);
    std::vector<qint64> at;
    QElapsedTimer since;
    since.start();
    QObject::connect(&rig.recorder->Timer2(), &QTimer::timeout,
                     [&] { at.push_back(since.elapsed()); });
    rig.recorder->StartSampling();
    ASSERT_TRUE(QTest::qWaitFor([&] { return at.size() >= 9; }, 15000));
    rig.recorder->StopSampling();
    // 960 ms a tick. A coarse timer settles on whole seconds in the long run
    // and wanders up to 5 % either way meanwhile; a precise one keeps to its
    // grid, a late tick being made up by the next. A loaded machine makes
    // single ticks late (never early), so both checks use figures that a few
    // late ticks do not move: the median of the rates between any two ticks,
    // and the median distance from the grid laid through the least late tick.
    std::vector<double> rates;
    for (std::size_t i = 0; i < at.size(); ++i)
        for (std::size_t j = i + 1; j < at.size(); ++j)
            rates.push_back(static_cast<double>(at[j] - at[i]) / static_cast<double>(j - i));
    const double rate = Median(rates);
    EXPECT_LT(rate, 975.0) << ::testing::PrintToString(at);
    EXPECT_GT(rate, 945.0) << ::testing::PrintToString(at);
    double gridStart = static_cast<double>(at[0]);
    for (std::size_t k = 0; k < at.size(); ++k)
        gridStart =
            std::min(gridStart, static_cast<double>(at[k]) - 960.0 * static_cast<double>(k));
    std::vector<double> offGrid;
    for (std::size_t k = 0; k < at.size(); ++k)
        offGrid.push_back(static_cast<double>(at[k]) - 960.0 * static_cast<double>(k) - gridStart);
    EXPECT_LT(Median(offGrid), 15.0) << ::testing::PrintToString(at);
}

// Runs `body` in a child process (resource limits and signals stay there) and
// returns what it reported, or why it did not end normally.
std::string RunInChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "<no pipe>";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string report = body();
        const ssize_t written = ::write(fds[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 3);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return "<killed by signal " + std::to_string(WTERMSIG(status)) + ">";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<exit status " + std::to_string(status) + ">";
    return report;
}

TEST(RecorderFileFaults, FailedWritesStopTheRecordingWithWholeLinesOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::size_t heading = 49;  // "No.s\tTime ... Wet°F\r\n" in Windows-1252
    const std::size_t record = 51;   // "1\t14:05:00\t612\t23.4 ... 61.9\r\n"
    struct Case {
        const char* what;
        QString path;
        std::function<void()> before;  // in the child, before recording starts
        std::function<void(RecorderRig&)> during;
    };
    const QString limited = dir.filePath("limited.arvd");
    const Case cases[] = {
        {"file-size limit: a short write, then EFBIG and SIGXFSZ", limited,
         [&] {
             // Room for the heading, two records and part of the third.
             const rlim_t limit = heading + 2 * record + 20;
             const rlimit lim{limit, limit};
             ::setrlimit(RLIMIT_FSIZE, &lim);
         },
         [](RecorderRig& rig) { rig.Tick(10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string report = RunInChild([&] {
            c.before();
            RecorderRig rig;
            if (!rig.recorder->StartRecording(c.path)) return std::string("<not started>");
            c.during(rig);
            if (rig.recorder->Recording()) return std::string("<still recording>");
            return rig.messages.size() == 1
                       ? rig.messages[0].toStdString()
                       : std::string("<messages: ") + std::to_string(rig.messages.size()) + ">";
        });
        EXPECT_NE(report.find("could not be written"), std::string::npos) << report;
        EXPECT_NE(report.find("after 2 records"), std::string::npos) << report;
    }
    // The limited file was cut back to its last whole line: the two records
    // the message counts, nothing of the third.
    const QByteArray bytes = ReadAll(limited);
    EXPECT_EQ(static_cast<std::size_t>(bytes.size()), heading + 2 * record);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count('\n'), 3);
}

// A FIFO in the target's place is refused before anything is written, so a
// reader that leaves can never kill the recorder with SIGPIPE.
TEST(RecorderFileFaults, FifoTargetIsRefusedAtTheStart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("fifo.arvd");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::string report = RunInChild([&] {
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        RecorderRig rig;
        const bool started = rig.recorder->StartRecording(fifo);
        ::close(reader);
        rig.Tick(3);
        return std::string(started ? "<started>" : "refused") +
               (rig.recorder->Recording() ? " <recording>" : "");
    });
    EXPECT_EQ(report, "refused");
}

TEST(RecorderFileFaults, DeletedDataFileStopsTheRecording) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("target"));
    const QString path = dir.filePath("target/rec.arvd");
    RecorderRig rig;
    ASSERT_TRUE(rig.recorder->StartRecording(path));
    rig.Tick(2);
    ASSERT_TRUE(QDir(dir.filePath("target")).removeRecursively());
    rig.Tick(3);
    EXPECT_FALSE(rig.recorder->Recording());
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_TRUE(rig.messages[0].contains("could not be written")) << rig.messages[0].toStdString();
    EXPECT_TRUE(rig.messages[0].contains(path));
    EXPECT_TRUE(rig.messages[0].contains("after 2 records")) << rig.messages[0].toStdString();
}

}  // namespace
}  // namespace airv::session
