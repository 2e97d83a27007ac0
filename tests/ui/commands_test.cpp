// The command table and the one dispatch: every toolbar button of every
// window names one command, and pressing it runs that command in the meter's
// workspace, whichever window the button is on.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QToolBar>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "recording_test_support.h"
#include "ui/common/commands.h"
#include "ui/graphs/plot_window.h"
#include "ui/graphs/range_dialog.h"
#include "ui/graphs/real_time_graph.h"
#include "ui/help/pic_manual.h"
#include "ui/lists/list_window.h"
#include "ui/summary/summary_controller.h"
#include "ui/summary/summary_window.h"

namespace airv::ui {
namespace {

using testing::RecordingRig;

// Number of commands from the first enumerator through CopySummary. The loop at the end of the
// table test walks every value in that range.
constexpr int kCommandCount = static_cast<int>(Command::CopySummary) + 1;

// Every button of a toolbar, as the window built it, to its command.
std::vector<Command> CommandsOfButtons(Toolbar toolbar, const QToolBar& bar) {
    // An unknown button name is reported as a test failure but skipped, so the remaining buttons
    // are still collected.
    std::vector<Command> commands;
    for (const QAction* action : bar.actions()) {
        const std::optional<Command> command = CommandOf(toolbar, action->objectName());
        EXPECT_TRUE(command.has_value()) << action->objectName().toStdString();
        if (command) commands.push_back(*command);
    }
    return commands;
}

TEST(CommandTable, EveryButtonOfEveryWindowMapsToOneCommandAndEachCommandToOneButton) {
    RecordingRig rig;
    // Counts how many buttons across all windows name each command. Each command must end up with
    // exactly one.
    std::map<Command, int> buttons;
    auto count = [&](Toolbar toolbar, const QToolBar& bar) {
        for (Command c : CommandsOfButtons(toolbar, bar)) ++buttons[c];
    };
    count(Toolbar::Main, *rig.panel->findChild<QToolBar*>(QStringLiteral("Toolbar1")));
    // The list windows share one set of commands; each kind has its own buttons.
    ListWindow* list = rig.lists->OpenRealTimeList();
    ListWindow* file = rig.lists->OpenFileList(QStringLiteral("f"));
    ListWindow* data = rig.lists->OpenDataList();
    // The real-time and file lists are compared directly rather than counted. Their buttons repeat
    // commands of the data list, and only the data list's buttons go into the count.
    EXPECT_EQ(CommandsOfButtons(Toolbar::List, *list->Toolbar()),
              (std::vector<Command>{Command::SaveList, Command::SummaryList, Command::PrintList}));
    const std::vector<Command> records = {Command::SaveList, Command::PlotList,
                                          Command::SummaryList, Command::PrintList};
    EXPECT_EQ(CommandsOfButtons(Toolbar::List, *file->Toolbar()), records);
    count(Toolbar::List, *data->Toolbar());
    rig.Click(Command::RealTimeGraph);
    count(Toolbar::Graph, *rig.graphs->RealTime()->Toolbar());
    // The plot has the graphs' buttons, then its own.
    data->Button(Command::PlotList)->trigger();
    ASSERT_NE(rig.graphs->DataPlot(), nullptr);
    // Checked by hand because the plot's buttons resolve in two tables: the first two in the graph
    // table and the third in the plot table. A count() call takes a single toolbar, so it could
    // not cover them.
    const QList<QAction*> plotButtons = rig.graphs->DataPlot()->Toolbar()->actions();
    ASSERT_EQ(plotButtons.size(), 3);
    EXPECT_EQ(CommandOf(Toolbar::Graph, plotButtons[0]->objectName()), Command::GraphLimit);
    EXPECT_EQ(CommandOf(Toolbar::Graph, plotButtons[1]->objectName()), Command::PrintGraph);
    EXPECT_EQ(CommandOf(Toolbar::Plot, plotButtons[2]->objectName()), Command::SummaryPlot);
    // Only the summary button is counted here. The plot's two graph buttons repeat those of the
    // real-time graph, which were already counted.
    ++buttons[Command::SummaryPlot];
    data->Button(Command::SummaryList)->trigger();
    ASSERT_EQ(rig.workspace->Summaries()->Windows().size(), 1u);
    count(Toolbar::Summary, *rig.workspace->Summaries()->Windows().front()->Toolbar());
    // For each command, checks that it has one button and that ButtonOf and CommandOf agree in
    // both directions.
    for (int i = 0; i < kCommandCount; ++i) {
        const auto command = static_cast<Command>(i);
        SCOPED_TRACE(ButtonOf(command).objectName);
        EXPECT_EQ(buttons[command], 1);
        EXPECT_EQ(ButtonOf(command).command, command);
        EXPECT_EQ(
            CommandOf(ButtonOf(command).toolbar, QString::fromLatin1(ButtonOf(command).objectName)),
            command);
    }
    // Names are per toolbar: "Save" and "Print" mean other things elsewhere.
    EXPECT_EQ(CommandOf(Toolbar::Main, u"Save"), Command::Record);
    EXPECT_EQ(CommandOf(Toolbar::List, u"Save"), Command::SaveList);
    EXPECT_EQ(CommandOf(Toolbar::Graph, u"Print"), Command::PrintGraph);
    // Lookups match the whole name exactly. Another case, an empty name, or a name from another
    // toolbar gives no command.
    for (const char16_t* unknown : {u"save", u"HELP", u"", u"Plot"})
        EXPECT_FALSE(CommandOf(Toolbar::Main, unknown).has_value());
}

// Each button pressed in its own window does what its command does; the
// buttons kept out of sight do nothing.
TEST(CommandDispatch, ButtonsRunTheirCommandsInTheWorkspace) {
    RecordingRig rig;
    rig.panel->show();
    auto press = [](QAction* button) {
        ASSERT_NE(button, nullptr);
        button->trigger();
    };

    press(rig.panel->Button(Command::RealTimeList));
    EXPECT_NE(rig.lists->RealTimeList(), nullptr);
    press(rig.panel->Button(Command::SwitchUnit));
    EXPECT_FALSE(rig.session->Celsius());
    press(rig.panel->Button(Command::Alarm));
    EXPECT_NE(rig.panel->AlarmWindow(), nullptr);
    press(rig.panel->Button(Command::Help));
    EXPECT_TRUE(rig.workspace->Help()->isVisible());
    press(rig.panel->Button(Command::SamplingTime));
    EXPECT_EQ(rig.fakes.inputBox.asked.size(), 1u);
    press(rig.panel->Button(Command::OpenFile));
    EXPECT_EQ(rig.fakes.fileDialog.openCalls, 1);
    press(rig.panel->Button(Command::Record));
    EXPECT_EQ(rig.fakes.fileDialog.saveCalls, 1);

    // Hidden buttons: no dialog, no window, no box.
    for (Command hidden : {Command::StopFace, Command::AsFace, Command::Logger,
                           Command::SetMeterTime, Command::EraseLogger})
        press(rig.panel->Button(hidden));
    // After the five hidden buttons, the counts are the same as before: two file dialogs, one
    // input box, no message box and no logger memory window.
    EXPECT_EQ(rig.fakes.fileDialog.openCalls + rig.fakes.fileDialog.saveCalls, 2);
    EXPECT_EQ(rig.fakes.inputBox.asked.size(), 1u);
    EXPECT_TRUE(rig.fakes.messageBox.shown.empty());
    EXPECT_EQ(rig.logger->Memory(), nullptr);

    ListWindow* data = rig.lists->OpenDataList();
    // Gives the data list one row for save, print, plot and the summaries below to act on.
    data->Model().AppendLine("1\t14:05:02");
    press(data->Button(Command::SaveList));
    EXPECT_EQ(rig.fakes.fileDialog.saveCalls, 2);
    press(data->Button(Command::PrintList));
    // Printing begins at once but ends in the grid job, so the end is counted only after waiting
    // for that job.
    EXPECT_EQ(rig.printer.begins, 1);
    ASSERT_TRUE(testing::WaitForJob(rig.commands->GridJob()));
    EXPECT_EQ(rig.printer.ends, 1);
    press(data->Button(Command::PlotList));
    PlotWindow* plot = rig.graphs->DataPlot();
    ASSERT_NE(plot, nullptr);
    press(plot->Button(QStringLiteral("Limit")));
    EXPECT_NE(rig.graphs->PlotRangeDialog(), nullptr);
    press(plot->Button(QStringLiteral("Print")));
    EXPECT_EQ(rig.imagePrinter.printed.size(), 1u);
    // The summaries: of the list, of the plotted span, printed and copied.
    press(data->Button(Command::SummaryList));
    press(plot->Button(QStringLiteral("Summary")));
    const std::vector<SummaryWindow*> summaries = rig.workspace->Summaries()->Windows();
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0]->Source(), "Data List");
    // The plot's summary names the plotted span as well, here 1-1 for the single row.
    EXPECT_EQ(summaries[1]->Source(), "Data List 1-1");
    press(summaries[1]->Button(QStringLiteral("Print")));
    EXPECT_EQ(rig.printer.begins, 2);
    EXPECT_EQ(rig.printer.lines, summaries[1]->TextLines());
    // The clipboard is cleared first, so the copy check cannot pass on text left over from before.
    QApplication::clipboard()->clear();
    press(summaries[1]->Button(QStringLiteral("Copy")));
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Summary: Data List 1-1\n"));

    press(rig.panel->Button(Command::RealTimeGraph));
    RealTimeGraph* graph = rig.graphs->RealTime();
    ASSERT_NE(graph, nullptr);
    press(graph->Button(QStringLiteral("Limit")));
    EXPECT_NE(rig.graphs->RealTimeRangeDialog(), nullptr);
    press(graph->Button(QStringLiteral("Print")));
    EXPECT_EQ(rig.imagePrinter.printed.size(), 2u);
}

}  // namespace
}  // namespace airv::ui
