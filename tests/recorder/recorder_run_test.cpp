// airvantis-rec as a program: meter-sim on a pty as the meter, the data file
// and standard output checked, bad options, signals, a lost meter and a full
// disk.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

#include "recorder/recorder_processes.h"

namespace airv::recorder {
namespace {

using testing::DataFileLines;
using testing::RecProcess;
using testing::SimProcess;

// The exact heading every data file must start with; its ten tab-separated columns are the ten
// cells ExpectRecords checks, and column 2 (ppm) and column 3 (°C) are the ones later tests read
// by index.
const QString kHeading =
    QString::fromUtf8("No.s\tTime\tppm\t°C\tDew°C\tWet°C\tRH%\t°F\tDew°F\tWet°F");

// Record numbers 1..n in order, ten cells each.
void ExpectRecords(const QStringList& records, const char* what) {
    // Takes the record lines without the heading, so line i must carry record number i + 1; a
    // dropped, repeated or reordered record fails. An ASSERT here only returns from this helper,
    // and the calling test goes on.
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QStringList cells = records[i].split('\t');
        ASSERT_EQ(cells.size(), 10) << what << " line " << i << ": " << records[i].toStdString();
        ASSERT_EQ(cells[0].toLongLong(), i + 1) << what << ": " << records[i].toStdString();
    }
}

// A meter-sim on COM3 and a folder for the data files.
class RecorderOnSim : public ::testing::Test {
  protected:
    // A failed ASSERT in SetUp skips the test body, so no test runs against a sim whose ports
    // folder is not there yet.
    void SetUp() override { ASSERT_TRUE(sim_.Ready()); }
    QString Path(const char* name) const { return dir_.filePath(name); }
    SimProcess sim_;
    QTemporaryDir dir_;
};

TEST_F(RecorderOnSim, CountedSamplesGoToTheFileAndToStandardOutput) {
    const QString path = Path("room.arvd");
    // The recorder is started with the sim's ports folder, which is where the name COM3 is found.
    RecProcess rec(sim_.PortsFolder());
    // With a count of 3 the run ends by itself, so WaitEnd is expected to see a normal end rather
    // than a timeout.
    rec.Start({"--port", "COM3", "--sampling-time", "1", "--count", "3", "--output", path});
    ASSERT_TRUE(rec.WaitEnd(30000)) << rec.Err().toStdString();
    EXPECT_EQ(rec.ExitCode(), 0) << rec.Err().toStdString();

    // DataFileLines reports through crlf whether the lines end in CR LF, and the file is required
    // to use them.
    bool crlf = false;
    const QStringList lines = DataFileLines(path, &crlf);
    EXPECT_TRUE(crlf);
    // The heading plus three records.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], kHeading);
    ExpectRecords(lines.mid(1), "file");
    // Standard output carries the same record lines.
    EXPECT_EQ(rec.OutLines(), lines.mid(1));
    EXPECT_TRUE(rec.Err().contains("3 samples, 3 records written to " + path))
        << rec.Err().toStdString();
    // Every record is a reading: the first one too, though the first tick of
    // the sampling may come before the meter's first frame is decoded.
    for (const QString& line : lines.mid(1))
        EXPECT_NE(line.split('\t').value(2), "----") << line.toStdString();
}

TEST_F(RecorderOnSim, JsonLinesAndCommaSeparatedFile) {
    const QString path = Path("comma.arvd");
    RecProcess rec(sim_.PortsFolder());
    // Short options, a bare "3" for the port, comma decimals and JSON on standard output, with
    // "lab" as the meter name.
    rec.Start({"-p", "3", "-s", "1", "-n", "4", "--decimal", "comma", "--format", "json", "-o",
               path, "--meter", "lab"});
    ASSERT_TRUE(rec.WaitEnd(30000)) << rec.Err().toStdString();
    EXPECT_EQ(rec.ExitCode(), 0) << rec.Err().toStdString();
    const QStringList out = rec.OutLines();
    // JSON changes only standard output: the file still has the heading and four tab-separated
    // records.
    ASSERT_EQ(out.size(), 4);
    bool crlf = false;
    const QStringList lines = DataFileLines(path, &crlf);
    ASSERT_EQ(lines.size(), 5);
    for (int i = 0; i < 4; ++i) {
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(out[i].toUtf8(), &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << out[i].toStdString();
        EXPECT_EQ(o["meter"].toString(), "lab");
        // Sample and record numbers agree here because every sample was written.
        EXPECT_EQ(o["sample"].toInteger(), i + 1);
        EXPECT_EQ(o["record"].toInteger(), i + 1);
        const QStringList cells = lines[i + 1].split('\t');
        // The JSON stamp must be the same text as the file's Time column.
        EXPECT_EQ(o["stamp"].toString(), cells[1]);
        // The file keeps the comma; the JSON carries the number.
        if (cells[3] != "----") {
            EXPECT_TRUE(cells[3].contains(',')) << cells[3].toStdString();
            // The copy is needed because replace changes the string in place and cells is const;
            // e.g. "21,5" becomes "21.5" and then 21.5.
            EXPECT_DOUBLE_EQ(o["temperature_c"].toDouble(),
                             QString(cells[3]).replace(',', '.').toDouble());
        } else {
            EXPECT_TRUE(o["temperature_c"].isNull());
        }
    }
}

TEST_F(RecorderOnSim, QuietPrintsNoSamplesButStillTheSummary) {
    const QString path = Path("quiet.arvd");
    RecProcess rec(sim_.PortsFolder());
    rec.Start({"-p", "COM3", "-s", "1", "-n", "2", "-q", "-o", path});
    ASSERT_TRUE(rec.WaitEnd(30000)) << rec.Err().toStdString();
    EXPECT_EQ(rec.ExitCode(), 0);
    EXPECT_TRUE(rec.OutLines().isEmpty());
    EXPECT_TRUE(rec.Err().contains("2 samples, 2 records written to " + path))
        << rec.Err().toStdString();
}

TEST_F(RecorderOnSim, DurationEndsTheRun) {
    const QString path = Path("timed.arvd");
    RecProcess rec(sim_.PortsFolder());
    rec.Start({"-p", "COM3", "-s", "1", "--duration", "4s", "-o", path});
    ASSERT_TRUE(rec.WaitEnd(30000)) << rec.Err().toStdString();
    EXPECT_EQ(rec.ExitCode(), 0);
    bool crlf = false;
    const QStringList lines = DataFileLines(path, &crlf);
    // One sample per 960 ms tick from the first reading (which the sim sends
    // within its first half second): three to five in four seconds.
    EXPECT_GE(lines.size() - 1, 3);
    EXPECT_LE(lines.size() - 1, 6);
    // However many samples the duration allowed, standard output has the same record lines as the
    // file.
    EXPECT_EQ(rec.OutLines(), lines.mid(1));
}

TEST(RecorderRun, BadOptionsSayWhatIsWrongAndTouchNoFile) {
    struct Case {
        QStringList args;
        const char* message;
    };
    // Each message is a substring looked for in standard error, not the whole text.
    const Case cases[] = {
        {{"--sampling-time", "0"}, "bad sampling time"},
        {{"--sampling-time", "86401"}, "bad sampling time"},
        {{"--port", "COM0"}, "bad port"},
        {{"--nonsense"}, "Unknown option"},
        {{"--format", "xml"}, "bad format"},
        {{"--influx", "http://127.0.0.1:1"}, "go together"},
        {{"--mqtt", "h", "--mqtt-topic", "a/+"}, "wildcard"},
        {{"--duration", "soon"}, "bad duration"},
        {{"--meter", QString::fromUtf8("lab\x01one")}, "control character"},
        {{"--meter", QString::fromUtf8("lab\none")}, "control character"},
        {{"--mqtt", "recorder:Pa55word@broker"}, "no user or password in it"},
        {{"--influx", "http://admin:Pa55word@h:8086", "--influx-db", "a"},
         "no user or password in it"},
        {{"--mqtt", "h", "--mqtt-user", "u", "--mqtt-password-file", "/nonexistent/pw"},
         "cannot read /nonexistent/pw"},
        {{"--mqtt-user", "u"}, "needs --mqtt"},
        {{"--mqtt", "h", "--mqtt-discovery", "maybe"}, "bad --mqtt-discovery"},
        {{"--prometheus-listen", "127.0.0.1:9", "--prometheus-web-config", "/nonexistent/w.yml"},
         "bad --prometheus-web-config"},
    };
    QTemporaryDir dir;
    const QString existing = dir.filePath("existing.arvd");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Known bytes, compared after every case to show that a refused run left an existing file
        // alone.
        f.write("keep me\r\n");
    }
    for (const auto& c : cases) {
        // Each bad option is tried against an existing output and a new one; the option's own
        // message must appear in both, even when the output also already exists.
        for (const QString& target : {existing, dir.filePath("new.arvd")}) {
            RecProcess rec;
            rec.Start(QStringList{"-o", target} + c.args);
            ASSERT_TRUE(rec.WaitEnd(10000));
            EXPECT_EQ(rec.ExitCode(), 2) << c.args.join(' ').toStdString();
            EXPECT_TRUE(rec.Err().contains(c.message)) << rec.Err().toStdString();
            // A password on the command line is not repeated in a message.
            EXPECT_FALSE(rec.Err().contains("Pa55word")) << rec.Err().toStdString();
            EXPECT_TRUE(rec.Err().contains("Try 'airvantis-rec --help'"))
                << rec.Err().toStdString();
            EXPECT_TRUE(rec.OutLines().isEmpty());
        }
        // Checked after both runs, so neither of them may have created the new file.
        EXPECT_FALSE(QFile::exists(dir.filePath("new.arvd"))) << c.args.join(' ').toStdString();
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "keep me\r\n") << c.args.join(' ').toStdString();
    }
}

