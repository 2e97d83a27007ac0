#pragma once
// The data file as a sample sink: while a recording runs, every sample
// becomes a numbered record line, a continuation file is started after every
// recordsPerFile records, and a write that fails stops the recording.
#include <QString>
#include <cstdint>
#include <memory>

#include "recording/data_file.h"
#include "session/durable_file.h"
#include "session/sample_sink.h"

namespace airv::session {

class DataFileSink final : public SampleSink {
  public:
    DataFileSink(DurableFileFactory createFile, std::uint32_t recordsPerFile);

    // Creates `path` and writes the heading line. False (with the reason in
    // `error`, if given) when the file cannot be created or written; nothing
    // changes then.
    bool Start(const QString& path, QString* error = nullptr);
    void Stop();
    bool Recording() const { return recording_; }

    // Writes the record of `sample` while recording and sets its number.
    // A write that fails stops the recording; TakeFailure() then says why.
    void Take(Sample& sample) override;
    // The message of the write failure since the last call; empty if none.
    QString TakeFailure();

    // Records written in this recording (all files together).
    std::uint64_t RecordCount() const { return recordCount_; }
    // The chosen file and the file now written (a continuation file after
    // recordsPerFile records).
    const QString& DataFileName() const { return dataFileName_; }
    QString CurrentFilePath() const;
    std::uint32_t FileSequence() const { return fileSequence_; }

  private:
    bool Open(const QString& path);
    bool WriteRecord(const std::string& line);

    DurableFileFactory createFile_;
    std::uint32_t recordsPerFile_;
    bool recording_ = false;
    std::uint64_t recordCount_ = 0;
    std::unique_ptr<DurableFile> file_;
    QString dataFileName_;
    std::uint32_t fileSequence_ = 0;
    QString failure_;
};

}  // namespace airv::session
