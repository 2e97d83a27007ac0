// The main commands bound to the real main window and its session.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>

#include "panel_test_support.h"
#include "recording_test_support.h"
#include "ui/lists/list_window.h"

namespace airv::ui {
namespace {

// The workspace before the first frame: the commands, the recorder and the
// list windows on the real main window.
struct BoundPanel {
    // Labels are found by object name anywhere under the panel; an unknown name gives null.
    QLabel* Label(const char* name) const {
        return rig.panel->findChild<QLabel*>(QString::fromLatin1(name));
    }
    // Declared first because members initialise in declaration order, so rig exists before the
    // references and pointers below are taken from it.
    testing::PanelRig rig;
    testing::FakePrinter& printer = rig.printer;
    session::Recorder* recorder = rig.recorder;
    ListWindows* lists = rig.lists;
    MainCommands* commands = rig.commands;
};

TEST(RecordingOnPanel, RecordsWhatTheValueLabelsShowAndDrivesTheIndicators) {
    struct Case {
        unsigned numberFormat;
        const char* record;
    };
    // 1234 ppm, 45.6 %, -0.5 °C.
    const Case cases[] = {
        {0, "1\t14:05:02\t1234\t-0.5\t-10.8\t-3.4\t45.6\t31.1\t12.5\t25.8\r\n"},
        {1, "1\t14:05:02\t1234\t-0,5\t-10,8\t-3,4\t45,6\t31,1\t12,5\t25,8\r\n"},
    };
    // Each number format gets a fresh panel. Format 1 puts commas both in the file and on the
    // labels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numberFormat);
        BoundPanel bound;
        bound.rig.session->SetNumberFormat(c.numberFormat);
        bound.rig.Frame(testing::Raw(0x00, 1234, 456, 0x8005));
        QTemporaryDir dir;
        const QString path = dir.filePath("panel.arvd");
        // The queued answer is taken by the save dialog that Record opens.
        bound.rig.fakes.fileDialog.saveAnswers.push_back(FileChoice{path, "panel.arvd"});
        // Record toggles: this run starts recording, and the second one stops it.
        bound.rig.panel->RunCommand(ui::Command::Record);
        ASSERT_TRUE(bound.recorder->Recording());
        EXPECT_FALSE(bound.Label("LblRec")->isHidden());
        EXPECT_EQ(bound.Label("LblFileName")->text(), "panel.arvd");
        auto* save = bound.rig.panel->findChild<QAction*>("Save");
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->toolTip(), "Stop Recording");

        // One tick writes one record, so the count label reads 1.
        bound.recorder->Tick();
        EXPECT_EQ(bound.Label("LblCount")->text(), "1");
        EXPECT_EQ(bound.Label("LblRec")->text(), "Rec");

        bound.rig.panel->RunCommand(ui::Command::Record);
        EXPECT_FALSE(bound.recorder->Recording());
        EXPECT_TRUE(bound.Label("LblRec")->isHidden());
        EXPECT_EQ(bound.Label("LblCount")->text(), "");
        EXPECT_EQ(bound.Label("LblFileName")->text(), "");
        EXPECT_EQ(save->toolTip(), "Save As");

        // The record holds what the labels show, in the order of the file.
        const QByteArray record = testing::ReadAll(path).split('\n').value(1) + '\n';
        EXPECT_EQ(record, QByteArray(c.record));
        // trimmed removes the \r\n, so the last cell has no line ending.
        const QList<QByteArray> cells = record.trimmed().split('\t');
        const auto expectShown = [&](const char* label, int cell) {
            EXPECT_EQ(bound.Label(label)->text().toUtf8(), cells[cell]) << label;
        };
        expectShown("LblAir", 2);
        expectShown("LblTemperature", 3);
        expectShown("LblDew", 4);
        expectShown("LblWet", 5);
        expectShown("LblRH", 6);
        // The same labels now show °F, whose values sit in cells 7 to 9.
        bound.rig.panel->RunCommand(ui::Command::SwitchUnit);  // both units are recorded
        expectShown("LblTemperature", 7);
        expectShown("LblDew", 8);
        expectShown("LblWet", 9);
    }
}

TEST(RecordingOnPanel, NoDataClosesTheRealTimeList) {
    BoundPanel bound;
    bound.rig.panel->RunCommand(ui::Command::RealTimeList);
    ASSERT_NE(bound.lists->RealTimeList(), nullptr);
    // OnNoComStarted closes the real-time list, clearing both the pointer and the open flag.
    bound.rig.session->OnNoComStarted();
    EXPECT_EQ(bound.lists->RealTimeList(), nullptr);
    EXPECT_FALSE(bound.lists->RealTimeListOpen());
}

TEST(RecordingOnPanel, PrintingRestartsTheLiveCycle) {
    BoundPanel bound;
    // Stopped beforehand, so running at the end shows that printing starts the live cycle even
    // when it was off.
    bound.rig.session->StopLiveCycle();
    bool liveStoppedWhilePrinting = true;
    bound.printer.onLine = [&] {
        if (bound.rig.session->LiveCycleActive()) liveStoppedWhilePrinting = false;
    };
    ListWindow* data = bound.lists->OpenDataList();
    data->Model().AppendLine("1\t14:05:02");
    data->Button("Print")->trigger();
    ASSERT_TRUE(testing::WaitForJob(bound.commands->GridJob()));
    EXPECT_TRUE(liveStoppedWhilePrinting);
    EXPECT_EQ(bound.printer.ends, 1);
    EXPECT_TRUE(bound.rig.session->LiveCycleActive());
    bound.rig.session->StopLiveCycle();
}

}  // namespace
}  // namespace airv::ui
