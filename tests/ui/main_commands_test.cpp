// The main commands: record files byte for byte, continuation files, write
// failures, the "Open", "Sample" and "List" commands.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <vector>

#include <QTest>
#include <QTimer>

#include "recording_test_support.h"
#include "ui/lists/file_list_loader.h"
#include "ui/lists/list_window.h"

namespace airv::ui {
namespace {

using testing::FailingFile;
using testing::ReadAll;
using testing::RecordingOptions;
using testing::RecordingRig;

// Drives the main commands through a RecordingRig: Click runs a command, StartRecording answers
// the save dialog with a path and starts recording, Tick advances the sampling clock, and the
// fakes log every dialog and message box. Recording tests compare whole files byte for byte with
// kHeading followed by tab-separated records ending in CR LF, so any format change to number, time
// or readings shows here. FileListOpen tests open files into a FileList window whose
// FileListLoader reads in chunks on the event loop, so each such test waits with LoadToEnd before
// reading the model.
const QByteArray kHeading = testing::kRecordingHeading;

TEST(Recording, ThreeSamplesAreFourLinesByteForByte) {
    RecordingRig rig;
    const QString path = rig.Path("room.arvd");
    rig.StartRecording(path);
    ASSERT_TRUE(rig.recorder->Recording());
    EXPECT_TRUE(rig.RecordingFace());
    EXPECT_TRUE(rig.Visible("LblRec"));
    EXPECT_EQ(rig.Text("LblFileName"), "room.arvd");
    // The heading is on disk before the first sample.
    EXPECT_EQ(ReadAll(path), kHeading);

    // Sampling time 2: ticks 1, 3 and 5 are sampling moments.
    rig.Tick(5);
    // Five ticks at sampling time 2 hit three sampling moments, so three records are written and
    // LblCount shows the count as plain text.
    EXPECT_EQ(rig.recorder->RecordCount(), 3u);
    EXPECT_EQ(rig.Text("LblCount"), "3");
    EXPECT_EQ(rig.Text("LblRec"), "Rec");

    // Record is a toggle: clicking it while recording stops, clears the labels and the count, and
    // forgets the chosen file, so the next Record asks for a file again.
    rig.Click(ui::Command::Record);
    EXPECT_FALSE(rig.recorder->Recording());
    EXPECT_FALSE(rig.RecordingFace());
    EXPECT_FALSE(rig.Visible("LblRec"));
    EXPECT_EQ(rig.Text("LblCount"), "");
    EXPECT_EQ(rig.Text("LblFileName"), "");
    EXPECT_EQ(rig.recorder->RecordCount(), 0u);
    EXPECT_FALSE(rig.commands->FileChosen());

    // Each record is its running number, the time of day, then eight readings, tab-separated,
    // ending in CR LF; the readings repeat because the rig's meter sends the same frame
    // throughout.
    EXPECT_EQ(ReadAll(path), kHeading +
                                 "1\t14:05:02\t612\t23.4\t12.2\t16.6\t49.5\t74.1\t54.0\t61.9\r\n"
                                 "2\t14:05:04\t612\t23.4\t12.2\t16.6\t49.5\t74.1\t54.0\t61.9\r\n"
                                 "3\t14:05:06\t612\t23.4\t12.2\t16.6\t49.5\t74.1\t54.0\t61.9\r\n");
    EXPECT_TRUE(rig.fakes.messageBox.shown.empty());
}

// A nullopt answer makes the fake save dialog behave as cancelled; the recorder must stay idle and
// later ticks must neither sample nor create any file in the rig's folder.
TEST(Recording, CancelledSaveDialogChangesNothing) {
    RecordingRig rig;
    rig.fakes.fileDialog.saveAnswers.push_back(std::nullopt);
    rig.Click(ui::Command::Record);
    EXPECT_EQ(rig.fakes.fileDialog.saveCalls, 1);
    EXPECT_FALSE(rig.recorder->Recording());
    EXPECT_FALSE(rig.commands->FileChosen());
    EXPECT_FALSE(rig.RecordingFace());
    rig.Tick(3);
    EXPECT_EQ(rig.recorder->RecordCount(), 0u);
    EXPECT_TRUE(QDir(rig.dir.path()).entryList(QDir::Files).isEmpty());
}

// The two cases fail at different steps: a missing folder fails when the file is created, while
// /dev/full opens but refuses the heading write. Both must leave recording idle and show exactly
// one message that names the path.
TEST(Recording, FileThatCannotBeCreatedLeavesRecordingIdleAndSaysSo) {
    struct Case {
        const char* what;
        QString path;
    };
    // The probe rig only supplies a path inside a rig folder for the first case; each case builds
    // a fresh rig so the message count starts at zero.
    RecordingRig probe;
    const Case cases[] = {
        {"missing folder", probe.Path("no/such/folder/room.arvd")},
        {"full device (heading write fails)", QStringLiteral("/dev/full")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingRig rig;
        rig.StartRecording(c.path);
        EXPECT_FALSE(rig.recorder->Recording());
        EXPECT_FALSE(rig.RecordingFace());
        EXPECT_FALSE(rig.Visible("LblRec"));
        EXPECT_EQ(rig.Text("LblFileName"), "");
        ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
        EXPECT_TRUE(rig.fakes.messageBox.shown[0].text.contains(c.path));
        rig.Tick(3);
        EXPECT_EQ(rig.recorder->RecordCount(), 0u);
    }
}

// With two records per file and sampling time 1, five ticks give records 1–2 in the chosen file,
// 3–4 in the first continuation and 5 in the second, each file starting with its own heading while
// the numbers keep running.
TEST(Recording, ContinuesInNumberedFilesWithHeadingsAndRunningNumbers) {
    RecordingOptions options;
    options.recordsPerFile = 2;
    RecordingRig rig(options);
    rig.fakes.inputBox.answers.push_back(QStringLiteral("1"));
    rig.Click(ui::Command::SamplingTime);

    // The name has two dots on purpose: the continuation number goes before the first one, giving
    // room-1.data.arvd, not room.data-1.arvd.
    const QString chosen = rig.Path("room.data.arvd");
    rig.StartRecording(chosen);
    rig.Tick(5);
    EXPECT_EQ(rig.recorder->RecordCount(), 5u);
    // FileSequence counts the continuation files opened so far, here two, while DataFileName keeps
    // reporting the file the user chose.
    EXPECT_EQ(rig.recorder->FileSequence(), 2u);
    EXPECT_EQ(rig.commands->DataFileName(), chosen);

    const QByteArray rest = "\t612\t23.4\t12.2\t16.6\t49.5\t74.1\t54.0\t61.9\r\n";
    EXPECT_EQ(ReadAll(chosen), kHeading + "1\t14:05:01" + rest + "2\t14:05:02" + rest);
    EXPECT_EQ(ReadAll(rig.Path("room-1.data.arvd")),
              kHeading + "3\t14:05:03" + rest + "4\t14:05:04" + rest);
    EXPECT_EQ(ReadAll(rig.Path("room-2.data.arvd")), kHeading + "5\t14:05:05" + rest);

    // A new recording numbers records and continuation files from 1 again.
    rig.Click(ui::Command::Record);
    // A name without a dot gets the number appended, so hall continues in hall-1; three ticks put
    // records 1–2 in hall and record 3 in hall-1.
    const QString second = rig.Path("hall");
    rig.StartRecording(second);
    rig.Tick(3);
    EXPECT_EQ(rig.recorder->FileSequence(), 1u);
    EXPECT_TRUE(ReadAll(second).startsWith(kHeading + "1\t"));
    EXPECT_TRUE(ReadAll(rig.Path("hall-1")).startsWith(kHeading + "3\t"));
}

// Case one lets three writes succeed, the heading and two records, so the third record fails and
// two are kept. Case two never fails the first file, so four records fill it, then the
// continuation cannot be created and four are kept. Either way one critical message reports the
// kept count and the recording ends.
TEST(Recording, WriteFailureStopsCountingTellsOnceAndEndsTheRecording) {
    struct Case {
        const char* what;
        int okWritesInFirstFile;  // heading included
        bool failContinuation;
        std::uint64_t recordsKept;
    };
    const Case cases[] = {
        {"disk full after two records", 3, false, 2},
        {"continuation file cannot be created", 100, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingOptions options;
        options.recordsPerFile = 4;
        // Copied into locals so the lambda captures them by value and carries its own copies
        // inside the stored options.
        const int okWrites = c.okWritesInFirstFile;
        const bool failContinuation = c.failContinuation;
        // The hook picks the continuation by a "-1" in the file name; room.arvd has none, so only
        // the first file is wrapped in a FailingFile.
        options.createFile = [okWrites, failContinuation](
                                 const QString& path) -> std::unique_ptr<session::DurableFile> {
            if (QFileInfo(path).fileName().contains("-1")) {
                if (failContinuation) return nullptr;
                return session::CreateDurableFile(path);
            }
            return std::make_unique<FailingFile>(session::CreateDurableFile(path), okWrites);
        };
        RecordingRig rig(options);
        rig.fakes.inputBox.answers.push_back(QStringLiteral("1"));
        rig.Click(ui::Command::SamplingTime);
        const QString path = rig.Path("room.arvd");
        rig.StartRecording(path);
        rig.Tick(10);

        EXPECT_FALSE(rig.recorder->Recording());
        EXPECT_FALSE(rig.Visible("LblRec"));
        EXPECT_FALSE(rig.RecordingFace());
        EXPECT_EQ(rig.Text("LblCount"), "");
        EXPECT_FALSE(rig.commands->FileChosen());
        ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
        EXPECT_EQ(rig.fakes.messageBox.shown[0].icon, MessageBox::Icon::Critical);
        EXPECT_TRUE(rig.fakes.messageBox.shown[0].text.contains(QString::number(c.recordsKept) +
                                                                " records"));
        // Splitting on LF yields the heading, one piece per kept record and an empty piece after
        // the last CR LF, so two kept records give four pieces.
        const QList<QByteArray> lines = ReadAll(path).split('\n');
        // Heading, the records kept, and the empty piece after the last CR LF.
        EXPECT_EQ(static_cast<std::uint64_t>(lines.size()), c.recordsKept + 2);
    }
}

// A silent meter gives no valid reading: its samples carry the no-reading
// mark, numbered and stamped as ever, in the file and in the real-time list,
// until the first frame after the silence.
TEST(Recording, SilentMeterRecordsTheNoReadingMarkUntilTheNextFrame) {
    // Traced: tick 1 writes a real record 1; silence; two ticks write marks as records 2 and 3;
    // bytes return but no frame, so record 4 is still a mark; after the frame, record 5 is real
    // again.
    RecordingRig rig;
    rig.SetSamplingTime(QStringLiteral("1"));
    rig.Click(ui::Command::RealTimeList);
    const QString path = rig.Path("room.arvd");
    rig.StartRecording(path);
    rig.Tick(1);
    rig.FallSilent();
    ASSERT_TRUE(rig.session->InNoCom());
    // "No COM" closes the real-time list; the recording goes on.
    EXPECT_EQ(rig.lists->RealTimeList(), nullptr);
    rig.Click(ui::Command::RealTimeList);
    rig.Tick(2);
    rig.EndSilence();
    ASSERT_FALSE(rig.session->InNoCom());
    rig.Tick(1);  // bytes came, but no frame yet
    rig.session->OnFrameReceived(testing::DefaultFrame());
    rig.Tick(1);

    const QByteArray real = "\t612\t23.4\t12.2\t16.6\t49.5\t74.1\t54.0\t61.9";
    const QByteArray none = "\t----\t----\t----\t----\t----\t----\t----\t----";
    EXPECT_EQ(ReadAll(path), kHeading + "1\t14:05:01" + real + "\r\n" + "2\t14:05:02" + none +
                                 "\r\n" + "3\t14:05:03" + none + "\r\n" + "4\t14:05:04" + none +
                                 "\r\n" + "5\t14:05:05" + real + "\r\n");
    // The list opened again during the silence numbers its rows from 1.
    ASSERT_NE(rig.lists->RealTimeList(), nullptr);
    // The reopened list saw records 2 to 5 as its rows 1 to 4; the loop checks column 0 for the
    // row's own number and columns 2 to 9, the eight readings, for the mark in rows 1 to 3 only.
    const ListModel& list = rig.lists->RealTimeList()->Model();
    ASSERT_EQ(list.GridRowCount(), 5);
    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        const bool silent = row <= 3;
        EXPECT_EQ(list.GridCells(row)[0], std::to_string(row));
        for (int c = 2; c < 10; ++c) EXPECT_EQ(list.GridCells(row)[c] == "----", silent);
    }
}

// Opening a file is refused while recording: the open dialog is never asked, one critical message
// appears, no FileList window is made and the recording keeps running.
TEST(Recording, OpenIsRefusedWhileRecording) {
    RecordingRig rig;
    rig.StartRecording(rig.Path("room.arvd"));
    rig.Click(ui::Command::OpenFile);
    EXPECT_EQ(rig.fakes.fileDialog.openCalls, 0);
    ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
    EXPECT_EQ(rig.fakes.messageBox.shown[0].text, "Recording Mode!\n\rPlease stop recording!");
    EXPECT_EQ(rig.fakes.messageBox.shown[0].title, "Airvantis");
    EXPECT_EQ(rig.fakes.messageBox.shown[0].icon, MessageBox::Icon::Critical);
    EXPECT_EQ(rig.lists->FileList(), nullptr);
    EXPECT_TRUE(rig.recorder->Recording());
}

// Each case first sets 9, so the box offers 9 as its default. Entries below 1 become 1, above
// 86400 become 86400, halves go to the even neighbour (2.5 gives 2, 3.5 gives 4), and text that is
// not a number, an empty entry or a cancel keep 9.
TEST(Recording, SampleEntriesAreRoundedAndClamped) {
    struct Case {
        std::optional<QString> entry;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {QStringLiteral("0"), 1},   {QStringLiteral("-5"), 1},  {QStringLiteral("100000"), 86400},
        {QStringLiteral("2.5"), 2}, {QStringLiteral("3.5"), 4}, {QStringLiteral("7"), 7},
        {QStringLiteral("abc"), 9}, {QStringLiteral(""), 9},    {std::nullopt, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.value_or("<cancel>").toStdString());
        RecordingRig rig;
        rig.fakes.inputBox.answers.push_back(QStringLiteral("9"));
        rig.Click(ui::Command::SamplingTime);
        rig.fakes.inputBox.answers.push_back(c.entry);
        rig.Click(ui::Command::SamplingTime);
        EXPECT_EQ(rig.recorder->SamplingTime(), c.expected);
        ASSERT_EQ(rig.fakes.inputBox.asked.size(), 2u);
        const auto& asked = rig.fakes.inputBox.asked[1];
        EXPECT_EQ(asked.prompt, "Enter the SAMPLING TIME in seconds\r\n(1 <= t <= 86400 ) ");
        EXPECT_EQ(asked.title, "Input Sampling Time");
        EXPECT_EQ(asked.defaultText, "9");
    }
}

// Sampling time 10: the first tick samples, four more fall inside the interval and sample nothing,
// but entering the sampling time again makes the very next tick take a sample.
TEST(Recording, NextTickAfterSampleCommandTakesASample) {
    RecordingRig rig;
    rig.fakes.inputBox.answers.push_back(QStringLiteral("10"));
    rig.Click(ui::Command::SamplingTime);
    rig.StartRecording(rig.Path("room.arvd"));
    rig.Tick(1);
    EXPECT_EQ(rig.recorder->RecordCount(), 1u);
    rig.Tick(4);  // middle of the ten-second interval
    EXPECT_EQ(rig.recorder->RecordCount(), 1u);
    rig.fakes.inputBox.answers.push_back(QStringLiteral("10"));
    rig.Click(ui::Command::SamplingTime);
    rig.Tick(1);
    EXPECT_EQ(rig.recorder->RecordCount(), 2u);
}

// Labels carrying stale text are cleared by an idle tick even though nothing is recorded.
TEST(Recording, IdleTicksKeepIndicatorsEmpty) {
    RecordingRig rig;
    rig.panel->SetCountText(QStringLiteral("stale"));
    rig.panel->SetFileNameText(QStringLiteral("stale"));
    rig.Tick(1);
    EXPECT_EQ(rig.Text("LblCount"), "");
    EXPECT_EQ(rig.Text("LblFileName"), "");
    EXPECT_EQ(rig.recorder->RecordCount(), 0u);
}

// ---- "Open" into FileList ---------------------------------------------------

void WriteFile(const QString& path, const QByteArray& bytes) {
    // The file is flushed and closed when the QFile goes out of scope at the end of the helper.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An ASSERT in this helper returns only from the helper; the test goes on unless it checks for a
// fatal failure itself.
void LoadToEnd(RecordingRig& rig) {
    FileListLoader* loader = rig.commands->FileListLoading();
    ASSERT_NE(loader, nullptr);
    // The loader steps on the event loop; let it run until it is done.
    ASSERT_TRUE(QTest::qWaitFor([loader] { return loader->Done(); }, 20000));
}

// Traced: the second heading is skipped, the record with NaN is left out, a bare CR ends record 4
// and record 5 loads without any line end, so records 1, 2, 4 and 5 fill rows 1 to 4 after the
// heading row. Decimal commas stay as written.
TEST(FileListOpen, LoadsRecordsSkippingHeadingsAndShowsTheName) {
    RecordingRig rig;
    const QString path = rig.Path("room.arvd");
    WriteFile(path, kHeading + "1\t14:05:02\t612\t23,4\r\n" +
                        "2\t14:05:04\t615\t23,5\t1\t2\t3\t4\t5\t6\t7\t8\r\n" + kHeading +
                        "3\t14:05:06\tNaN\r\n" + "4\t14:05:08\r" + "5\t14:05:10");
    rig.AnswerOpen(path);
    rig.Click(ui::Command::OpenFile);
    ListWindow* window = rig.lists->FileList();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "FileList");
    LoadToEnd(rig);
    const ListModel& model = window->Model();
    ASSERT_EQ(model.GridRowCount(), 5);
    EXPECT_EQ(model.GridCells(1)[3], "23,4");
    EXPECT_EQ(model.GridCells(2)[9], "6");  // cells beyond column 9 dropped
    EXPECT_EQ(model.GridCells(3)[0], "4");  // the line with "N" is left out
    EXPECT_EQ(model.GridCells(4)[1], "14:05:10");
    EXPECT_EQ(window->windowTitle(), "room.arvd");

    // A second "Open" replaces the window.
    rig.AnswerOpen(path);
    // A second Open replaces the window and loads the same file again to the same five rows.
    rig.Click(ui::Command::OpenFile);
    ASSERT_NE(rig.lists->FileList(), nullptr);
    LoadToEnd(rig);
    EXPECT_EQ(rig.lists->FileList()->Model().GridRowCount(), 5);
}

// `airvantis FILE.arvd`: the file goes the way of "Open" without its dialog,
// relative names from the current folder, and is refused while recording.
TEST(FileListOpen, AFileNamedOnTheCommandLineOpensAsOpenWould) {
    RecordingRig rig;
    const QString path = rig.Path("room.arvd");
    WriteFile(path, kHeading + "1\t14:05:02\t788\t23,4\r\n2\t14:05:04\t790\t23,5\r\n");
    const QString before = QDir::currentPath();
    // The current folder is restored before the load runs, so OpenDataFile must already have
    // resolved the relative name when it returns.
    ASSERT_TRUE(QDir::setCurrent(QFileInfo(path).absolutePath()));
    rig.commands->OpenDataFile(QStringLiteral("room.arvd"));
    QDir::setCurrent(before);
    EXPECT_EQ(rig.fakes.fileDialog.openCalls, 0);
    ListWindow* window = rig.lists->FileList();
    ASSERT_NE(window, nullptr);
    LoadToEnd(rig);
    EXPECT_EQ(window->Model().GridRowCount(), 3);  // the heading row and two records
    EXPECT_EQ(window->Model().GridCells(1)[2], "788");
    EXPECT_EQ(window->windowTitle(), "room.arvd");

    // Closing the list first lets the refusal be seen: while recording, OpenDataFile shows the
    // same message as Open and leaves no visible FileList.
    rig.lists->FileList()->close();
    rig.StartRecording(rig.Path("new.arvd"));
    rig.commands->OpenDataFile(path);
    ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
    EXPECT_EQ(rig.fakes.messageBox.shown[0].text, "Recording Mode!\n\rPlease stop recording!");
    EXPECT_TRUE(rig.lists->FileList() == nullptr || !rig.lists->FileList()->isVisible());
}

TEST(FileListOpen, GarbageFilesLoadWithoutHarm) {
    RecordingRig rig;
    struct Case {
        const char* what;
        QByteArray bytes;
        int minRows;
        int maxRows;
    };
    // Pseudo-random bytes from a fixed seed, so the binary case is the same on every run; any row
    // count up to the byte count is accepted.
    QByteArray binary(3 * 1024 * 1024, '\0');
    quint32 x = 12345;
    for (char& b : binary) {
        x = x * 1103515245u + 12345u;
        b = static_cast<char>(x >> 24);
    }
    // A tab every 1000 bytes but no line end makes the whole 30 MB one row, whose first cell must
    // still be cut to kShownCellLimit for display.
    QByteArray longLine(30 * 1024 * 1024, 'x');
    for (int i = 1000; i < longLine.size(); i += 1000) longLine[i] = '\t';
    const Case cases[] = {
        {"binary", binary, 0, 3 * 1024 * 1024},
        {"one 30 MB line without line ends", longLine, 1, 1},
        {"utf-8 text", QByteArray("1\t12:00:00\t\xC3\xA9t\xC3\xA9\r\n2\t\xE2\x82\xAC\r\n"), 2, 2},
        {"empty", QByteArray(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case reuses one path and one rig, so each Open overwrites the file and replaces
        // the previous window.
        const QString path = rig.Path("garbage.arvd");
        WriteFile(path, c.bytes);
        rig.AnswerOpen(path);
        rig.Click(ui::Command::OpenFile);
        LoadToEnd(rig);
        ListWindow* window = rig.lists->FileList();
        ASSERT_NE(window, nullptr);
        // Row 0 is the heading row, present even for an empty file, so it is left out of the
        // count.
        const int rows = window->Model().GridRowCount() - 1;
        EXPECT_GE(rows, c.minRows);
        EXPECT_LE(rows, c.maxRows);
        if (rows > 0) {
            const QModelIndex first = window->Model().index(0, 0);
            EXPECT_LE(window->Model().data(first, Qt::DisplayRole).toString().size(),
                      ListModel::kShownCellLimit);
        }
        EXPECT_EQ(window->windowTitle(), "garbage.arvd");
    }
}

// A file of many read chunks, each line a whole record.
QByteArray BigFile(int chunks) {
    // Whole lines are added until the file spans at least the given number of read chunks, so
    // loading takes several steps.
    QByteArray bytes = kHeading;
    const QByteArray line = "1\t14:05:02\t612\t23.4\t12.1\t16.3\t49.5\t74.1\t53.8\t61.3\r\n";
    while (bytes.size() < chunks * FileListLoader::kChunkBytes) bytes += line;
    return bytes;
}

TEST(FileListOpen, ClosingTheWindowMidLoadEndsTheLoad) {
    RecordingRig rig;
    const QString path = rig.Path("big.arvd");
    WriteFile(path, BigFile(4));
    rig.AnswerOpen(path);
    rig.Click(ui::Command::OpenFile);
    // QPointer turns null when the loader is deleted, which the test relies on after closing the
    // window.
    QPointer<FileListLoader> loader = rig.commands->FileListLoading();
    ASSERT_NE(loader, nullptr);
    // One chunk read, the rest still to come.
    ASSERT_TRUE(loader->Step());
    ASSERT_FALSE(loader->Done());
    rig.lists->FileList()->close();
    // Deferred deletes run here, so the window, and the loader with it, are gone before the
    // checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rig.lists->FileList(), nullptr);
    EXPECT_TRUE(loader.isNull());
    // A step left queued for the gone loader would run (and crash) now.
    QCoreApplication::processEvents();
}

TEST(FileListOpen, BigFileReachesTheViewInFewLargeInsertsWithTheCaption) {
    // The view is told of new rows only when the caption shows progress,
    // and only once they at least double the rows it shows: its work per
    // insert grows with its rows, and nothing is redrawn between the steps.
    RecordingRig rig;
    const QString path = rig.Path("big.arvd");
    const QByteArray bytes = BigFile(8);
    WriteFile(path, bytes);
    rig.AnswerOpen(path);
    rig.Click(ui::Command::OpenFile);
    ListWindow* window = rig.lists->FileList();
    ASSERT_NE(window, nullptr);
    struct Insert {
        int shownBefore;
        int added;
        int captionsBefore;
    };
    std::vector<Insert> inserts;
    int captions = 0;
    QObject::connect(window, &QWidget::windowTitleChanged, [&] { ++captions; });
    QObject::connect(&window->Model(), &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) {
                         // first is the number of rows already shown, so each insert records how
                         // many it added on top of them and how many captions came before it.
                         inserts.push_back({first, last - first + 1, captions});
                     });
    LoadToEnd(rig);
    // One LF belongs to the heading line, so the data rows are the LF count minus one.
    const int lines = static_cast<int>(bytes.count('\n')) - 1;
    ASSERT_EQ(window->Model().DataRowCount(), static_cast<std::size_t>(lines));
    EXPECT_EQ(window->windowTitle(), "big.arvd");
    ASSERT_FALSE(inserts.empty());
    int shown = 0;
    for (std::size_t i = 0; i < inserts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(inserts[i].shownBefore, shown);
        shown += inserts[i].added;
        if (i + 1 == inserts.size()) break;  // the end of the file shows the rest
        // Each insert but the last adds at least as many rows as were shown, so shown rows at
        // least double: 100 shown means the next insert brings 100 or more.
        EXPECT_GE(inserts[i].added, inserts[i].shownBefore);
        // A caption change follows each insert before the next one.
        EXPECT_GT(inserts[i + 1].captionsBefore, inserts[i].captionsBefore);
    }
    EXPECT_EQ(shown, lines);
    EXPECT_GT(captions, inserts.back().captionsBefore);
}

TEST(FileListOpen, MissingFileGivesAnEmptyListSilently) {
    RecordingRig rig;
    rig.AnswerOpen(rig.Path("absent.arvd"));
    rig.Click(ui::Command::OpenFile);
    ASSERT_NE(rig.lists->FileList(), nullptr);
    EXPECT_EQ(rig.lists->FileList()->Model().GridRowCount(), 1);
    EXPECT_TRUE(rig.fakes.messageBox.shown.empty());
}

// Another program keeps appending while the list loads, faster than the load
// reads (two chunks for each one read): the load ends at the size the file
// had when it was opened instead of following the writer.
TEST(FileListOpen, AFileThatGrowsWhileItLoadsEndsAtItsSizeWhenOpened) {
    // The chunk is whole lines, so three chunks hold exactly 3 × chunk.size() / line.size() rows
    // when the file is opened.
    RecordingRig rig;
    const QString path = rig.Path("growing.arvd");
    const QByteArray line = "1\t14:05:02\t612\t23.4\t12.1\t16.3\t49.5\t74.1\t53.8\t61.3\r\n";
    QByteArray chunk;
    while (chunk.size() < FileListLoader::kChunkBytes) chunk += line;
    WriteFile(path, chunk + chunk + chunk);
    const int rowsWhenOpened = static_cast<int>(3 * chunk.size() / line.size());

    QFile writer(path);
    ASSERT_TRUE(writer.open(QIODevice::Append));
    // The writer stops somewhere, so that a load that follows it ends too.
    constexpr qint64 kWriterLimit = qint64{64} << 20;
    qint64 written = 0;
    QTimer writing;
    writing.setInterval(0);
    QObject::connect(&writing, &QTimer::timeout, [&] {
        if (written < kWriterLimit) written += writer.write(chunk + chunk);
        writer.flush();
    });
    rig.AnswerOpen(path);
    rig.Click(ui::Command::OpenFile);
    writing.start();
    LoadToEnd(rig);
    writing.stop();
    ASSERT_NE(rig.lists->FileList(), nullptr);
    // A positive count shows the writer really appended during the load, so the row check below
    // means the load stopped at the size it had when opened.
    EXPECT_GT(written, 0);
    EXPECT_EQ(rig.lists->FileList()->Model().GridRowCount() - 1, rowsWhenOpened);
    EXPECT_EQ(rig.lists->FileList()->windowTitle(), "growing.arvd");
}

// Nothing is queued for the open dialog here; it is asked once and no FileList window appears.
TEST(FileListOpen, CancelledOpenDialogShowsNoWindow) {
    RecordingRig rig;
    rig.Click(ui::Command::OpenFile);
    EXPECT_EQ(rig.fakes.fileDialog.openCalls, 1);
    EXPECT_EQ(rig.lists->FileList(), nullptr);
}

}  // namespace
}  // namespace airv::ui
