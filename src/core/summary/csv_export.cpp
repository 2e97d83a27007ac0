/*
 * Exports a recorded list as CSV with ISO 8601 local times, in two passes over the same rows. The
 * first pass feeds CsvDayCount, whose day count lets FirstRecordDate move an anchor on the last
 * record back to the first record's date. The second pass gives each row to CsvRowWriter, which
 * dates it from that first day, adds the UTC offset, and copies the record number and reading
 * cells. Any unusable cell is named in the status column. Output goes to the write callback in
 * chunks, and DataFileRows makes every pass read the same length of file.
 */
#include "summary/csv_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include "files/regular_file.h"
#include "recording/data_file.h"
#include "summary/reading_cells.h"

namespace airv::summary {

namespace {

using recording::CivilDate;

// Pairs a CSV column name with the index of the list-row cell it is read from; kReadingColumns
// sets the CSV order.
struct CsvColumn {
    int column;  // in the list row
    const char* name;
};

// The reading columns of the CSV, in its order.
constexpr std::array<CsvColumn, 8> kReadingColumns = {{
    {column::kCO2, "co2_ppm"},
    {column::kTempC, "temperature_c"},
    {column::kTempF, "temperature_f"},
    {column::kRH, "humidity_percent"},
    {column::kDewC, "dew_point_c"},
    {column::kDewF, "dew_point_f"},
    {column::kWetC, "wet_bulb_c"},
    {column::kWetF, "wet_bulb_f"},
}};

// Gathers digits lowest first and copies them out in reverse, zero-padded to at least `width`: 7
// at width 2 gives "07", and a longer value is never cut.
void AppendDigits(std::string& out, std::int64_t value, int width) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 || n < width);
    while (n > 0) out += digits[--n];
}

