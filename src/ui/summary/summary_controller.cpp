/*
 * Keeps one summary window per key widget, a list or a plot, each entry holding a function that
 * computes its summary from the current settings. Settings come from the host callbacks and the
 * shared CO2 guide values, and a change of guide values recomputes every open window. While
 * recording, the real-time list's summary comes from the recording summary fed by the recorder,
 * not from the list rows.
 */
#include "ui/summary/summary_controller.h"

#include <QFileInfo>

#include "session/qt_text.h"
#include "session/recorder.h"
#include "session/recording_summary.h"
#include "ui/common/window_placement.h"
#include "ui/lists/list_model.h"
#include "ui/lists/list_window.h"
#include "ui/summary/summary_window.h"

namespace airv::ui {

namespace {

// Rows are 1-based and inclusive, clipped to the shown rows: first 3 and last 10 with 7 shown add
// Line(2) to Line(6). A first of 0 adds nothing, since the r >= 1 test fails at once.
summary::Summary SummarizeRows(const ListRowStore& rows, std::size_t first, std::size_t last,
                               const summary::SummarySettings& settings) {
    summary::SummaryBuilder builder(settings);
    const std::size_t end = std::min(last, rows.Shown());
    for (std::size_t r = first; r <= end && r >= 1; ++r) builder.AddRow(rows.Line(r - 1));
    return builder.Result();
}

}  // namespace

SummaryController::SummaryController(Printer& printer, session::Recorder& recorder,
                                     SummaryHost host, QObject* parent)
    : QObject(parent),
      printer_(printer),
      recorder_(recorder),
      host_(std::move(host)),
      recording_(std::make_unique<session::RecordingSummary>(recorder)) {
    // The recording summary gets the settings at once so it matches them from the first record.
    recording_->SetSettings(Settings());
}

SummaryController::~SummaryController() {
    // Open windows are deleted; closed ones hold null pointers, which delete ignores.
    for (const auto& entry : entries_) delete entry->window.data();
}

summary::SummarySettings SummaryController::Settings() const {
    summary::SummarySettings settings;
    // Without a unit callback the summary assumes Celsius; without an alarm callback the alarms
    // keep their default.
    settings.celsius = host_.celsius ? host_.celsius() : true;
    if (host_.alarms) settings.alarms = host_.alarms();
    settings.co2Thresholds = guideValues_;
    return settings;
}

SummaryController::Entry* SummaryController::Find(const QObject* key) {
    for (const auto& entry : entries_)
        if (entry->window != nullptr && entry->key == key) return entry.get();
    return nullptr;
}

std::vector<SummaryWindow*> SummaryController::Windows() const {
    std::vector<SummaryWindow*> open;
    for (const auto& entry : entries_)
        if (entry->window != nullptr) open.push_back(entry->window);
    return open;
}

void SummaryController::Refresh(Entry& entry) {
    if (entry.window == nullptr) return;
    entry.window->Show(entry.compute(Settings()), guideValues_);
}

void SummaryController::RefreshAll() {
    recording_->SetSettings(Settings());
    for (const auto& entry : entries_) Refresh(*entry);
}

void SummaryController::CloseAll() {
    for (SummaryWindow* window : Windows()) window->close();
}

SummaryWindow* SummaryController::Open(
    std::function<QString()> source, QWidget& key,
    std::function<summary::Summary(const summary::SummarySettings&)> compute) {
    // Closed windows leave their entries behind: drop them now.
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->window == nullptr; });
    // Only one window per key: an open one is deleted, and its entry, now null, is removed.
    if (Entry* open = Find(&key)) {
        delete open->window.data();
        std::erase_if(entries_,
                      [](const std::unique_ptr<Entry>& e) { return e->window == nullptr; });
    }
    QWidget* main = host_.mainWindow ? host_.mainWindow() : nullptr;
    auto* window =
        new SummaryWindow(std::move(source), host_.numberFormat ? host_.numberFormat() : 0,
                          printer_, host_.commands, main);
    auto entry = std::make_unique<Entry>();
    entry->window = window;
    entry->key = &key;
    entry->compute = std::move(compute);
    // Computed before showing, so the window opens with its figures.
    Refresh(*entry);
    entries_.push_back(std::move(entry));
    // Guide values edited in any window go through SetGuideValues to every window.
    connect(window, &SummaryWindow::guideValuesEdited, this, &SummaryController::SetGuideValues);
    PlaceBeside(*window, key);
    window->show();
    return window;
}

SummaryWindow* SummaryController::ShowForList(ListWindow& list) {
    // The live recording summary serves only the real-time list and only while the recorder
    // records; every other case summarizes the list rows.
    const bool recording = list.Kind() == ListKind::List && recorder_.Recording();
    SummaryWindow* window = nullptr;
    if (recording) {
        const QString name = QFileInfo(recorder_.DataFileName()).fileName();
        const auto source = [name] {
            return session::QText(texts::Str::StrSummaryRecording, name);
        };
        // The unit or the alarm limits may have changed since the last window.
        recording_->SetSettings(Settings());
        session::RecordingSummary* summaries = recording_.get();
        // The settings argument is ignored here; the recording summary uses those set just above
        // and in RefreshAll.
        window = Open(source, list, [summaries, this](const summary::SummarySettings&) {
            return summaries->Current();
        });
        // A record at every sample.
        connect(recording_.get(), &session::RecordingSummary::changed, window, [this, key = &list] {
            if (Entry* e = Find(key)) Refresh(*e);
        });
    } else {
        // The shared row store lives as long as the compute function, even after the list is gone.
        std::shared_ptr<const ListRowStore> rows = list.Model().Rows();
        // The list's caption without a progress count, in the chosen language.
        std::function<QString()> source = list.Caption();
        // A list without a caption function keeps the title it had when the summary opened.
        if (!source) source = [title = list.windowTitle()] { return title; };
        window = Open(std::move(source), list, [rows](const summary::SummarySettings& settings) {
            return SummarizeRows(*rows, 1, rows->Shown(), settings);
        });
        // Rows still arriving (a file being opened, the real-time list).
        connect(&list.Model(), &QAbstractItemModel::rowsInserted, window, [this, key = &list] {
            if (Entry* e = Find(key)) Refresh(*e);
        });
    }
    return window;
}

SummaryWindow* SummaryController::ShowForSpan(std::function<QString()> source,
                                              std::shared_ptr<const ListRowStore> rows,
                                              std::size_t first, std::size_t last, QWidget& plot) {
    return Open(std::move(source), plot,
                [rows, first, last](const summary::SummarySettings& settings) {
                    // Without a row store the summary is the empty result for the settings.
                    if (rows == nullptr) return summary::SummaryBuilder(settings).Result();
                    return SummarizeRows(*rows, first, last, settings);
                });
}

void SummaryController::SetGuideValues(const std::vector<double>& values) {
    // Equal values do nothing, so values echoed back by a window cause no recompute and no signal.
    if (values == guideValues_) return;
    guideValues_ = values;
    RefreshAll();
    emit guideValuesChanged(guideValues_);
}

}  // namespace airv::ui
