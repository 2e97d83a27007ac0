// Printing a list grid through the printer seam.
#include <gtest/gtest.h>

#include "recording_test_support.h"
#include "ui/lists/list_window.h"

namespace airv::ui {
namespace {

using testing::RecordingRig;

TEST(PrintGrid, HeadingRuleAndRowsInTheirColumnsWithTimersStopped) {
    RecordingRig rig;
    ListWindow* list = rig.lists->OpenDataList();
    list->Model().AppendLine("1\t14:05:02\t612\t23.4\t12.1\t16.3\t49.5\t74.1\t53.8\t61.3");
    list->Model().AppendLine("2\t14:05:04\tOL\t----");
    list->setWindowTitle("Data List");

    bool timersStoppedOnEveryLine = true;
    rig.printer.onLine = [&] {
        if (rig.session->LiveCycleActive() || rig.recorder->Timer2().isActive()) {
            timersStoppedOnEveryLine = false;
        }
    };
    list->Button("Print")->trigger();
    ASSERT_TRUE(testing::WaitForJob(rig.controller->GridJob()));

    const std::vector<std::string> expected = {
        "",
        "",
        "",
        "",
        "",
        "",
        "                       No.s      Time    ppm     \u00B0C  Dew\u00B0C  Wet\u00B0C"
        "    RH%     \u00B0F  Dew\u00B0F  Wet\u00B0F",
        "                    ---------------------------------------------------------------"
        "----------",
        "                          1  14:05:02    612   23.4   12.1   16.3   49.5   74.1"
        "   53.8   61.3",
        "                          2  14:05:04     OL   ----                              "
        "            ",
    };
    EXPECT_EQ(rig.printer.lines, expected);
    EXPECT_EQ(rig.printer.ends, 1);
    EXPECT_EQ(rig.printer.aborts, 0);
    EXPECT_TRUE(timersStoppedOnEveryLine);
    EXPECT_TRUE(rig.session->LiveCycleActive());
    EXPECT_TRUE(rig.recorder->Timer2().isActive());
    EXPECT_EQ(list->windowTitle(), "Data List");
}

TEST(PrintGrid, StopsAtATooLongCellOrAMissingPrinterAndRestartsTheTimers) {
    struct Case {
        const char* what;
        bool printerReady;
        std::size_t linesPrinted;
        int aborts;
    };
    const Case cases[] = {
        {"cell of 8 characters in a 7-character column", true, 6 + 2 + 1, 1},
        {"no printer", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingRig rig;
        rig.controller->Command(QStringLiteral("List"));
        ListWindow* list = rig.lists->RealTimeList();
        list->Model().AppendLine("1\t14:05:02\t612");
        list->Model().AppendLine("2\t14:05:04\t12345678");
        list->Model().AppendLine("3\t14:05:06\t612");
        rig.printer.beginOk = c.printerReady;
        rig.recorder->StopSampling();
        rig.session->StopLiveCycle();

        list->Button("Print")->trigger();
        if (c.printerReady) ASSERT_TRUE(testing::WaitForJob(rig.controller->GridJob()));
        EXPECT_EQ(rig.printer.lines.size(), c.linesPrinted);
        EXPECT_EQ(rig.printer.ends, 0);
        EXPECT_EQ(rig.printer.aborts, c.aborts);
        // Both timers run afterwards, whether or not they ran before.
        EXPECT_TRUE(rig.session->LiveCycleActive());
        EXPECT_TRUE(rig.recorder->Timer2().isActive());
        EXPECT_EQ(list->windowTitle(), "Real Time List");
    }
}

}  // namespace
}  // namespace airv::ui