TEST(RecorderRun, HelpAndVersion) {
    RecProcess help;
    help.Start({"--help"});
    ASSERT_TRUE(help.WaitEnd(10000));
    EXPECT_EQ(help.ExitCode(), 0);
    const QString text = help.OutLines().join('\n');
    // Each option and the exit-code section must be named somewhere in the help text on standard
    // output.
    for (const char* part : {"--port", "--sampling-time", "--output", "--decimal", "--duration",
                             "--count", "--format", "--quiet", "--verbose", "--prometheus-listen",
                             "--influx", "--influx-db", "--mqtt", "--mqtt-topic", "Exit codes"})
        EXPECT_TRUE(text.contains(part)) << part;
    RecProcess version;
    version.Start({"--version"});
    ASSERT_TRUE(version.WaitEnd(10000));
    EXPECT_EQ(version.ExitCode(), 0);
    // value(0) gives an empty string when nothing was printed, so a silent program fails this
    // check instead of indexing past the end.
    EXPECT_TRUE(version.OutLines().value(0).startsWith("airvantis-rec "))
        << version.OutLines().join('\n').toStdString();
}

TEST(RecorderRun, NoMeterMeansExitThreeAndNoFile) {
    QTemporaryDir dir;
    // An empty ports folder, so COM7 cannot be found at all.
    QTemporaryDir emptyPorts;
    // No COM7 anywhere, and a meter that is there but silent.
    {
        RecProcess rec(emptyPorts.path());
        rec.Start({"-p", "COM7", "-o", dir.filePath("a.arvd")});
        ASSERT_TRUE(rec.WaitEnd(10000));
        EXPECT_EQ(rec.ExitCode(), 3);
        EXPECT_TRUE(rec.Err().contains("No device available !")) << rec.Err().toStdString();
    }
    {
        SimProcess sim;
        ASSERT_TRUE(sim.Ready());
        // The sim keeps its port but sends nothing, the second way of having no meter.
        sim.Command("silence 30");
        RecProcess rec(sim.PortsFolder());
        rec.Start({"-p", "COM3", "-o", dir.filePath("a.arvd")});
        ASSERT_TRUE(rec.WaitEnd(20000));
        EXPECT_EQ(rec.ExitCode(), 3);
        EXPECT_TRUE(rec.Err().contains("No device available !")) << rec.Err().toStdString();
    }
    // Neither run created the file, so the output is not opened before a meter has answered.
    EXPECT_FALSE(QFile::exists(dir.filePath("a.arvd")));
}

