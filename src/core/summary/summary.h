#pragma once
// What a person asks of a span of records: per quantity the extremes with
// their times, the mean and the records counted; how long and how much of
// the span lay beyond each CO2 guide value and each alarm limit that is on;
// the span's first and last time and its length. Marks ("OL", "-OL",
// "----") are counted apart and never averaged in.
//
//   SummaryBuilder builder(settings);
//   for (each row) builder.AddRow(line);   // "No.s" TAB "Time" TAB ppm ...
//   builder.AddReadings(number, stamp, readings);  // a record as it is taken
//   const Summary& s = builder.Result();
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alarms/alarms.h"
#include "meter/readings.h"
#include "summary/reading_cells.h"
#include "summary/timeline.h"

namespace airv::summary {

// In the order the summary shows them. Temperature, dew point and wet bulb
// are in the unit the main window shows.
enum class Quantity { CO2, Temperature, Humidity, Dew, Wet };
inline constexpr int kQuantityCount = 5;

// Common indoor-air guide values for CO2, in ppm.
inline const std::vector<double> kDefaultCo2Thresholds = {800, 1000, 1400};

struct SummarySettings {
    bool celsius = true;
    std::vector<double> co2Thresholds = kDefaultCo2Thresholds;  // ppm
    alarms::AlarmLimits alarms;                                 // limits of the alarms that are on
};

// Where an extreme occurred.
struct Moment {
    std::int64_t tenths = 0;
    std::uint64_t position = 0;           // 1 for the span's first record
    std::string recordNumber;             // the row's first cell
    std::optional<std::int64_t> seconds;  // of the day; nothing when the row has no time
    std::int64_t day = 0;                 // days after the first timed record
    // "hh:mm:ss", empty without a time.
    std::string Time() const;
};

struct QuantitySummary {
    std::uint64_t counted = 0;    // numbers: what the extremes and the mean are over
    std::uint64_t over = 0;       // "OL"
    std::uint64_t under = 0;      // "-OL"
    std::uint64_t noReading = 0;  // "----" and cells that are no reading at all
    std::int64_t sumTenths = 0;
    std::optional<Moment> min, max;  // the first record with the extreme value
    // In tenths; nothing when no number was counted.
    std::optional<double> MeanTenths() const;
};

enum class LimitKind { Co2Guide, AlarmHigh, AlarmLow };

// One line the readings may lie beyond: above a guide value or an alarm's
// high limit (numbers above it and "OL"), below an alarm's low limit
// (numbers below it and "-OL"). A value equal to the limit is within it.
// Time: each timed record stands for the time until the next timed record.
struct LimitSummary {
    Quantity quantity = Quantity::CO2;
    LimitKind kind = LimitKind::Co2Guide;
    double limit = 0;
    std::uint64_t records = 0;             // records beyond it
    std::uint64_t recordsWithReading = 0;  // records with a number or a range mark
    std::int64_t seconds = 0;              // time beyond it
    std::int64_t secondsWithReading = 0;   // time with a number or a range mark
    // Share of the time with a reading; of the records when the span has no
    // timed length (a single record, a logger set without times).
    std::optional<double> Share() const;
};

struct Summary {
    bool celsius = true;
    std::uint64_t records = 0;
    std::uint64_t untimed = 0;  // records whose time cell is no time of day
    // Times of day of the first and the last timed record.
    std::optional<std::int64_t> firstSeconds, lastSeconds;
    std::int64_t lastDay = 0;        // days from the first timed record to the last
    std::int64_t lengthSeconds = 0;  // from the first timed record to the last
    std::array<QuantitySummary, kQuantityCount> quantities;
    std::vector<LimitSummary> limits;

    const QuantitySummary& Of(Quantity q) const { return quantities[static_cast<int>(q)]; }
    // "hh:mm:ss", empty when no record has a time.
    std::string FirstTime() const;
    std::string LastTime() const;
};

// The row column of a quantity in the chosen unit.
int ColumnOf(Quantity q, bool celsius);

class SummaryBuilder {
  public:
    explicit SummaryBuilder(const SummarySettings& settings);

    // One list row: record number, time, then the eight reading cells.
    void AddRow(std::string_view line);
    // One record from its typed readings, counted as its row would be:
    // `stamp` is its "hh:mm:ss".
    void AddReadings(std::uint64_t recordNumber, std::string_view stamp,
                     const meter::Readings& readings);

    const Summary& Result() const { return summary_; }

  private:
    struct LimitState {
        int quantity = 0;
        bool above = true;
        // A number is beyond the limit from this many tenths on (above) or
        // up to it (below): the limit, met by whole tenths.
        std::int64_t edgeTenths = 0;
        bool beyond = false;  // of the last timed record
        bool hasReading = false;
    };

    void Add(std::string_view recordNumber, const std::optional<std::int64_t>& seconds,
             const std::array<CellReading, kQuantityCount>& readings);

    Summary summary_;
    std::array<int, kQuantityCount> columns_{};
    // For each column up to the last the summary reads: the quantity read
    // from it, -1 for none.
    std::array<int, recording::kColumnCount> quantityAt_{};
    int lastColumn_ = 0;
    std::vector<LimitState> limitStates_;
    Timeline timeline_;
};

}  // namespace airv::summary
