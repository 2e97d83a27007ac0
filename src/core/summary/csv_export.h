#pragma once
// CSV of a list's records, for spreadsheets and pandas: RFC 4180 (comma,
// CR LF, a header row), UTF-8 (every byte written is ASCII), one row per
// record with its local date and time, ISO 8601 with the UTC offset.
//
// The files carry only the time of day, so dates are rebuilt in two passes:
// the first counts the midnights the times run over (CsvDayCount), the
// second writes the rows from the first record's date (CsvRowWriter).
// Numbers are written with a full stop whatever separator the list used;
// where a record holds OL, -OL or "----" its cell stays empty and the status
// column says which mark stood there ("co2_ppm=OL;temperature_c=----").
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "recording/civil_date.h"
#include "summary/timeline.h"

namespace airv::summary {

// "time,record,co2_ppm,...,status" and CR LF.
std::string CsvHeaderLine();

// Pass one: the days the records' times span.
class CsvDayCount {
  public:
    void AddRow(std::string_view line);
    // Midnights between the first and the last timed record.
    std::int64_t Days() const { return timeline_.Day(); }
    // The last timed record's time of day; nothing when no record has a time.
    std::optional<std::int64_t> LastSeconds() const { return last_; }

  private:
    Timeline timeline_;
    std::optional<std::int64_t> last_;
};

// A clock reading of the local wall clock.
struct LocalMoment {
    recording::CivilDate date;
    std::int64_t secondsOfDay = 0;
};

// A stamp may run up to this far ahead of the clock of the file system
// (stamps step by the sampling time and are pulled back to the clock only
// when their seconds drift): the last record is still taken to lie before
// the file's modification.
inline constexpr std::int64_t kStampAheadAllowance = 3600;

// The date of a file's last record, taken at the file's last modification:
// the latest day on which that record's time of day is not later than the
// modification (plus the allowance above). A record at 23:59:58 in a file
// closed at 00:00:03 lies on the day before.
recording::CivilDate LastRecordDate(std::int64_t lastSecondsOfDay, LocalMoment modified);

// Where the dates come from: the last record's date (a data file: from its
// modification time or as the user gives it) or the first record's (a
// logger set: the date its recording started).
struct DateAnchor {
    enum class Record { Last, First };
    Record record = Record::Last;
    recording::CivilDate date;
};
// The first timed record's date from the anchor and pass one.
recording::CivilDate FirstRecordDate(const DateAnchor& anchor, const CsvDayCount& days);

// Pass two: one CSV line per row, appended to `out`.
class CsvRowWriter {
  public:
    CsvRowWriter(recording::CivilDate firstRecordDate,
                 recording::UtcOffsetRule offset = recording::LocalUtcOffset);
    // A list row: record number, time, then the eight reading cells.
    void AppendRow(std::string_view line, std::string& out);
    std::uint64_t Rows() const { return rows_; }

  private:
    int OffsetAt(std::int64_t day, std::int64_t secondsOfDay);

    std::int64_t firstDay_;
    recording::UtcOffsetRule offset_;
    Timeline timeline_;
    std::uint64_t rows_ = 0;
    // The offset of the last day seen, when it holds for the whole day.
    std::int64_t cachedDay_ = INT64_MIN;
    std::optional<int> dayOffset_;
};

// Runs one whole pass over the rows, handing each to `row`; false when the
// rows could not be read.
using RowPass = std::function<bool(const std::function<void(std::string_view line)>& row)>;

struct CsvOutcome {
    bool readOk = true;
    bool writeOk = true;
    std::uint64_t rows = 0;
    bool Ok() const { return readOk && writeOk; }
};

// Both passes; the CSV goes to `write` in chunks of about `chunkBytes`, so
// memory stays bounded whatever the number of rows. `anchor` is asked for
// once pass one has run.
CsvOutcome WriteCsv(const RowPass& pass,
                    const std::function<DateAnchor(const CsvDayCount&)>& anchor,
                    const std::function<bool(std::string_view bytes)>& write,
                    recording::UtcOffsetRule offset = recording::LocalUtcOffset,
                    std::size_t chunkBytes = 256 * 1024);

// A data file's rows, read in chunks (the file as it is at each pass). When a
// pass fails, why goes to `problem` (if given; it must outlive the pass).
RowPass DataFileRows(const std::string& path, std::string* problem = nullptr);
// The file's last modification on the local clock; nothing when it cannot be read.
std::optional<LocalMoment> FileModified(const std::string& path);

}  // namespace airv::summary
