// Printing a list grid through the printer seam.
#include <gtest/gtest.h>

#include "recording_test_support.h"
#include "ui/lists/list_window.h"

namespace airv::ui {
namespace {

using testing::RecordingRig;

// Worked widths: a 20-space margin, then No.s in 7 characters, Time in 10 and each of the eight
// value columns in 7. Heading and rows are therefore 93 characters long, and the rule has 73
// dashes.
TEST(PrintGrid, HeadingRuleAndRowsInTheirColumnsWithTimersStopped) {
    RecordingRig rig;
    ListWindow* list = rig.lists->OpenDataList();
    // This row fills all ten columns. The next row has four cells, so its last six columns print
    // as spaces and the line keeps the full width.
    list->Model().AppendLine("1\t14:05:02\t612\t23.4\t12.1\t16.3\t49.5\t74.1\t53.8\t61.3");
    list->Model().AppendLine("2\t14:05:04\tOL\t----");
    list->setWindowTitle("Data List");

    bool timersStoppedOnEveryLine = true;
    // onLine runs as each line is printed, so a single line printed while the live cycle or Timer2
    // runs turns the flag false for good.
    rig.printer.onLine = [&] {
        if (rig.session->LiveCycleActive() || rig.recorder->Timer2().isActive()) {
            timersStoppedOnEveryLine = false;
        }
    };
    list->Button("Print")->trigger();
    // The grid prints as a job; the assertions below run only once WaitForJob reports it done.
    ASSERT_TRUE(testing::WaitForJob(rig.commands->GridJob()));

    // Six empty lines come before the heading, then the rule, then one line per row in the model's
    // order.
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
    // Both timers were stopped on every line and run again here, so the printout restarts them
    // once it ends.
    EXPECT_TRUE(rig.session->LiveCycleActive());
    EXPECT_TRUE(rig.recorder->Timer2().isActive());
    EXPECT_EQ(list->windowTitle(), "Data List");
}

// A ppm cell of 8 characters does not fit the 7-character column: the
// column is widened for the whole printout, so the cell prints whole and
// the rows stay aligned.
TEST(PrintGrid, LongCellWidensItsColumnAndEveryRowPrints) {
    RecordingRig rig;
    // The command opens the real-time list, so RealTimeList returns that window rather than null.
    rig.Click(ui::Command::RealTimeList);
    ListWindow* list = rig.lists->RealTimeList();
    list->Model().AppendLine("1\t14:05:02\t612\t23.4");
    list->Model().AppendLine("2\t14:05:04\t12345678\t23.4");
    list->Model().AppendLine("3\t14:05:06\t612\t23.4");

    list->Button("Print")->trigger();
    ASSERT_TRUE(testing::WaitForJob(rig.commands->GridJob()));
    // The six value columns after °C stay empty on these rows, 7 spaces each.
    const std::string blank10x6(6 * 7, ' ');
    // Worked widths: the 8-character cell widens ppm from 7 to 9 characters. The heading therefore
    // shows six spaces before ppm, and the rule grows from 73 to 75 dashes.
    const std::vector<std::string> expected = {
        "",
        "",
        "",
        "",
        "",
        "",
        "                       No.s      Time      ppm     \u00B0C  Dew\u00B0C  Wet\u00B0C"
        "    RH%     \u00B0F  Dew\u00B0F  Wet\u00B0F",
        "                    ---------------------------------------------------------------"
        "------------",
        "                          1  14:05:02      612   23.4" + blank10x6,
        "                          2  14:05:04 12345678   23.4" + blank10x6,
        "                          3  14:05:06      612   23.4" + blank10x6,
    };
    EXPECT_EQ(rig.printer.lines, expected);
    EXPECT_EQ(rig.printer.ends, 1);
    EXPECT_EQ(rig.printer.aborts, 0);
    // A widened column is not an error, so no message comes up.
    EXPECT_TRUE(rig.fakes.messageBox.shown.empty());
}

// The widths are measured over every row before the first line prints, even
// when the long cell comes many steps after the first rows.
TEST(PrintGrid, LongCellFarDownWidensTheFirstRowsToo) {
    RecordingRig rig;
    ListWindow* list = rig.lists->OpenDataList();
    const int rows = 9000;
    for (int r = 1; r <= rows; ++r) {
        // Only row 8999, the one before the last, gets the 8-character cell.
        const std::string ppm = r == rows - 1 ? "12345678" : "612";
        list->Model().AppendLine(std::to_string(r) + "\t14:05:02\t" + ppm);
    }
    list->Button("Print")->trigger();
    ASSERT_TRUE(testing::WaitForJob(rig.commands->GridJob()));
    // 6 blank lines, the heading and the rule, then 9000 rows: 9008 lines, none dropped.
    ASSERT_EQ(rig.printer.lines.size(), 6u + 2u + rows);
    // Index 8 is row 1. Its ppm column is already 9 wide, and seven empty columns of 7 follow.
    EXPECT_EQ(rig.printer.lines[8],
              "                          1  14:05:02      612" + std::string(7 * 7, ' '));
    // Index 8 + 9000 - 2 = 8998 is row 8999, the long cell, printed in the same widths.
    EXPECT_EQ(rig.printer.lines[8 + rows - 2],
              "                       8999  14:05:02 12345678" + std::string(7 * 7, ' '));
    EXPECT_EQ(rig.printer.ends, 1);
    EXPECT_TRUE(rig.fakes.messageBox.shown.empty());
}

TEST(PrintGrid, FailedPrintoutIsToldAndTheTimersRunAgain) {
    struct Case {
        const char* what;
        bool printerReady;
        int failAtLine;  // -1: never
        std::size_t linesPrinted;
        int aborts;
    };
    // With no printer, Begin fails, nothing prints and nothing is aborted. Failing at index 8, the
    // first data row after six blank lines, heading and rule, leaves those 8 lines and one abort.
    const Case cases[] = {
        {"no printer", false, -1, 0, 0},
        {"printer fails on the first data row", true, 8, 6 + 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingRig rig;
        rig.Click(ui::Command::RealTimeList);
        ListWindow* list = rig.lists->RealTimeList();
        list->Model().AppendLine("1\t14:05:02\t612");
        list->Model().AppendLine("2\t14:05:04\t613");
        rig.printer.beginOk = c.printerReady;
        rig.printer.failAtLine = c.failAtLine;
        // Both timers are stopped before Print, so the checks at the end show that the failure
        // path starts them either way.
        rig.recorder->StopSampling();
        rig.session->StopLiveCycle();

        list->Button("Print")->trigger();
        // Without a ready printer no job is awaited; the message is expected as soon as trigger
        // returns.
        if (c.printerReady) {
            ASSERT_TRUE(testing::WaitForJob(rig.commands->GridJob()));
        }
        EXPECT_EQ(rig.printer.lines.size(), c.linesPrinted);
        EXPECT_EQ(rig.printer.ends, 0);
        EXPECT_EQ(rig.printer.aborts, c.aborts);
        ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
        EXPECT_EQ(rig.fakes.messageBox.shown[0].text.toStdString(),
                  "The list could not be printed.");
        // Both timers run afterwards, whether or not they ran before.
        EXPECT_TRUE(rig.session->LiveCycleActive());
        EXPECT_TRUE(rig.recorder->Timer2().isActive());
        EXPECT_EQ(list->windowTitle(), "Real Time List");
    }
}

}  // namespace
}  // namespace airv::ui