TEST(RecorderRun, BusyMetricsPortMeansExitFour) {
    QTcpServer holder;
    // Port 0 lets the system pick a free loopback port; holding it open makes the recorder's own
    // listen on it fail.
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    QTemporaryDir dir;
    RecProcess rec;
    rec.Start({"-o", dir.filePath("a.arvd"), "--prometheus-listen",
               QStringLiteral("127.0.0.1:%1").arg(holder.serverPort())});
    ASSERT_TRUE(rec.WaitEnd(10000));
    EXPECT_EQ(rec.ExitCode(), 4);
    EXPECT_TRUE(rec.Err().contains("metrics endpoint")) << rec.Err().toStdString();
    // The endpoint failure ends the run before any data file is made.
    EXPECT_FALSE(QFile::exists(dir.filePath("a.arvd")));
}

TEST(RecorderSignals, SigintAndSigtermCloseTheFileAndSayWhatWasWritten) {
    // Each signal gets its own sim and folder, so the second run cannot see the first run's file.
    for (int sig : {SIGTERM, SIGINT}) {
        SimProcess sim;
        ASSERT_TRUE(sim.Ready());
        QTemporaryDir dir;
        const QString path = dir.filePath("sig.arvd");
        RecProcess rec(sim.PortsFolder());
        rec.Start({"-p", "COM3", "-s", "1", "-o", path});
        // Waiting for two record lines makes sure there is something to close before the signal is
        // sent.
        ASSERT_TRUE(rec.WaitOutLines(2, 20000)) << rec.Err().toStdString();
        rec.Signal(sig);
        ASSERT_TRUE(rec.WaitEnd(10000));
        // A normal exit with code 0 shows the signal was caught and the run ended as a finished
        // one, not killed.
        EXPECT_EQ(rec.ExitStatus(), QProcess::NormalExit);
        EXPECT_EQ(rec.ExitCode(), 0) << sig;
        bool crlf = false;
        const QStringList lines = DataFileLines(path, &crlf);
        EXPECT_TRUE(crlf);
        ASSERT_GE(lines.size(), 3);
        ExpectRecords(lines.mid(1), "file");
        EXPECT_EQ(rec.OutLines(), lines.mid(1));
        // The summary's count must equal the number of records left in the file.
        EXPECT_TRUE(rec.Err().contains(
            QStringLiteral("%1 records written to %2").arg(lines.size() - 1).arg(path)))
            << rec.Err().toStdString();
    }
}

