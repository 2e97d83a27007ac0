/*
 * Builds, for one meter session, the main panel and every part that works around it, and routes
 * their commands. Open creates, in order, the panel, recorder, alarm monitor, list windows, main
 * commands, graphs, summaries, logger download and help. Each later part takes references to
 * earlier ones, and Connect wires the signals between them last. Started begins sampling and the
 * optional start-up actions. Run sends each Command, from the panel or from a child window, to the
 * part that handles it. The destructor tears the parts down in the reverse of their dependencies.
 */
#include "ui/workspace/meter_workspace.h"

#include <QPointer>
#include <cmath>

#include "ui/graphs/graph_window.h"
#include "ui/graphs/graphs_controller.h"
#include "ui/help/pic_manual.h"
#include "ui/lists/list_window.h"
#include "ui/logger/logger_download.h"
#include "ui/main/language_choice.h"
#include "ui/main/panel.h"
#include "ui/main/trace.h"
#include "ui/recording/main_commands.h"
#include "ui/summary/summary_controller.h"
#include "ui/summary/summary_window.h"

namespace airv::ui {

MeterWorkspace::MeterWorkspace(AppState& state, Platform& platform, WorkspaceServices services,
                               QObject* parent)
    : QObject(parent), state_(state), platform_(platform), services_(std::move(services)) {}

// Parts that hold references are destroyed before the parts they reference. The lists are removed
// as the recorder's sink before they go, so no sample reaches destroyed lists. The session goes
// last because the panel, recorder and alarm monitor all refer to it.
MeterWorkspace::~MeterWorkspace() {
    logger_.reset();
    summaries_.reset();
    graphs_.reset();
    commands_.reset();
    if (recorder_ && lists_) recorder_->RemoveSink(*lists_);
    lists_.reset();
    alarms_.reset();
    recorder_.reset();
    help_ = nullptr;
    panel_.reset();
    session_.reset();
}

Panel& MeterWorkspace::Open(std::unique_ptr<session::MeterSession> session) {
    // A workspace opens one session only; a second Open trips the assertion in debug builds.
    Q_ASSERT(!session_);
    session_ = std::move(session);
    session::MeterSession& meter = *session_;
    panel_ = std::make_unique<Panel>(state_, platform_, meter);
    recorder_ = std::make_unique<session::Recorder>(meter, services_.clock, services_.recorder);
    alarms_ = std::make_unique<session::AlarmMonitor>(meter, state_.alarmLimits);
    lists_ = std::make_unique<ListWindows>(platform_.fileDialog, services_.clock, panel_.get(),
                                           services_.lists);
    // The list windows' toolbar buttons come back to Run with the list as the source.
    lists_->SetCommands(this);
    // Every sample: the data file (the recorder's own first sink), then the
    // real-time list.
    recorder_->AddSink(*lists_);
    commands_ = std::make_unique<MainCommands>(platform_, services_.printer, meter, *recorder_,
                                               *lists_, *panel_, panel_.get());

    GraphHost host;
    // Before the meter's first reading this gives null, so the graph has nothing to draw.
    host.readings = [&meter]() -> const meter::Readings* {
        return meter.HasReading() ? &meter.Readings() : nullptr;
    };
    host.liveInterval = [&meter] { return meter.LiveCycleIntervalMs(); };
    host.numberFormat = [&meter] { return meter.NumberFormat(); };
    // The guard gives null once the panel is destroyed, so no window is parented to a dead panel.
    QPointer<Panel> main(panel_.get());
    host.mainWindow = [main]() -> QWidget* { return main.data(); };
    host.celsius = [&meter] { return meter.Celsius(); };
    host.commands = this;
    host.clock = &services_.clock;
    graphs_ = std::make_unique<GraphsController>(platform_.messageBox, services_.imagePrinter,
                                                 std::move(host));
    // The summaries need graphs_ and the logger needs lists_ and recorder_, so both are built only
    // after those exist.
    BuildSummaries();
    BuildLogger();
    help_ = AttachHelp(*panel_, services_.shell, services_.helpFolders);
    help_->ShowLanguageChoice(state_.languageChoice, state_.desktopLanguage);
    // Connect comes last because it uses help_ and logger_, which exist only from here on.
    Connect();
    return *panel_;
}

void MeterWorkspace::BuildSummaries() {
    session::MeterSession& meter = *session_;
    QPointer<Panel> main(panel_.get());
    SummaryHost host;
    host.celsius = [&meter] { return meter.Celsius(); };
    // The limits are read through the state on each call, so an edited alarm limit shows at the
    // next refresh.
    host.alarms = [this]() -> const alarms::AlarmLimits& { return state_.alarmLimits; };
    host.numberFormat = [&meter] { return meter.NumberFormat(); };
    host.mainWindow = [main]() -> QWidget* { return main.data(); };
    host.commands = this;
    summaries_ =
        std::make_unique<SummaryController>(services_.printer, *recorder_, std::move(host));
    // The plot draws the guide values the summaries are edited with.
    graphs_->SetGuideValues(summaries_->GuideValues());
    connect(summaries_.get(), &SummaryController::guideValuesChanged, graphs_.get(),
            &GraphsController::SetGuideValues);
}

void MeterWorkspace::BuildLogger() {
    session::MeterSession& meter = *session_;
    QPointer<Panel> main(panel_.get());
    LoggerHooks hooks;
    hooks.mainWindow = [main]() -> QWidget* { return main.data(); };
    // Each logger listing opens a new data list.
    hooks.createDataList = [this] { return lists_->OpenDataList(); };
    // After a listing both main-window timers run again.
    hooks.enableTimers = [this] {
        session_->StartLiveCycle();
        recorder_->StartSampling();
    };
    // During a transfer the live cycle lends the port to the logger, and it takes the port back
    // afterwards.
    logger_ = std::make_unique<LoggerDownload>(
        meter.Port(),
        link::LoggerTransferDriver::LivePause{[&meter] { meter.LendPort(); },
                                              [&meter] { meter.ReturnPort(); }},
        platform_.messageBox, std::move(hooks));
}

void MeterWorkspace::Connect() {
    session::MeterSession& meter = *session_;
    // The monitor evaluates; the main window only shows the marks and sounds
    // the beeps.
    connect(alarms_.get(), &session::AlarmMonitor::marksChanged, panel_.get(), &Panel::ShowMarks);
    connect(alarms_.get(), &session::AlarmMonitor::beepRequested, this,
            [this] { platform_.beeper.Beep(); });
    connect(panel_.get(), &Panel::commandRequested, this,
            [this](Command command) { Run(command, nullptr); });
    // "No COM" and a new separator close the windows whose numbers went stale.
    connect(&meter, &session::MeterSession::noComStarted, lists_.get(),
            &ListWindows::CloseRealTimeList);
    connect(panel_.get(), &Panel::numberFormatChanged, lists_.get(),
            &ListWindows::CloseRealTimeList);
    connect(&meter, &session::MeterSession::noComStarted, graphs_.get(),
            &GraphsController::CloseRealTimeGraph);
    connect(panel_.get(), &Panel::numberFormatChanged, graphs_.get(), [this] {
        graphs_->CloseRealTimeGraph();
        graphs_->ClosePlot();
    });
    // Summaries keep the separator they opened with, so they close as well.
    connect(panel_.get(), &Panel::numberFormatChanged, summaries_.get(),
            &SummaryController::CloseAll);
    // The summaries show the unit the main window shows.
    connect(&meter, &session::MeterSession::unitChanged, summaries_.get(),
            &SummaryController::RefreshAll);

    // The Language choice of the help panel: every window follows at once.
    connect(help_, &PicManual::languageChosen, this, [this](std::optional<unsigned> choice) {
        // The language is chosen with the current number format, and the help panel then shows the
        // choice that is now in force.
        ChooseProgramLanguage(state_, platform_.messageBox, session_->NumberFormat(), choice,
                              panel_.get());
        help_->ShowLanguageChoice(state_.languageChoice, state_.desktopLanguage);
    });

    const Diagnostics& diagnostics = services_.diagnostics;
    // Traced before it is handled, so the trace shows the announcement first.
    if (diagnostics.trace) TraceLogger(*logger_, meter);
    connect(&meter, &session::MeterSession::announcementReceived, logger_.get(),
            &LoggerDownload::OnAnnouncement);
    if (diagnostics.autoListSet) {
        // With an automatic set, every finished transfer immediately lists that set.
        const int set = *diagnostics.autoListSet;
        connect(logger_.get(), &LoggerDownload::transferFinished, logger_.get(),
                [this, set] { logger_->ListSet(set); });
    }
    // Connected after the window's own slots, so the labels hold the frame's texts.
    if (diagnostics.trace) TracePanel(*panel_);
}

void MeterWorkspace::Started() {
    // A call before Open does nothing.
    if (!session_) return;
    // Sampling waits, like the live cycle, until the meter has answered.
    recorder_->StartSampling();
    // A data file is opened at start only when one was named.
    if (!services_.dataFile.isEmpty()) commands_->OpenDataFile(services_.dataFile);
    // Measurement and picture runs open the real-time graph without a user.
    if (services_.diagnostics.openGraph) Run(Command::RealTimeGraph, nullptr);
    if (services_.diagnostics.trace) TraceLine(QStringLiteral("main window shown"));
}

void MeterWorkspace::ShowPlotSummary(PlotWindow& plot) {
    // The plotted range's first and last records are rounded to the nearest whole record, for
    // example 3.4 becomes 3 and 17.6 becomes 18, and they bound the summary's span.
    const graphs::PlotRanges& span = graphs_->PlotRanges();
    summaries_->ShowForSpan(graphs_->PlotSourceCaption(), plot.Rows(),
                            static_cast<std::size_t>(std::lrint(span.PlotFirstRecord)),
                            static_cast<std::size_t>(std::lrint(span.PlotLastRecord)), plot);
}

void MeterWorkspace::Run(Command command, QWidget* source) {
    // A command that arrives before Open is ignored.
    if (!panel_) return;
    // list is null when the source is not a list window, and the list commands then do nothing.
    auto* list = qobject_cast<ListWindow*>(source);
    switch (command) {
        case Command::Record:
            commands_->RecordOrStop();
            return;
        case Command::OpenFile:
            commands_->OpenFile();
            return;
        case Command::RealTimeList:
            lists_->OpenRealTimeList();
            return;
        case Command::RealTimeGraph:
            graphs_->ShowRealTimeGraph();
            return;
        case Command::SamplingTime:
            commands_->AskSamplingTime();
            return;
        case Command::SwitchUnit:
            panel_->SwitchUnit();
            return;
        case Command::Alarm:
            panel_->OpenAlarm();
            return;
        case Command::NumberFormat:
            panel_->ChangeNumberFormat();
            return;
        case Command::Help:
            help_->Present();
            return;
        case Command::SaveList:
            if (list != nullptr) commands_->SaveList(*list);
            return;
        case Command::PlotList:
            if (list != nullptr) graphs_->Plot(*list);
            return;
        case Command::PrintList:
            if (list != nullptr) commands_->PrintList(*list);
            return;
        case Command::GraphLimit:
            // The source is passed on even when it is null.
            graphs_->OpenRange(source);
            return;
        case Command::PrintGraph:
            if (auto* graph = qobject_cast<GraphWindow*>(source)) graph->Print();
            return;
        case Command::SummaryList:
            if (list != nullptr) summaries_->ShowForList(*list);
            return;
        case Command::SummaryPlot:
            if (auto* plot = qobject_cast<PlotWindow*>(source)) ShowPlotSummary(*plot);
            return;
        case Command::PrintSummary:
            // Print's result is not used here.
            if (auto* window = qobject_cast<SummaryWindow*>(source)) window->Print();
            return;
        case Command::CopySummary:
            if (auto* window = qobject_cast<SummaryWindow*>(source)) window->Copy();
            return;
        case Command::StopFace:
        case Command::AsFace:
        case Command::Logger:
        case Command::SetMeterTime:
        case Command::EraseLogger:
            // Buttons the design keeps out of sight; they do nothing.
            return;
    }
}

}  // namespace airv::ui
