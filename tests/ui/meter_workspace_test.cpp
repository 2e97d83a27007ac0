// The meter workspace: one owner of everything of one meter. Its parts exist
// once per meter and two meters keep theirs apart; it tears them down in
// order, the recording's data file closed while the session still exists; the
// separator and the display unit have one holder; the diagnostics act where
// they are handed.
#include <QPointer>
#include <QSignalSpy>
#include <QToolBar>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recording_test_support.h"
#include "support/environment_guard.h"
#include "ui/alarm/alarm_dialog.h"
#include "ui/common/diagnostics.h"
#include "ui/graphs/real_time_graph.h"
#include "ui/help/pic_manual.h"
#include "ui/lists/list_window.h"
#include "ui/logger/memory_window.h"

namespace airv::ui {
namespace {

using testing::RecordingRig;
using testing::WorkspaceOptions;
using testing::WorkspaceRig;

TEST(MeterWorkspace, EachMeterHasItsOwnPartsAndTwoMetersKeepThemApart) {
    RecordingRig first;
    RecordingRig second;
    // The parts of one meter hang on its own session and main window.
    for (WorkspaceRig* rig :
         {static_cast<WorkspaceRig*>(&first), static_cast<WorkspaceRig*>(&second)}) {
        EXPECT_EQ(&rig->panel->Session(), rig->session);
        EXPECT_EQ(rig->panel->findChildren<PicManual*>().size(), 1);
        EXPECT_EQ(rig->panel->findChildren<QToolBar*>().size(), 1);
    }
    EXPECT_NE(first.session, second.session);
    EXPECT_NE(first.recorder, second.recorder);
    EXPECT_NE(first.lists, second.lists);

    // What one meter's user does stays with that meter.
    first.Click(Command::RealTimeList);
    first.StartRecording(first.Path("first.arvd"));
    first.Click(Command::SwitchUnit);
    first.session->SetNumberFormat(1);
    first.Tick(1);
    EXPECT_NE(first.lists->RealTimeList(), nullptr);
    EXPECT_TRUE(first.recorder->Recording());
    EXPECT_EQ(first.Text("LblCount"), "1");
    EXPECT_EQ(second.lists->RealTimeList(), nullptr);
    EXPECT_FALSE(second.recorder->Recording());
    EXPECT_EQ(second.Text("LblCount"), "");
    EXPECT_TRUE(second.session->Celsius());
    EXPECT_EQ(second.session->NumberFormat(), 0u);

    // A frame of one meter reaches only its own window.
    first.Frame(testing::Raw(0x00, 1500, 500, 0x00FA));
    EXPECT_EQ(first.Text("LblAir"), "1500");
    EXPECT_NE(second.Text("LblAir"), "1500");
}

TEST(MeterWorkspace, TearsDownInOrderWithTheRecordingClosedBeforeTheSession) {
    auto rig = std::make_unique<RecordingRig>();
    const QString path = rig->Path("closing.arvd");
    rig->SetSamplingTime(QStringLiteral("1"));
    rig->StartRecording(path);
    rig->Tick(2);
    rig->Click(Command::RealTimeList);
    rig->Click(Command::RealTimeGraph);
    rig->Click(Command::Alarm);
    QPointer<ListWindow> list = rig->lists->RealTimeList();
    QPointer<RealTimeGraph> graph = rig->graphs->RealTime();
    QPointer<AlarmDialog> alarm = rig->panel->AlarmWindow();
    ASSERT_TRUE(list && graph && alarm);

    std::vector<std::string> gone;
    auto watch = [&gone](QObject* part, const char* name) {
        QObject::connect(part, &QObject::destroyed, [&gone, name] { gone.push_back(name); });
    };
    watch(rig->logger, "logger");
    watch(rig->graphs, "graphs");
    watch(rig->commands, "commands");
    watch(rig->lists, "lists");
    watch(rig->recorder, "recorder");
    watch(rig->panel, "main window");
    watch(rig->session, "session");
    // The data file is closed while the session it samples still exists.
    bool sessionAliveWhenRecorderWent = false;
    QObject::connect(rig->recorder, &QObject::destroyed, [&] {
        sessionAliveWhenRecorderWent = std::find(gone.begin(), gone.end(), "session") == gone.end();
    });

    rig->workspace.reset();
    EXPECT_EQ(gone, (std::vector<std::string>{"logger", "graphs", "commands", "lists", "recorder",
                                              "main window", "session"}));
    EXPECT_TRUE(sessionAliveWhenRecorderWent);
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(graph.isNull());
    EXPECT_TRUE(alarm.isNull());
    // Every record written reached the file, whole.
    const QByteArray bytes = testing::ReadAll(path);
    EXPECT_EQ(bytes.count("\r\n"), 3) << bytes.toStdString();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

// The separator and the unit live in the session; every part reads them there.
TEST(MeterWorkspace, SeparatorAndUnitHaveOneHolderThatEveryPartReads) {
    RecordingRig rig;
    rig.session->SetNumberFormat(1);
    rig.Frame(testing::Raw(0x00, 612, 495, 234));
    EXPECT_EQ(rig.Text("LblRH"), "49,5");
    EXPECT_EQ(rig.panel->NumberFormat(), 1u);
    rig.Click(Command::RealTimeList);
    rig.SetSamplingTime(QStringLiteral("1"));
    rig.Tick(1);
    ASSERT_NE(rig.lists->RealTimeList(), nullptr);
    const std::string_view row = rig.lists->RealTimeList()->Model().Line(0);
    EXPECT_NE(row.find("49,5"), std::string_view::npos) << row;

    QSignalSpy unit(rig.session, &session::MeterSession::unitChanged);
    rig.Click(Command::SwitchUnit);
    EXPECT_FALSE(rig.session->Celsius());
    EXPECT_FALSE(rig.panel->ShowCelsius());
    EXPECT_TRUE(rig.Visible("ImaF"));
    ASSERT_EQ(unit.size(), 1);
    EXPECT_FALSE(unit[0][0].toBool());
}

TEST(MeterWorkspace, StartedStartsSamplingAndActsOnTheDiagnosticsItWasHanded) {
    {
        WorkspaceRig rig;
        rig.workspace->Started();
        EXPECT_TRUE(rig.recorder->Timer2().isActive());
        EXPECT_EQ(rig.graphs->RealTime(), nullptr);
    }
    QTemporaryDir folder;
    const QString dataFile = folder.filePath(QStringLiteral("named.arvd"));
    {
        QFile file(dataFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    WorkspaceOptions options;
    options.diagnostics.openGraph = true;
    options.dataFile = dataFile;
    WorkspaceRig rig(options);
    EXPECT_EQ(rig.graphs->RealTime(), nullptr);
    EXPECT_EQ(rig.lists->FileList(), nullptr);
    rig.workspace->Started();
    EXPECT_NE(rig.graphs->RealTime(), nullptr);
    ASSERT_NE(rig.lists->FileList(), nullptr);
    EXPECT_EQ(rig.fakes.fileDialog.openCalls, 0);
    rig.recorder->StopSampling();
}

// The environment is read once, into one struct; values outside their range
// are no switch at all.
TEST(Diagnostics, ReadOnceFromTheEnvironment) {
    const char* names[] = {"AIRV_TRACE",      "AIRV_AUTO_PORT",    "AIRV_AUTO_LIST",
                           "AIRV_OPEN_GRAPH", "AIRV_SETTINGS_DIR", "AIRV_PORTS_DIR"};
    std::deque<airv::testing::EnvironmentGuard> guards;
    for (const char* name : names) guards.emplace_back(name).Unset();
    const Diagnostics none = Diagnostics::FromEnvironment();
    EXPECT_FALSE(none.trace);
    EXPECT_FALSE(none.autoPort.has_value());
    EXPECT_FALSE(none.autoListSet.has_value());
    EXPECT_FALSE(none.openGraph);
    EXPECT_TRUE(none.settingsFolder.isEmpty());
    EXPECT_FALSE(none.portsFolder.isEmpty());  // the usual folder

    qputenv("AIRV_TRACE", "1");
    qputenv("AIRV_AUTO_PORT", "16");
    qputenv("AIRV_AUTO_LIST", "3");
    qputenv("AIRV_OPEN_GRAPH", "");
    qputenv("AIRV_SETTINGS_DIR", "/tmp/settings-here");
    qputenv("AIRV_PORTS_DIR", "/tmp/ports-here");
    const Diagnostics all = Diagnostics::FromEnvironment();
    EXPECT_TRUE(all.trace);
    EXPECT_EQ(all.autoPort, 16);
    EXPECT_EQ(all.autoListSet, 3);
    EXPECT_TRUE(all.openGraph);
    EXPECT_EQ(all.settingsFolder, "/tmp/settings-here");
    EXPECT_EQ(all.portsFolder, "/tmp/ports-here");

    const struct {
        const char* port;
        const char* list;
        const char* trace;
    } outside[] = {{"17", "0", "2"}, {"0", "-1", "yes"}, {"x", "x", ""}};
    for (const auto& c : outside) {
        qputenv("AIRV_AUTO_PORT", c.port);
        qputenv("AIRV_AUTO_LIST", c.list);
        qputenv("AIRV_TRACE", c.trace);
        const Diagnostics d = Diagnostics::FromEnvironment();
        EXPECT_FALSE(d.autoPort.has_value()) << c.port;
        EXPECT_FALSE(d.autoListSet.has_value()) << c.list;
        EXPECT_FALSE(d.trace) << c.trace;
    }
}

}  // namespace
}  // namespace airv::ui
