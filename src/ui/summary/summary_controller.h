#pragma once
// Owner of the summary windows and of the CSV guide values they and the plot
// share. A list's "Summary" summarises its rows (the real-time list, while a
// recording runs, the whole recording), a plot's its span; each window follows
// its source as rows arrive.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "alarms/alarms.h"
#include "summary/summary.h"
#include "ui/common/commands.h"

namespace airv::session {
class Recorder;
class RecordingSummary;
}  // namespace airv::session

namespace airv::ui {

class ListRowStore;
class ListWindow;
class Printer;
class SummaryWindow;

struct SummaryHost {
    std::function<bool()> celsius;                       // the main window's unit
    std::function<const alarms::AlarmLimits&()> alarms;  // the program's alarm limits
    std::function<unsigned()> numberFormat;
    std::function<QWidget*()> mainWindow;  // parents the windows; may give null
    CommandHandler* commands = nullptr;    // where the summary windows' buttons go
};

class SummaryController final : public QObject {
    Q_OBJECT
  public:
    SummaryController(Printer& printer, session::Recorder& recorder, SummaryHost host,
                      QObject* parent = nullptr);
    ~SummaryController() override;

    // "Summary" of a list window: its rows, or the running recording's
    // records for the real-time list while a recording runs. An open summary
    // of the same source is brought forward.
    SummaryWindow* ShowForList(ListWindow& list);
    // The records `first` to `last` (1-based, inclusive) of `rows`: the span
    // shown in `plot`.
    // `source` names the span, made anew in the chosen language.
    SummaryWindow* ShowForSpan(std::function<QString()> source,
                               std::shared_ptr<const ListRowStore> rows, std::size_t first,
                               std::size_t last, QWidget& plot);

    const std::vector<double>& GuideValues() const { return guideValues_; }
    void SetGuideValues(const std::vector<double>& values);
    std::vector<SummaryWindow*> Windows() const;
    // Every window made anew (unit, alarm limits or separator changed).
    void RefreshAll();
    // Every window closed: numbers are shown with the separator chosen when
    // a window opened, so a new separator closes them.
    void CloseAll();

  signals:
    void guideValuesChanged(const std::vector<double>& values);

  private:
    struct Entry {
        QPointer<SummaryWindow> window;
        const QObject* key = nullptr;
        std::function<summary::Summary(const summary::SummarySettings&)> compute;
    };
    summary::SummarySettings Settings() const;
    // A window for `source`, placed beside the window it summarises.
    SummaryWindow* Open(std::function<QString()> source, QWidget& key,
                        std::function<summary::Summary(const summary::SummarySettings&)> compute);
    void Refresh(Entry& entry);
    Entry* Find(const QObject* key);

    Printer& printer_;
    session::Recorder& recorder_;
    SummaryHost host_;
    std::unique_ptr<session::RecordingSummary> recording_;
    std::vector<double> guideValues_ = summary::kDefaultCo2Thresholds;
    std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace airv::ui
