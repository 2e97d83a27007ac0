// The systemd unit template and its example configuration: the unit's
// exposure as systemd-analyze rates it offline, and its start command run as
// systemd would run it, on meter-sim.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <iostream>

#include "recorder/recorder_processes.h"

namespace airv::recorder {
namespace {

using airv::testing::FindProgram;
using testing::BinPath;
using testing::SimProcess;

QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The template as installed, with the built program.
QString Unit() {
    QString unit =
        ReadText(QStringLiteral(AIRV_SOURCE_DIR) + "/src/recorder/airvantis-rec@.service.in");
    unit.replace("@AIRV_REC_BIN@", BinPath("airvantis-rec"));
    unit.replace("@AIRV_EXAMPLE_CONF@", "/usr/share/airvantis/airvantis-rec.conf.example");
    return unit;
}

QString Setting(const QString& unit, const QString& name) {
    const QRegularExpression re("^" + name + "=(.*)$", QRegularExpression::MultilineOption);
    return re.match(unit).captured(1);
}

TEST(RecorderService, ExposureRatedOfflineIsAtMostTwo) {
    const QString analyze = FindProgram("systemd-analyze");
    ASSERT_FALSE(analyze.isEmpty()) << "systemd-analyze not found (see scripts/install-deps.sh)";
    QTemporaryDir dir;
    const QString path = dir.filePath("airvantis-rec@.service");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Unit().toUtf8());
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(analyze, {"security", "--offline=true", "--no-pager", path});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString said = QString::fromUtf8(p.readAll());
    const QRegularExpressionMatch m =
        QRegularExpression("Overall exposure level for \\S+: ([0-9.]+)").match(said);
    ASSERT_TRUE(m.hasMatch()) << said.toStdString();
    const double exposure = m.captured(1).toDouble();
    std::cout << "[ figures  ] systemd-analyze security --offline=true: " << exposure << "\n";
    EXPECT_LE(exposure, 2.0) << said.toStdString();
    // Still in the serial ports' group, with their devices allowed.
    const QString unit = Unit();
    EXPECT_EQ(Setting(unit, "SupplementaryGroups"), "dialout");
    EXPECT_TRUE(unit.contains("\nDeviceAllow=char-ttyUSB rw\n"));
    EXPECT_TRUE(unit.contains("\nDeviceAllow=char-ttyACM rw\n"));
    EXPECT_EQ(Setting(unit, "UMask"), "0027");
}

TEST(RecorderService, TheStartCommandRecordsAndServesWhatTheInstanceSays) {
    SimProcess sim;
    ASSERT_TRUE(sim.Ready());
    const QString unit = Unit();
    // systemd's own expansion of the command: %i, "%%" and "$$".
    QString command = Setting(unit, "ExecStart");
    command.replace("%%", "\x01").replace("%i", "COM3").replace('\x01', '%').replace("$$", "$");
    // The example's settings, with this test's own metrics port and a count.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString example =
        ReadText(QStringLiteral(AIRV_SOURCE_DIR) + "/src/recorder/airvantis-rec.conf.example");
    for (const QString& line : example.split('\n')) {
        if (line.startsWith('#') || !line.contains('=')) continue;
        env.insert(line.section('=', 0, 0), line.section('=', 1));
    }
    ASSERT_EQ(env.value("METRICS"), "127.0.0.1:9101") << "the example serves this machine only";
    const quint16 port = airv::testing::FreeLoopbackPort();
    QTemporaryDir state;
    env.insert("PORT", "COM3");
    env.insert("METRICS", QStringLiteral("127.0.0.1:%1").arg(port));
    env.insert("OPTIONS", "--sampling-time 1 --count 4");
    env.insert("STATE_DIRECTORY", state.path());
    env.insert("AIRV_PORTS_DIR", sim.PortsFolder());

    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start("/bin/sh", {"-c", command});
    ASSERT_TRUE(airv::testing::WaitFor(
        [&] {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            return s.waitForConnected(200);
        },
        20000))
        << first.readAll().toStdString();

    // A second instance copied from the same settings finds the port taken:
    // exit code 4, which the unit does not restart on.
    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start("/bin/sh", {"-c", command});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 4) << second.readAll().toStdString();
    EXPECT_TRUE(Setting(unit, "RestartPreventExitStatus").split(' ').contains("4"));
    EXPECT_TRUE(Setting(unit, "RestartPreventExitStatus").split(' ').contains("2"));

    ASSERT_TRUE(
        airv::testing::WaitFor([&] { return first.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAll().toStdString();
    // One file, the first instance's: the second stopped before touching any.
    const QStringList files = QDir(state.path()).entryList({"*"}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
    EXPECT_TRUE(QRegularExpression("^COM3-\\d{8}-\\d{6}\\.arvd$").match(files[0]).hasMatch())
        << files[0].toStdString();
    bool crlf = false;
    EXPECT_EQ(testing::DataFileLines(state.filePath(files[0]), &crlf).size(), 5);
}

}  // namespace
}  // namespace airv::recorder
