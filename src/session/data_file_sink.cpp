/*
 * Writes each offered sample as a numbered record line in a recording's data file. Start opens the
 * chosen file with its heading and resets the counters. Take hands each line to WriteRecord, which
 * switches to the next continuation file at each multiple of recordsPerFile. A failure leaves its
 * message for TakeFailure and stops the recording.
 */
#include "session/data_file_sink.h"

#include <utility>

#include "recording/sampling.h"
#include "session/qt_text.h"

namespace airv::session {

DataFileSink::DataFileSink(DurableFileFactory createFile, std::uint32_t recordsPerFile)
    : createFile_(std::move(createFile)), recordsPerFile_(recordsPerFile) {
    // Zero would make the modulo in WriteRecord divide by zero, so the default count is used
    // instead.
    if (recordsPerFile_ == 0) recordsPerFile_ = recording::kRecordsPerFile;
    if (!createFile_) createFile_ = CreateDurableFile;
}

QString DataFileSink::CurrentFilePath() const {
    if (fileSequence_ == 0) return dataFileName_;
    return QString::fromStdString(
        recording::ContinuationName(dataFileName_.toStdString(), fileSequence_));
}

bool DataFileSink::Open(const QString& path) {
    std::unique_ptr<DurableFile> file = createFile_(path);
    if (!file) return false;
    // On failure the new file is simply dropped and file_ is left as it was. WriteRecord has
    // already reset file_ at that point, so it stays null.
    if (!file->Write(recording::EncodeLine(recording::HeadingLine()))) return false;
    file_ = std::move(file);
    return true;
}

bool DataFileSink::Start(const QString& path, QString* error) {
    if (recording_) Stop();
    if (!Open(path)) {
        if (error) {
            *error = QText(texts::Str::StrDataFileNotCreated, path) + WhyNotWritten(path);
        }
        return false;
    }
    dataFileName_ = path;
    fileSequence_ = 0;
    recordCount_ = 0;
    recording_ = true;
    return true;
}

void DataFileSink::Stop() {
    recording_ = false;
    recordCount_ = 0;
    file_.reset();
}

bool DataFileSink::WriteRecord(const std::string& line) {
    // For example, with recordsPerFile 1000, records 1 to 1000 go to the chosen file. Before
    // record 1001 (count 1000) the sequence becomes 1 and the first continuation file opens. A
    // count of 0 never starts a new file.
    if (recordCount_ != 0 && recordCount_ % recordsPerFile_ == 0) {
        file_.reset();
        ++fileSequence_;
        const QString next = CurrentFilePath();
        if (!Open(next)) {
            failure_ = QText(texts::Str::StrContinuationNotCreated, next, recordCount_);
            return false;
        }
    }
    if (file_ == nullptr ||
        !file_->Write(recording::EncodeLine(recording::RecordLine(recordCount_ + 1, line)))) {
        // recordCount_ still holds the number of records written successfully, which is what the
        // message reports.
        failure_ = QText(texts::Str::StrDataFileNotWritten, CurrentFilePath(), recordCount_);
        return false;
    }
    ++recordCount_;
    return true;
}

void DataFileSink::Take(Sample& sample) {
    if (!recording_) {
        recordCount_ = 0;
        return;
    }
    if (WriteRecord(sample.Line())) {
        // The count was just incremented, so the sample carries the same 1-based number that
        // RecordLine wrote.
        sample.recordNumber = recordCount_;
    } else {
        Stop();
    }
}

QString DataFileSink::TakeFailure() {
    return std::exchange(failure_, QString());
}

}  // namespace airv::session
