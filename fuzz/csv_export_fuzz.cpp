// A data file of any bytes, exported as CSV and summarised: every CSV line
// holds the eleven fields with no quote, a date-time or nothing in the first,
// the dates never run backwards and the last timed record falls on the date
// asked for; the summary's counts and times add up.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "recording/data_file.h"
#include "summary/csv_export.h"
#include "summary/summary.h"

using namespace airv;

namespace {

// Reports zero for every date and instant. The time checks below rely on this when they expect
// each time to end in "+00:00".
int Utc(recording::CivilDate, std::int64_t) {
    return 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    // The low bit of the first byte chooses the anchor: 0 anchors the last timed record, 1 the
    // first.
    const bool last = (in.Byte() & 1) == 0;
    const recording::CivilDate anchorDate =
        recording::CivilFromDays(static_cast<std::int64_t>(in.U32() % 6'000'000) - 2'000'000);
    const std::string file(in.Rest());

    std::vector<std::string> rows;
    // The rows are copied into owned strings, so the same rows can feed both the export and the
    // two summaries.
    recording::DataFileReader reader([&rows](std::string_view line) { rows.emplace_back(line); });
    reader.Feed(file);
    reader.Finish();

    std::string csv;
    // The rows pass replays the stored rows and never fails. The anchor ignores the day counts it
    // is given, and the sink appends to csv and always accepts.
    const summary::CsvOutcome outcome = summary::WriteCsv(
        [&rows](const std::function<void(std::string_view)>& row) {
            for (const std::string& r : rows) row(r);
            return true;
        },
        [&](const summary::CsvDayCount&) {
            return summary::DateAnchor{
                last ? summary::DateAnchor::Record::Last : summary::DateAnchor::Record::First,
                anchorDate};
        },
        [&csv](std::string_view bytes) { return csv.append(bytes), true; }, Utc, 512);
    fuzz::Check(outcome.Ok() && outcome.rows == rows.size(), "rows lost");

    std::size_t lines = 0;
    std::string previousDate;
    std::string lastDate;
    // Walks the CSV one CR LF line at a time. Trailing text with no CR LF fails the run.
    for (std::size_t at = 0; at < csv.size();) {
        const std::size_t end = csv.find("\r\n", at);
        fuzz::Check(end != std::string::npos, "line without CR LF");
        const std::string line = csv.substr(at, end - at);
        at = end + 2;
        fuzz::Check(line.find_first_of("\"\r\n") == std::string::npos,
                    "quote or line end in a row");
        std::size_t commas = 0;
        for (const char c : line) commas += c == ',';
        fuzz::Check(commas == 10, "not eleven fields");
        // The header line is checked only for its field count and the absence of quotes.
        if (lines++ == 0) continue;  // the header
        const std::string time = line.substr(0, line.find(','));
        // An empty first field is a record with no time and takes no part in the date checks.
        if (time.empty()) continue;
        // "2026-12-17T08:30:00+00:00" has 25 characters with T at index 10. The digit positions
        // below skip the separators at 4, 7, 10, 13 and 16.
        fuzz::Check(time.size() == 25 && time[10] == 'T' && time.substr(19) == "+00:00",
                    "not an ISO date-time");
        for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
            fuzz::Check(IsDigit(time[i]), "not an ISO date-time");
        const std::string date = time.substr(0, 10);
        // Text order of YYYY-MM-DD matches date order. previousDate starts empty, so the first
        // date always passes.
        fuzz::Check(date >= previousDate, "dates ran backwards");
        fuzz::Check(recording::ParseIsoDate(date).has_value(), "no such date");
        previousDate = lastDate = date;
    }
    // The CSV must hold the header plus exactly one line per row, including rows with no time.
    fuzz::Check(lines == rows.size() + 1, "a row per record");
    if (last && !lastDate.empty() && anchorDate.year >= 1 && anchorDate.year <= 9999)
        fuzz::Check(lastDate == recording::IsoDateText(anchorDate), "last record off its date");

    // Each row goes through the summary in both temperature units, with all three alarms on.
    for (const bool celsius : {true, false}) {
        summary::SummarySettings settings;
        settings.celsius = celsius;
        settings.alarms.TempAlarmOn = settings.alarms.CO2AlarmOn = settings.alarms.HumAlarmOn =
            true;
        summary::SummaryBuilder builder(settings);
        for (const std::string& r : rows) builder.AddRow(r);
        const summary::Summary& s = builder.Result();
        fuzz::Check(s.records == rows.size(), "summary lost rows");
        for (const summary::QuantitySummary& q : s.quantities) {
            // For each quantity, every record must land in exactly one of counted, over, under or
            // no reading.
            fuzz::Check(q.counted + q.over + q.under + q.noReading == s.records, "counts");
            // Extremes exist exactly when a value was counted. max is read only under that
            // condition.
            fuzz::Check(q.min.has_value() == (q.counted > 0), "extremes");
            if (q.min) fuzz::Check(q.min->tenths <= q.max->tenths, "min above max");
        }
        for (const summary::LimitSummary& l : s.limits) {
            // Records and seconds nest: those past a limit sit within those with a reading, which
            // sit within the whole recording.
            fuzz::Check(l.records <= l.recordsWithReading && l.recordsWithReading <= s.records,
                        "limit records");
            fuzz::Check(0 <= l.seconds && l.seconds <= l.secondsWithReading &&
                            l.secondsWithReading <= s.lengthSeconds,
                        "limit time");
        }
    }
    return 0;
}
