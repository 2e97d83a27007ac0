#pragma once
// Every toolbar command of the program and the one table that ties each
// toolbar button (by its object name) to its command, caption and tooltip.
// Windows build their toolbars from the table and hand a pressed button's
// command to one CommandHandler; nothing compares button names elsewhere.
#include <QString>
#include <QStringView>
#include <optional>
#include <span>

#include "texts/string_table.h"

class QAction;
class QToolBar;
class QWidget;

namespace airv::ui {

enum class Command {
    // The main window's `Toolbar1`, in button order.
    Record,         // "Save": start recording, or stop it
    OpenFile,       // "Open"
    RealTimeList,   // "List"
    RealTimeGraph,  // "Graph"
    SamplingTime,   // "Sample"
    StopFace,       // "Stop": hidden, holds the recording face of "Save"
    AsFace,         // "As": hidden, holds the idle face of "Save"
    SwitchUnit,     // "CF"
    Logger,         // "Logger": hidden
    SetMeterTime,   // "TimeSet": hidden
    Alarm,          // "Alarm"
    EraseLogger,    // "Erase": hidden
    NumberFormat,   // "changeformat"
    Help,           // "Help"
    // The list windows' `Toolbar1`.
    SaveList,     // "Save"
    PlotList,     // "Plot"
    PrintList,    // "Print"
    SummaryList,  // "Summary": the list's records summarised
    // The graph windows' `Toolbar1`.
    GraphLimit,  // "Limit"
    PrintGraph,  // "Print"
    // The data plot's own, after the graph windows' buttons.
    SummaryPlot,  // "Summary": the plotted span summarised
    // The summary window's `Toolbar1`.
    PrintSummary,  // "Print"
    CopySummary,   // "Copy": the summary as text on the clipboard
};

enum class Toolbar { Main, List, Graph, Plot, Summary };

struct CommandButton {
    Toolbar toolbar;
    const char* objectName;
    Command command;
    texts::Str caption;  // the button's text
    texts::Str tooltip;
    bool shown;  // false: kept out of sight
};

// The buttons of `toolbar` in the table's order (the main toolbar's in the
// design's 1-based button order).
std::span<const CommandButton> ButtonsOf(Toolbar toolbar);
// The row of `command`.
const CommandButton& ButtonOf(Command command);
// The command of the button `objectName` on `toolbar`; nothing when the
// toolbar has no such button.
std::optional<Command> CommandOf(Toolbar toolbar, QStringView objectName);

// Where every pressed button goes: one dispatch for the whole program.
class CommandHandler {
  public:
    virtual ~CommandHandler() = default;
    // `source` is the window whose button was pressed (a list or graph
    // window), or null for the main window.
    virtual void Run(Command command, QWidget* source) = 0;
};

// Adds `button` to `toolbar`, named, captioned and tipped from the table;
// pressing it runs its command in `commands` (may be null: nothing) with
// `source` as the window whose button it is.
QAction* AddCommandButton(QToolBar& toolbar, const CommandButton& button, CommandHandler* commands,
                          QWidget* source);

}  // namespace airv::ui
