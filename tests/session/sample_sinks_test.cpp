// The recorder's sample seam: every sample goes to the data file first, then
// to each added sink once, in order; a data file that fails stops the
// recording and the sinks after it see the sample unrecorded.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "session/meter_session.h"
#include "session/recorder.h"
#include "support/fake_wall_clock.h"
#include "support/raw_reading.h"
#include "support/scripted_meter_port.h"

namespace airv::session {
namespace {

// Writes what it took into a shared log: its name, the record number and
// how many lines the data file held at that moment.
class LoggingSink final : public SampleSink {
  public:
    LoggingSink(std::string name, std::vector<std::string>& log, QString file = {})
        : name_(std::move(name)), log_(log), file_(std::move(file)) {}
    void Take(Sample& sample) override {
        std::string entry = name_ + " " + sample.stamp + " #" + std::to_string(sample.recordNumber);
        if (!file_.isEmpty()) {
            QFile f(file_);
            entry +=
                " lines " + std::to_string(f.open(QIODevice::ReadOnly) ? f.readAll().count('\n')
                                                                       : qsizetype{-1});
        }
        log_.push_back(entry);
        if (onTake) onTake();
    }
    std::function<void()> onTake;

  private:
    std::string name_;
    std::vector<std::string>& log_;
    QString file_;
};

// A data file whose writes start failing after `good` of them.
class FailingFile final : public DurableFile {
  public:
    explicit FailingFile(int good) : good_(good) {}
    bool Write(std::string_view) override { return good_-- > 0; }

  private:
    int good_;
};

struct SinkRig {
    explicit SinkRig(RecorderOptions options = {}) {
        session = std::make_unique<MeterSession>(std::make_unique<testing::ScriptedMeterPort>());
        session->OnFrameReceived(testing::Raw(0x00, 612, 495, 234));
        recorder = std::make_unique<Recorder>(*session, clock, std::move(options));
        recorder->SetSamplingTime(1);
    }
    void Tick() {
        recorder->Tick();
        clock.now = clock.now.addMSecs(960);
    }
    testing::FakeWallClock clock;
    std::unique_ptr<MeterSession> session;
    std::unique_ptr<Recorder> recorder;
    std::vector<std::string> log;
};

TEST(SampleSinks, EverySampleReachesTheDataFileThenEachSinkOnceInOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.arvd");
    SinkRig rig;
    LoggingSink list("list", rig.log, path);
    LoggingSink exports("exports", rig.log);
    rig.recorder->AddSink(list);
    rig.recorder->AddSink(exports);
    rig.recorder->AddSink(list);  // once only
    QObject::connect(rig.recorder.get(), &Recorder::sampled, [&](const Sample& s) {
        rig.log.push_back("sampled #" + std::to_string(s.recordNumber));
    });

    // The first stamp is one sampling time after the recorder was made.
    rig.Tick();  // not recording: no record number
    ASSERT_TRUE(rig.recorder->StartRecording(path));
    rig.Tick();
    rig.Tick();
    const std::vector<std::string> expected = {
        "list 14:05:01 #0 lines -1",
        "exports 14:05:01 #0",
        "sampled #0",
        // The data file wrote record 1 (heading and record: two lines)
        // before the list took the sample.
        "list 14:05:02 #1 lines 2",
        "exports 14:05:02 #1",
        "sampled #1",
        "list 14:05:03 #2 lines 3",
        "exports 14:05:03 #2",
        "sampled #2",
    };
    EXPECT_EQ(rig.log, expected);
}

TEST(SampleSinks, ASampleCarriesTheTypedReadingsTimeAndSeparator) {
    SinkRig rig;
    rig.session->SetNumberFormat(1);
    rig.session->OnFrameReceived(testing::Raw(0x00, 612, 495, 234));
    std::vector<Sample> taken;
    struct Keep final : SampleSink {
        std::vector<Sample>* out;
        void Take(Sample& s) override { out->push_back(s); }
    } keep;
    keep.out = &taken;
    rig.recorder->AddSink(keep);
    rig.Tick();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].readings.TempC, meter::ReadingValue::Exact(234, 1));
    EXPECT_EQ(taken[0].unixMs, QDateTime(QDate(2026, 3, 4), QTime(14, 5, 0)).toMSecsSinceEpoch());
    EXPECT_EQ(taken[0].Line(), "14:05:01\t612\t23,4\t12,2\t16,6\t49,5\t74,1\t54,0\t61,9");
    // From "No COM" on a sample has no reading, CO2 included.
    rig.session->OnNoComStarted();
    rig.Tick();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].Line(), "14:05:02\t----\t----\t----\t----\t----\t----\t----\t----");
}

TEST(SampleSinks, ASinkRemovedWhileAnotherTakesTheSampleIsSkipped) {
    SinkRig rig;
    LoggingSink first("first", rig.log);
    LoggingSink second("second", rig.log);
    rig.recorder->AddSink(first);
    rig.recorder->AddSink(second);
    first.onTake = [&] { rig.recorder->RemoveSink(second); };
    rig.Tick();
    rig.Tick();
    EXPECT_EQ(rig.log, (std::vector<std::string>{"first 14:05:01 #0", "first 14:05:02 #0"}));
}

TEST(SampleSinks, AFailingDataFileStopsTheRecordingAndLaterSinksSeeNoRecord) {
    RecorderOptions options;
    // The heading and two records go in; the third record fails.
    options.createFile = [](const QString&) { return std::make_unique<FailingFile>(3); };
    SinkRig rig(options);
    LoggingSink exports("exports", rig.log);
    rig.recorder->AddSink(exports);
    std::vector<std::string> told;
    QObject::connect(rig.recorder.get(), &Recorder::recordingChanged,
                     [&](bool on) { told.push_back(on ? "recording" : "stopped"); });
    QObject::connect(rig.recorder.get(), &Recorder::sampled, [&](const Sample& s) {
        told.push_back("sampled #" + std::to_string(s.recordNumber));
    });
    QObject::connect(rig.recorder.get(), &Recorder::writeFailed, [&](const QString& message) {
        told.push_back("failed: " + message.toStdString());
    });

    ASSERT_TRUE(rig.recorder->StartRecording(QStringLiteral("/nowhere/rec.arvd")));
    for (int i = 0; i < 4; ++i) rig.Tick();
    EXPECT_FALSE(rig.recorder->Recording());
    const std::vector<std::string> expectedLog = {"exports 14:05:01 #1", "exports 14:05:02 #2",
                                                  "exports 14:05:03 #0", "exports 14:05:04 #0"};
    EXPECT_EQ(rig.log, expectedLog);
    const std::vector<std::string> expectedSignals = {
        "recording",
        "sampled #1",
        "sampled #2",
        // The recording stops before the failing sample is told, and the
        // message comes last, after the tick.
        "stopped",
        "sampled #0",
        "failed: The data file could not be written:\n/nowhere/rec.arvd\n"
        "The recording has stopped after 2 records.",
        "sampled #0",
    };
    EXPECT_EQ(told, expectedSignals);
}

}  // namespace
}  // namespace airv::session