TEST_F(RecorderOnSim, UnplugAndReplugResumeByThemselves) {
    const QString path = Path("plug.arvd");
    RecProcess rec(sim_.PortsFolder());
    rec.Start({"-p", "COM3", "-s", "1", "-o", path, "-v"});
    // Three records are on standard output before the meter goes away.
    ASSERT_TRUE(rec.WaitOutLines(3, 20000)) << rec.Err().toStdString();
    sim_.Command("unplug");
    // Sampling keeps producing lines while the meter is unplugged.
    ASSERT_TRUE(rec.WaitOutLines(6, 20000));
    sim_.Command("replug");
    // Only lines printed after this point can show that readings came back.
    const qsizetype replugged = rec.OutLines().size();
    // Readings come back: a sample with a CO2 number after the replug.
    ASSERT_TRUE(airv::testing::WaitFor(
        [&] {
            const QStringList out = rec.OutLines();
            for (qsizetype i = replugged; i < out.size(); ++i)
                if (out[i].split('\t').value(2).toInt() > 0) return true;
            return false;
        },
        30000))
        << rec.Err().toStdString();
    rec.Signal(SIGTERM);
    ASSERT_TRUE(rec.WaitEnd(10000));
    EXPECT_EQ(rec.ExitCode(), 0);
    // The loss of the port was reported on standard error.
    EXPECT_TRUE(rec.Err().contains("port lost")) << rec.Err().toStdString();
    bool crlf = false;
    const QStringList lines = DataFileLines(path, &crlf);
    // Record numbers stay consecutive across the unplug and replug.
    ExpectRecords(lines.mid(1), "file");
    EXPECT_EQ(rec.OutLines(), lines.mid(1));
}

