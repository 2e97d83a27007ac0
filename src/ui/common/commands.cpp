/*
 * Holds the one table of toolbar buttons, with one row per Command at the index of the command's
 * value, and the lookups and the toolbar builder that read it. The static_assert checks at compile
 * time that row i holds command i, so ButtonOf is a plain array index. The rows of each toolbar
 * also sit next to each other, which lets ButtonsOf return them as one contiguous span.
 * AddCommandButton makes the action with its name, caption and tooltip and sends its trigger to
 * CommandHandler::Run.
 */
#include "ui/common/commands.h"

#include <QAction>
#include <QToolBar>
#include <algorithm>
#include <iterator>

#include "session/qt_text.h"

namespace airv::ui {

namespace {

using texts::Str;

// Main toolbar tooltips are the design's; the action text is the tooltip too.
constexpr CommandButton kButtons[] = {
    {Toolbar::Main, "Save", Command::Record, Str::StrSaveAs, Str::StrSaveAs, true},
    {Toolbar::Main, "Open", Command::OpenFile, Str::StrOpenFile, Str::StrOpenFile, true},
    {Toolbar::Main, "List", Command::RealTimeList, Str::StrListDisplay, Str::StrListDisplay, true},
    {Toolbar::Main, "Graph", Command::RealTimeGraph, Str::StrGraphicDisplay, Str::StrGraphicDisplay,
     true},
    {Toolbar::Main, "Sample", Command::SamplingTime, Str::StrPCSampling, Str::StrPCSampling, true},
    {Toolbar::Main, "Stop", Command::StopFace, Str::StrStopRecording, Str::StrStopRecording, false},
    {Toolbar::Main, "As", Command::AsFace, Str::StrSaveAs, Str::StrSaveAs, false},
    {Toolbar::Main, "CF", Command::SwitchUnit, Str::StrCelFar, Str::StrCelFar, true},
    {Toolbar::Main, "Logger", Command::Logger, Str::StrDataLogger, Str::StrDataLogger, false},
    {Toolbar::Main, "TimeSet", Command::SetMeterTime, Str::StrSetMeterTime, Str::StrSetMeterTime,
     false},
    {Toolbar::Main, "Alarm", Command::Alarm, Str::StrAlarm, Str::StrAlarm, true},
    {Toolbar::Main, "Erase", Command::EraseLogger, Str::StrEraseDataLogger, Str::StrEraseDataLogger,
     false},
    {Toolbar::Main, "changeformat", Command::NumberFormat, Str::StrChangeNumberFormat,
     Str::StrChangeNumberFormat, true},
    {Toolbar::Main, "Help", Command::Help, Str::StrHelp, Str::StrHelp, true},
    {Toolbar::List, "Save", Command::SaveList, Str::StrSave, Str::StrSaveAs, true},
    {Toolbar::List, "Plot", Command::PlotList, Str::StrPlot, Str::StrPlot, true},
    {Toolbar::List, "Print", Command::PrintList, Str::StrPrint, Str::StrPrint, true},
    {Toolbar::List, "Summary", Command::SummaryList, Str::StrSummary, Str::StrSummary, true},
    {Toolbar::Graph, "Limit", Command::GraphLimit, Str::StrLimit, Str::StrLimit, true},
    {Toolbar::Graph, "Print", Command::PrintGraph, Str::StrPrint, Str::StrPrint, true},
    {Toolbar::Plot, "Summary", Command::SummaryPlot, Str::StrSummary, Str::StrSummary, true},
    {Toolbar::Summary, "Print", Command::PrintSummary, Str::StrPrint, Str::StrPrint, true},
    {Toolbar::Summary, "Copy", Command::CopySummary, Str::StrCopy, Str::StrCopy, true},
};

// Evaluated at compile time: if a row is moved or inserted out of Command order, e.g. "Help"
// placed before "changeformat", row 12 holds Help and the build fails.
constexpr bool RowsInCommandOrder() {
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        if (static_cast<std::size_t>(kButtons[i].command) != i) return false;
    return true;
}
static_assert(RowsInCommandOrder(), "one row per command, in the order of Command");

}  // namespace

// Finds the first row of `toolbar` and the first row after it that belongs to another toolbar.
// Example: Graph gives rows 18 and 19, GraphLimit and PrintGraph. A toolbar with no rows gives an
// empty span at the table's end.
std::span<const CommandButton> ButtonsOf(Toolbar toolbar) {
    const auto first =
        std::find_if(std::begin(kButtons), std::end(kButtons),
                     [toolbar](const CommandButton& b) { return b.toolbar == toolbar; });
    const auto last = std::find_if(first, std::end(kButtons), [toolbar](const CommandButton& b) {
        return b.toolbar != toolbar;
    });
    return {first, last};
}

// Indexes the table by the command's value; the static_assert ties row i to command i.
const CommandButton& ButtonOf(Command command) {
    return kButtons[static_cast<std::size_t>(command)];
}

// Searches only the rows of `toolbar`, so the same name maps to different commands on different
// toolbars. Example: "Print" gives PrintList on List, PrintGraph on Graph and PrintSummary on
// Summary.
std::optional<Command> CommandOf(Toolbar toolbar, QStringView objectName) {
    for (const CommandButton& button : ButtonsOf(toolbar))
        if (objectName == QLatin1String(button.objectName)) return button.command;
    return std::nullopt;
}

QAction* AddCommandButton(QToolBar& toolbar, const CommandButton& button, CommandHandler* commands,
                          QWidget* source) {
    // The caption and tooltip are set once here, in the language current at that moment.
    QAction* action = toolbar.addAction(session::QText(button.caption));
    action->setObjectName(QString::fromLatin1(button.objectName));
    action->setToolTip(session::QText(button.tooltip));
    const Command command = button.command;
    // The connection is bound to `source`, so it ends when that window is destroyed. `commands` is
    // tested at each press, and a null handler does nothing.
    QObject::connect(action, &QAction::triggered, source, [commands, command, source] {
        if (commands != nullptr) commands->Run(command, source);
    });
    return action;
}

}  // namespace airv::ui
