/*
 * Converts a data file to CSV, written either to a new file or to standard output when the target
 * is "-". WriteCsv reads the rows from DataFileRows, asks a callback once for the date anchor, and
 * passes each chunk of bytes to the output. On any read or write failure a partial file is removed
 * and kExitWriteFailed is returned. On success it reports the row count and, when a date source is
 * known, the date of the last record.
 */
#include "recorder/csv_convert.h"

#include <unistd.h>

#include <QFile>
#include <memory>
#include <string>

#include "files/whole_io.h"
#include "session/durable_file.h"
#include "summary/csv_export.h"

namespace airv::recorder {

namespace {

// Standard output as the CSV's file: every byte handed over, or false.
class StandardOutput final : public session::DurableFile {
  public:
    // WriteAll hands over every byte or returns false.
    bool Write(std::string_view bytes) override { return files::WriteAll(STDOUT_FILENO, bytes); }
};

}  // namespace

int ConvertToCsv(const Options& options, std::FILE* messages) {
    const std::string from = QFile::encodeName(options.convertFrom).toStdString();
    const bool toStandardOutput = options.csvTo == QLatin1String("-");
    std::unique_ptr<session::DurableFile> out;
    if (toStandardOutput) {
        out = std::make_unique<StandardOutput>();
    } else {
        out = session::CreateDurableFile(options.csvTo);
        if (out == nullptr) {
            std::fprintf(messages, "airvantis-rec: the CSV file could not be created: %s%s\n",
                         options.csvTo.toLocal8Bit().constData(),
                         session::WhyNotWritten(options.csvTo).toLocal8Bit().constData());
            return kExitWriteFailed;
        }
    }

    std::string problem;
    std::string dateSource;
    recording::CivilDate lastDate{};
    const summary::CsvOutcome outcome = summary::WriteCsv(
        summary::DataFileRows(from, &problem),
        [&](const summary::CsvDayCount& days) {
            summary::DateAnchor anchor;
            if (options.firstRecordDate) {
                anchor = {summary::DateAnchor::Record::First, *options.firstRecordDate};
                dateSource = "as given";
            } else if (options.lastRecordDate) {
                anchor = {summary::DateAnchor::Record::Last, *options.lastRecordDate};
                dateSource = "as given";
            } else if (const std::optional<summary::LocalMoment> modified =
                           summary::FileModified(from);
                       modified && days.LastSeconds()) {
                anchor = {summary::DateAnchor::Record::Last,
                          summary::LastRecordDate(*days.LastSeconds(), *modified)};
                dateSource = "from the file's modification time";
            }
            // The last record's date is the first record's date plus the day count: starting on
            // day D with Days() of 2 gives D plus 2 days.
            lastDate = recording::AddDays(summary::FirstRecordDate(anchor, days), days.Days());
            return anchor;
        },
        [&out](std::string_view bytes) { return out->Write(bytes); });

    // A read failure is reported in preference to a write failure.
    if (!outcome.readOk) {
        std::fprintf(messages, "airvantis-rec: the data file could not be read: %s (%s)\n",
                     from.c_str(), problem.c_str());
    } else if (!outcome.writeOk) {
        std::fprintf(messages, "airvantis-rec: the CSV could not be written: %s%s\n",
                     options.csvTo.toLocal8Bit().constData(),
                     toStandardOutput
                         ? ""
                         : session::WhyNotWritten(options.csvTo).toLocal8Bit().constData());
    }
    if (!outcome.Ok()) {
        // A CSV cut short would pass for the whole file.
        out.reset();
        if (!toStandardOutput) QFile::remove(options.csvTo);
        return kExitWriteFailed;
    }
    std::fprintf(messages, "airvantis-rec: %llu records from %s to %s",
                 static_cast<unsigned long long>(outcome.rows), from.c_str(),
                 toStandardOutput ? "standard output" : options.csvTo.toLocal8Bit().constData());
    // Printed only when the anchor came from a given date or from the modification time.
    if (!dateSource.empty())
        std::fprintf(messages, "; the last record on %s (%s)",
                     recording::IsoDateText(lastDate).c_str(), dateSource.c_str());
    std::fprintf(messages, "\n");
    return kExitOk;
}

}  // namespace airv::recorder