TEST(RecorderRun, AnOutputThatCannotBeRecordedToIsRefusedBeforeTheMeterIsOpened) {
    // No meter on COM9: had the port been opened first, the exit code would be 3.
    QTemporaryDir dir;
    const QString existing = dir.filePath("earlier.arvd");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an earlier recording\r\n");
    }
    struct Case {
        QString output;
        const char* message;
    };
    // Four ways an output cannot be used: it exists, it is a device, its folder is missing, or it
    // is a folder itself.
    const Case cases[] = {
        {existing, "the output file exists"},
        {"/dev/full", "not a regular file"},
        {dir.filePath("no/such/folder/a.arvd"), "does not exist"},
        {dir.path(), "is a folder"},
    };
    for (const Case& c : cases) {
        RecProcess rec;
        rec.Start({"-p", "COM9", "-o", c.output});
        ASSERT_TRUE(rec.WaitEnd(10000));
        EXPECT_EQ(rec.ExitCode(), 2) << c.output.toStdString() << ": " << rec.Err().toStdString();
        EXPECT_TRUE(rec.Err().contains(c.message)) << rec.Err().toStdString();
    }
    // The refusal of an existing output left its bytes untouched.
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "an earlier recording\r\n");
    RecProcess help;
    help.Start({"--help"});
    ASSERT_TRUE(help.WaitEnd(10000));
    // The refusal messages point at --force, so the help must name it.
    EXPECT_TRUE(help.OutLines().join('\n').contains("--force")) << "--help names --force";
}

TEST_F(RecorderOnSim, ForceOverwritesAnEarlierRecording) {
    const QString path = Path("again.arvd");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an earlier recording\r\n");
    }
    RecProcess rec(sim_.PortsFolder());
    rec.Start({"-p", "COM3", "-s", "1", "-n", "2", "-q", "-o", path, "--force"});
    ASSERT_TRUE(rec.WaitEnd(30000)) << rec.Err().toStdString();
    EXPECT_EQ(rec.ExitCode(), 0) << rec.Err().toStdString();
    bool crlf = false;
    const QStringList lines = DataFileLines(path, &crlf);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], kHeading);
}

TEST_F(RecorderOnSim, AFileThatCannotBeWrittenIsReportedWithExitOne) {
    {
        // Full after a few records: a file size limit of 1 KiB (2 blocks of 512).
        const QString path = Path("full.arvd");
        RecProcess rec(sim_.PortsFolder());
        rec.Start({"-p", "COM3", "-s", "1", "-o", path}, "ulimit -f 2");
        ASSERT_TRUE(rec.WaitEnd(60000)) << rec.Err().toStdString();
        // Going past a file size limit raises SIGXFSZ, whose default action ends the process; a
        // normal exit means the recorder got a failed write instead, which the system reports as
        // EFBIG.
        EXPECT_EQ(rec.ExitStatus(), QProcess::NormalExit);
        EXPECT_EQ(rec.ExitCode(), 1) << rec.Err().toStdString();
        bool crlf = false;
        const QStringList lines = DataFileLines(path, &crlf);
        // No piece of the record that did not fit is left at the end.
        EXPECT_TRUE(crlf);
        // At least the heading and one whole record fit under the limit.
        ASSERT_GE(lines.size(), 2);
        const qsizetype kept = lines.size() - 1;
        ExpectRecords(lines.mid(1), "file");
        // Every record it counted is in the file, and it says how many.
        EXPECT_EQ(rec.OutLines(), lines.mid(1));
        EXPECT_TRUE(rec.Err().contains(QStringLiteral("%1 records written").arg(kept)))
            << rec.Err().toStdString();
        // With the system's reason.
        EXPECT_TRUE(rec.Err().contains("The system said: File too large"))
            << rec.Err().toStdString();
    }
}

}  // namespace
}  // namespace airv::recorder
