// The recording controller bound to the real main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>

#include "panel_test_support.h"
#include "recording_test_support.h"
#include "ui/lists/list_window.h"
#include "ui/recording/panel_adapter.h"

namespace airv::ui {
namespace {

struct BoundPanel {
    BoundPanel() : adapter(*rig.panel) {
        controller = std::make_unique<RecordingController>(
            rig.fakes.platform, printer, adapter, adapter, adapter, clock, rig.panel.get());
        controller->Timer2().stop();
        ConnectPanel(*rig.panel, *controller);
    }
    QLabel* Label(const char* name) const {
        return rig.panel->findChild<QLabel*>(QString::fromLatin1(name));
    }
    testing::PanelRig rig;
    testing::FakePrinter printer;
    testing::FakeClock clock;
    PanelAdapter adapter;
    std::unique_ptr<RecordingController> controller;
};

TEST(RecordingOnPanel, SamplesTheValueLabelsAndDrivesTheIndicators) {
    BoundPanel bound;
    const char* names[] = {"LblAir", "UsedC", "UsedDC", "UsedWC",
                           "LblRH",  "UsedF", "UsedDF", "UsedWF"};
    for (int i = 0; i < 8; ++i) {
        QLabel* label = bound.Label(names[i]);
        ASSERT_NE(label, nullptr) << names[i];
        label->setText(QString::number(10 + i));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("panel.arvd");
    bound.rig.fakes.fileDialog.saveAnswers.push_back(FileChoice{path, "panel.arvd"});
    bound.rig.panel->RunCommand("Save");
    ASSERT_TRUE(bound.controller->Recording());
    EXPECT_FALSE(bound.Label("LblRec")->isHidden());
    EXPECT_EQ(bound.Label("LblFileName")->text(), "panel.arvd");
    auto* save = bound.rig.panel->findChild<QAction*>("Save");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->toolTip(), "Stop Recording");

    bound.controller->Tick();
    EXPECT_EQ(bound.Label("LblCount")->text(), "1");
    EXPECT_EQ(bound.Label("LblRec")->text(), "Rec");

    bound.rig.panel->RunCommand("Save");
    EXPECT_FALSE(bound.controller->Recording());
    EXPECT_TRUE(bound.Label("LblRec")->isHidden());
    EXPECT_EQ(bound.Label("LblCount")->text(), "");
    EXPECT_EQ(bound.Label("LblFileName")->text(), "");
    EXPECT_EQ(save->toolTip(), "Save As");
    EXPECT_TRUE(testing::ReadAll(path).endsWith("1\t14:05:02\t10\t11\t12\t13\t14\t15\t16\t17\r\n"));
}

TEST(RecordingOnPanel, NoDataClosesTheRealTimeList) {
    BoundPanel bound;
    bound.rig.panel->RunCommand("List");
    ASSERT_NE(bound.controller->RealTimeList(), nullptr);
    bound.rig.panel->OnNoDataStarted();
    EXPECT_EQ(bound.controller->RealTimeList(), nullptr);
    EXPECT_FALSE(bound.controller->ListOpen());
}

TEST(RecordingOnPanel, PrintingRestartsTheLiveTimer) {
    BoundPanel bound;
    bound.rig.panel->StopLiveTimer();
    bool liveStoppedWhilePrinting = true;
    bound.printer.onLine = [&] {
        if (bound.rig.panel->LiveTimerActive()) liveStoppedWhilePrinting = false;
    };
    ListWindow* data = bound.controller->CreateDataList();
    data->Model().AppendLine("1\t14:05:02");
    data->Button("Print")->trigger();
    EXPECT_TRUE(liveStoppedWhilePrinting);
    EXPECT_EQ(bound.printer.ends, 1);
    EXPECT_TRUE(bound.rig.panel->LiveTimerActive());
    bound.rig.panel->StopLiveTimer();
}

}  // namespace
}  // namespace airv::ui