// "2026-12-17T14:05:02+01:00" without a formatting call per row.
void AppendLocalTime(std::string& out, CivilDate date, std::int64_t seconds, int offset) {
    // AppendRow only calls this for years 1 to 9999, so four digits always suffice.
    AppendDigits(out, date.year, 4);
    out += '-';
    AppendDigits(out, date.month, 2);
    out += '-';
    AppendDigits(out, date.day, 2);
    out += 'T';
    // `seconds` is a second of the day: 50702 gives 14, 5 and 2, written as 14:05:02.
    AppendDigits(out, seconds / 3600, 2);
    out += ':';
    AppendDigits(out, seconds / 60 % 60, 2);
    out += ':';
    AppendDigits(out, seconds % 60, 2);
    // `offset` is in seconds; its sign is written first, then its size as hours and minutes:
    // -16200 gives -04:30.
    out += offset < 0 ? '-' : '+';
    if (offset < 0) offset = -offset;
    AppendDigits(out, offset / 3600, 2);
    out += ':';
    AppendDigits(out, offset / 60 % 60, 2);
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool AllDigits(std::string_view text) {
    // Accepts only a non-empty run of at most 19 characters, all digits, so a sign, blank or
    // letter counts as invalid.
    if (text.empty() || text.size() > 19) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Joins pairs with ';' as name=mark, e.g. "time=invalid;record=invalid".
void AddStatus(std::string& status, std::string_view name, std::string_view mark) {
    if (!status.empty()) status += ';';
    status.append(name);
    status += '=';
    status.append(mark);
}

}  // namespace

// Same column order as AppendRow writes, with a CR LF ending.
std::string CsvHeaderLine() {
    std::string line = "time,record";
    for (const CsvColumn& c : kReadingColumns) {
        line += ',';
        line += c.name;
    }
    line += ",status\r\n";
    return line;
}

// Rows without readable seconds are skipped here, and AppendRow also skips them in its timeline,
// so both timelines see the same seconds.
void CsvDayCount::AddRow(std::string_view line) {
    const std::optional<std::int64_t> seconds =
        RowSeconds(recording::SplitCells(line)[column::kTime]);
    if (!seconds) return;
    timeline_.Next(*seconds);
    last_ = seconds;
}

CivilDate LastRecordDate(std::int64_t lastSecondsOfDay, LocalMoment modified) {
    const std::int64_t latest = modified.secondsOfDay + kStampAheadAllowance;
    // The record's moment on the modification's day, the day after or the
    // day before: the latest that is not after `latest`.
    for (const std::int64_t shift : {1, 0}) {
        // The day after can only match when the allowance carries `latest` past midnight, that is
        // beyond 86400.
        if (shift * kSecondsPerDay + lastSecondsOfDay <= latest)
            return recording::AddDays(modified.date, shift);
    }
    return recording::AddDays(modified.date, -1);
}

CivilDate FirstRecordDate(const DateAnchor& anchor, const CsvDayCount& days) {
    // An anchor on the last record moves back by the days the rows span.
    if (anchor.record == DateAnchor::Record::First) return anchor.date;
    return recording::AddDays(anchor.date, -days.Days());
}

CsvRowWriter::CsvRowWriter(CivilDate firstRecordDate, recording::UtcOffsetRule offset)
    : firstDay_(recording::DaysFromCivil(firstRecordDate)), offset_(offset) {}

int CsvRowWriter::OffsetAt(std::int64_t day, std::int64_t secondsOfDay) {
    const CivilDate date = recording::CivilFromDays(day);
    // Caches per day, so a run of rows on one day asks the rule twice for that day rather than
    // once per row.
    if (day != cachedDay_) {
        cachedDay_ = day;
        // Most days keep one offset from start to end; only the two days a
        // year that the clock changes need the offset of every record.
        const int start = offset_(date, 0);
        const int end = offset_(date, kSecondsPerDay - 1);
        dayOffset_.reset();
        if (start == end) dayOffset_ = start;
    }
    return dayOffset_ ? *dayOffset_ : offset_(date, secondsOfDay);
}

void CsvRowWriter::AppendRow(std::string_view line, std::string& out) {
    // Counts every line given, even one with no usable cell.
    ++rows_;
    const RowCells cells = recording::SplitCells(line);
    std::string status;

    const std::optional<std::int64_t> seconds = RowSeconds(cells[column::kTime]);
    bool timed = false;
    if (seconds) {
        // step.day is added to the first record's day number to get this row's day.
        const Timeline::Step step = timeline_.Next(*seconds);
        const std::int64_t day = firstDay_ + step.day;
        const CivilDate date = recording::CivilFromDays(day);
        // ISO 8601's four-digit years only.
        if (date.year >= 1 && date.year <= 9999) {
            AppendLocalTime(out, date, *seconds, OffsetAt(day, *seconds));
            timed = true;
        }
    }
    // The time field stays empty here, but the other columns are still written.
    if (!timed) AddStatus(status, "time", "invalid");
    out += ',';
    const std::string_view number = Trim(cells[column::kNumber]);
    if (AllDigits(number)) {
        out.append(number);
    } else {
        AddStatus(status, "record", "invalid");
    }
    for (const CsvColumn& c : kReadingColumns) {
        out += ',';
        const std::string_view cell = cells[static_cast<std::size_t>(c.column)];
        // A cell that is not a plain number is named in the status, with the mark of its kind.
        if (!AppendPlainNumber(cell, out)) AddStatus(status, c.name, MarkText(ReadCell(cell).kind));
    }
    out += ',';
    out += status;
    out += "\r\n";
}

CsvOutcome WriteCsv(const RowPass& pass,
                    const std::function<DateAnchor(const CsvDayCount&)>& anchor,
                    const std::function<bool(std::string_view bytes)>& write,
                    recording::UtcOffsetRule offset, std::size_t chunkBytes) {
    CsvOutcome outcome;
    CsvDayCount days;
    // The anchor is asked only once, after the counting pass has seen every row.
    if (!pass([&days](std::string_view line) { days.AddRow(line); })) {
        outcome.readOk = false;
        return outcome;
    }
    CsvRowWriter writer(FirstRecordDate(anchor(days), days), offset);
    std::string buffer = CsvHeaderLine();
    // The room beyond chunkBytes holds the row that crosses the threshold before the buffer is
    // flushed.
    buffer.reserve(chunkBytes + 512);
    bool writeOk = true;
    outcome.readOk = pass([&](std::string_view line) {
        // After a failed write the pass still reads on, but its rows are dropped.
        if (!writeOk) return;
        writer.AppendRow(line, buffer);
        if (buffer.size() >= chunkBytes) {
            writeOk = write(buffer);
            buffer.clear();
        }
    });
    // Writes the tail that never reached chunkBytes, including a header-only buffer when there are
    // no rows.
    if (writeOk && !buffer.empty()) writeOk = write(buffer);
    outcome.writeOk = writeOk;
    // Counts only rows appended before any failed write.
    outcome.rows = writer.Rows();
    return outcome;
}

RowPass DataFileRows(const std::string& path, std::string* problem) {
    // Every pass reads as far as the file reached at the first: rows that a
    // recording appends meanwhile would have no date from the first pass.
    auto limit = std::make_shared<std::optional<std::uint64_t>>();
    // Each call opens the file anew, so the two passes of WriteCsv are two full reads.
    return [path, problem, limit](const std::function<void(std::string_view line)>& row) {
        const files::Opened opened = files::OpenRegularForReading(path);
        if (!opened.Ok()) {
            if (problem != nullptr) *problem = opened.problem;
            return false;
        }
        // The first pass fixes the length; later passes stop there even if the file has grown.
        if (!*limit) *limit = opened.size;
        std::uint64_t left = **limit;
        recording::DataFileReader reader([&row](std::string_view line) { row(line); });
        std::string chunk(64 * 1024, '\0');
        bool ok = true;
        while (left > 0) {
            const std::size_t want =
                left < chunk.size() ? static_cast<std::size_t>(left) : chunk.size();
            const ssize_t n = ::read(opened.fd, chunk.data(), want);
            // An interrupted read is simply tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                if (problem != nullptr) *problem = std::strerror(errno);
                ok = false;
                break;
            }
            // A file that shrank ends the pass early without counting as a failure.
            if (n == 0) break;
            left -= static_cast<std::uint64_t>(n);
            reader.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
        }
        // Called even after a read error.
        reader.Finish();
        ::close(opened.fd);
        return ok;
    };
}

std::optional<LocalMoment> FileModified(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    std::tm local{};
    const std::time_t modified = info.st_mtime;
    if (localtime_r(&modified, &local) == nullptr) return std::nullopt;
    LocalMoment moment;
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections.
    moment.date = {local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
                   static_cast<unsigned>(local.tm_mday)};
    // Local time of day in seconds, matching the row stamps that LastRecordDate compares it with.
    moment.secondsOfDay = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return moment;
}

}  // namespace airv::summary
