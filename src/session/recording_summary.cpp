/*
 * Keeps a summary builder fed from two sources: the numbered samples the recorder hands this sink,
 * and the rows already in the recording's data files after a settings change during a recording.
 * Each time the builder is replaced, the summary starts again from empty, and changed() follows
 * each addition or rebuild.
 */
#include "session/recording_summary.h"

#include <QFile>

#include "recording/sampling.h"
#include "session/recorder.h"
#include "summary/csv_export.h"

namespace airv::session {

RecordingSummary::RecordingSummary(Recorder& recorder, QObject* parent)
    : QObject(parent),
      recorder_(recorder),
      builder_(std::make_unique<summary::SummaryBuilder>(settings_)) {
    // Only the start of a recording resets the summary; after the recording stops, Current() still
    // shows the last summary.
    connect(&recorder_, &Recorder::recordingChanged, this, [this](bool recording) {
        if (recording) Restart();
    });
    recorder_.AddSink(*this);
}

RecordingSummary::~RecordingSummary() {
    recorder_.RemoveSink(*this);
}

bool RecordingSummary::Recording() const {
    return recorder_.Recording();
}

void RecordingSummary::Restart() {
    builder_ = std::make_unique<summary::SummaryBuilder>(settings_);
    emit changed();
}

void RecordingSummary::Take(Sample& sample) {
    // Record number 0 means the data file did not write this sample, so the summary leaves it out.
    if (sample.recordNumber == 0) return;
    builder_->AddReadings(sample.recordNumber, sample.stamp, sample.readings);
    emit changed();
}

void RecordingSummary::SetSettings(const summary::SummarySettings& settings) {
    settings_ = settings;
    builder_ = std::make_unique<summary::SummaryBuilder>(settings_);
    if (recorder_.Recording()) {
        // The chosen file, then its continuation files, as far as written.
        const std::string chosen = QFile::encodeName(recorder_.DataFileName()).toStdString();
        for (std::uint32_t sequence = 0; sequence <= recorder_.FileSequence(); ++sequence) {
            // Sequence 0 reads the chosen file itself, then 1 to FileSequence() read its
            // continuation files, in that order.
            const std::string path =
                sequence == 0 ? chosen : recording::ContinuationName(chosen, sequence);
            summary::DataFileRows(path)([this](std::string_view line) { builder_->AddRow(line); });
        }
    }
    emit changed();
}

}  // namespace airv::session
