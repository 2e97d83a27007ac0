#pragma once
// The summary of the running recording, kept as its samples come: a sink of
// the recorder that adds every record the data file took, from its typed
// readings, so a summary of a day's recording is there at once. When the
// settings change (guide values, unit, alarm limits) the records written so
// far are read back from the recording's files.
#include <QObject>
#include <memory>

#include "session/sample_sink.h"
#include "summary/summary.h"

namespace airv::session {

class Recorder;

class RecordingSummary final : public QObject, public SampleSink {
    Q_OBJECT
  public:
    // `recorder` must outlive this; the summary is its sink until destroyed.
    explicit RecordingSummary(Recorder& recorder, QObject* parent = nullptr);
    ~RecordingSummary() override;

    // A recording runs: Current() is its summary.
    bool Recording() const;
    const summary::Summary& Current() const { return builder_->Result(); }
    const summary::SummarySettings& Settings() const { return settings_; }
    // New settings: the recording's records so far are summarised anew.
    void SetSettings(const summary::SummarySettings& settings);

    // SampleSink: a sample the data file numbered is a record.
    void Take(Sample& sample) override;

  signals:
    // A record was added, or the summary was made anew.
    void changed();

  private:
    void Restart();

    Recorder& recorder_;
    summary::SummarySettings settings_;
    std::unique_ptr<summary::SummaryBuilder> builder_;
};

}  // namespace airv::session
