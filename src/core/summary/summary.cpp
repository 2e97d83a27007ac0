/*
 * Builds a Summary one row at a time. The constructor fixes which line columns hold the five
 * quantities in the chosen unit and makes one limit entry per CO2 guide value and two per enabled
 * alarm, keeping summary_.limits and limitStates_ parallel by index. AddRow reads a TAB-separated
 * list row and AddReadings a typed record; both end in Add, which counts marks, keeps the first
 * record with each extreme, sums the tenths for the mean and credits the time between timed
 * records to the limits. Rows must come in record order, since timeline_ steps each timed row
 * against the one before it.
 */
#include "summary/summary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "recording/sampling.h"

namespace airv::summary {

namespace {

// Indexed by Quantity, so the order must match the enum: CO2, Temperature, Humidity, Dew, Wet.
constexpr int kCelsiusColumns[kQuantityCount] = {column::kCO2, column::kTempC, column::kRH,
                                                 column::kDewC, column::kWetC};
constexpr int kFahrenheitColumns[kQuantityCount] = {column::kCO2, column::kTempF, column::kRH,
                                                    column::kDewF, column::kWetF};

// The first whole number of tenths t whose value t / 10.0 lies above the
// limit (`above`), or the last that lies below it. t / 10.0 is the double
// nearest the decimal text, as the alarm evaluation reads it, so a reading
// equal to the limit is within it.
std::int64_t EdgeTenths(double limit, bool above) {
    constexpr double kFar = 1e17;
    // From ±1e17 on, the limit lies past every cell's tenths (under 1e18), so the edge goes to the
    // far end of the range; NaN fails the first test and takes this branch.
    if (!(limit < kFar)) return above ? INT64_MAX : INT64_MAX - 1;
    if (!(limit > -kFar)) return above ? INT64_MIN + 1 : INT64_MIN;
    // Starts a little below the estimate floor(limit * 10), since limit * 10 may round either way,
    // then steps until the test holds exactly. Example: limit 1000, above: from 9998 up to 10001,
    // since 10000 / 10.0 equals the limit and lies within it.
    auto t = static_cast<std::int64_t>(std::floor(limit * 10)) - 2;
    if (above) {
        while (!(static_cast<double>(t) / 10.0 > limit)) ++t;
        while (static_cast<double>(t - 1) / 10.0 > limit) --t;
    } else {
        // A low limit starts above the estimate instead. Example: low limit 18.5: from 187 down to
        // 184, since 18.5 is not below 18.5.
        t += 4;
        while (!(static_cast<double>(t) / 10.0 < limit)) --t;
        while (static_cast<double>(t + 1) / 10.0 < limit) ++t;
    }
    return t;
}

// Range marks count as beyond only on their own side: OL above a guide or high limit, -OL below a
// low limit; other marks never count.
bool Beyond(const CellReading& reading, std::int64_t edgeTenths, bool above) {
    switch (reading.kind) {
        case ReadingKind::Number:
            return above ? reading.tenths >= edgeTenths : reading.tenths <= edgeTenths;
        case ReadingKind::Over:
            return above;
        case ReadingKind::Under:
            return !above;
        default:
            return false;
    }
}

struct AlarmSpec {
    Quantity quantity;
    // Member pointers into AlarmLimits; humidity and CO2 have no unit, so their Celsius and
    // Fahrenheit pointers name the same fields.
    bool alarms::AlarmLimits::*on;
    double alarms::AlarmLimits::*highC;
    double alarms::AlarmLimits::*lowC;
    double alarms::AlarmLimits::*highF;
    double alarms::AlarmLimits::*lowF;
};

// The alarms in the order the live cycle evaluates them.
constexpr AlarmSpec kAlarms[] = {
    {Quantity::Temperature, &alarms::AlarmLimits::TempAlarmOn, &alarms::AlarmLimits::TempHighC,
     &alarms::AlarmLimits::TempLowC, &alarms::AlarmLimits::TempHighF,
     &alarms::AlarmLimits::TempLowF},
    {Quantity::Dew, &alarms::AlarmLimits::DewAlarmOn, &alarms::AlarmLimits::DewHighC,
     &alarms::AlarmLimits::DewLowC, &alarms::AlarmLimits::DewHighF, &alarms::AlarmLimits::DewLowF},
    {Quantity::Wet, &alarms::AlarmLimits::WetAlarmOn, &alarms::AlarmLimits::WetHighC,
     &alarms::AlarmLimits::WetLowC, &alarms::AlarmLimits::WetHighF, &alarms::AlarmLimits::WetLowF},
    {Quantity::Humidity, &alarms::AlarmLimits::HumAlarmOn, &alarms::AlarmLimits::HumHigh,
     &alarms::AlarmLimits::HumLow, &alarms::AlarmLimits::HumHigh, &alarms::AlarmLimits::HumLow},
    {Quantity::CO2, &alarms::AlarmLimits::CO2AlarmOn, &alarms::AlarmLimits::CO2High,
     &alarms::AlarmLimits::CO2Low, &alarms::AlarmLimits::CO2High, &alarms::AlarmLimits::CO2Low},
};

}  // namespace

namespace {
std::string TimeText(const std::optional<std::int64_t>& seconds) {
    return seconds ? recording::TimeOfDayText(*seconds) : std::string();
}
}  // namespace

std::string Moment::Time() const {
    return TimeText(seconds);
}
std::string Summary::FirstTime() const {
    return TimeText(firstSeconds);
}
std::string Summary::LastTime() const {
    return TimeText(lastSeconds);
}

// Relies on Quantity's values being 0 to 4 in array order.
int ColumnOf(Quantity q, bool celsius) {
    return (celsius ? kCelsiusColumns : kFahrenheitColumns)[static_cast<int>(q)];
}

std::optional<double> QuantitySummary::MeanTenths() const {
    if (counted == 0) return std::nullopt;
    return static_cast<double>(sumTenths) / static_cast<double>(counted);
}

std::optional<double> LimitSummary::Share() const {
    // The share of time is used whenever some timed interval had a reading; 600 s beyond out of
    // 3600 s gives 0.1667.
    if (secondsWithReading > 0)
        return static_cast<double>(seconds) / static_cast<double>(secondsWithReading);
    if (recordsWithReading > 0)
        return static_cast<double>(records) / static_cast<double>(recordsWithReading);
    return std::nullopt;
}

SummaryBuilder::SummaryBuilder(const SummarySettings& settings) {
    summary_.celsius = settings.celsius;
    // -1 marks the columns no quantity reads; AddRow uses it to choose between reading a cell and
    // only finding its end.
    quantityAt_.fill(-1);
    for (std::size_t q = 0; q < kQuantityCount; ++q) {
        columns_[q] = ColumnOf(static_cast<Quantity>(q), settings.celsius);
        quantityAt_[static_cast<std::size_t>(columns_[q])] = static_cast<int>(q);
        // In Celsius the read columns are 2 to 6, so AddRow stops after column 6; in Fahrenheit it
        // stops after column 9.
        lastColumn_ = std::max(lastColumn_, columns_[q]);
    }
    auto add = [&](Quantity q, LimitKind kind, double limit) {
        LimitSummary s;
        s.quantity = q;
        s.kind = kind;
        s.limit = limit;
        summary_.limits.push_back(s);
        LimitState state;
        state.quantity = static_cast<int>(q);
        // Guides and high alarm limits look above; only low alarm limits look below.
        state.above = kind != LimitKind::AlarmLow;
        state.edgeTenths = EdgeTenths(limit, state.above);
        limitStates_.push_back(state);
    };
    // Guide values come first, then each enabled alarm's high and low limit in kAlarms order;
    // duplicate thresholds give duplicate entries. This order is shared by summary_.limits and
    // limitStates_, which Add matches by index.
    for (const double ppm : settings.co2Thresholds) add(Quantity::CO2, LimitKind::Co2Guide, ppm);
    for (const AlarmSpec& a : kAlarms) {
        if (!(settings.alarms.*a.on)) continue;
        const bool c = settings.celsius;
        add(a.quantity, LimitKind::AlarmHigh, settings.alarms.*(c ? a.highC : a.highF));
        add(a.quantity, LimitKind::AlarmLow, settings.alarms.*(c ? a.lowC : a.lowF));
    }
}

void SummaryBuilder::AddRow(std::string_view line) {
    // One pass over the row, as far as the last column the summary reads;
    // the reading cells are read on the way.
    std::string_view recordNumber;
    std::optional<std::int64_t> seconds;
    std::array<CellReading, kQuantityCount> readings{};
    // A row with too few cells leaves the quantities it lacks counted as no reading.
    for (CellReading& r : readings) r.kind = ReadingKind::Unreadable;  // a missing cell
    const char* p = line.data();
    const char* const end = p + line.size();
    for (int c = 0; c <= lastColumn_; ++c) {
        const int q = quantityAt_[static_cast<std::size_t>(c)];
        const char* cellEnd;
        if (q >= 0) {
            cellEnd = ReadCellAt(p, end, readings[static_cast<std::size_t>(q)]);
        } else {
            cellEnd = CellEnd(p, end);
            const std::string_view cell(p, static_cast<std::size_t>(cellEnd - p));
            // recordNumber points into line; Add copies it into a string when it keeps it in a
            // Moment.
            if (c == column::kNumber) recordNumber = cell;
            if (c == column::kTime) seconds = RowSeconds(cell);
        }
        // The line has no more TABs, so any later columns stay missing.
        if (cellEnd == end) break;
        // Skips the TAB that ends this cell.
        p = cellEnd + 1;
    }
    Add(recordNumber, seconds, readings);
}

void SummaryBuilder::AddReadings(std::uint64_t recordNumber, std::string_view stamp,
                                 const meter::Readings& readings) {
    const bool celsius = summary_.celsius;
    // The array follows Quantity order, not column order.
    const std::array<CellReading, kQuantityCount> values = {
        ReadingOf(readings.CO2Value), ReadingOf(celsius ? readings.TempC : readings.TempF),
        ReadingOf(readings.RHValue), ReadingOf(celsius ? readings.DewC : readings.DewF),
        ReadingOf(celsius ? readings.WetC : readings.WetF)};
    // The to_string temporary lives until Add returns, so the view of it stays valid throughout.
    Add(std::to_string(recordNumber), RowSeconds(stamp), values);
}

void SummaryBuilder::Add(std::string_view recordNumber, const std::optional<std::int64_t>& seconds,
                         const std::array<CellReading, kQuantityCount>& readings) {
    Summary& s = summary_;
    // Counted before the extremes, so Moment::position is 1 for the first record.
    ++s.records;
    Timeline::Step step;
    if (seconds) {
        // timeline_ sees only timed rows; step.first marks the first of them.
        step = timeline_.Next(*seconds);
        if (step.first) s.firstSeconds = seconds;
        s.lastSeconds = seconds;
        s.lastDay = step.day;
        s.lengthSeconds = timeline_.Elapsed();
    } else {
        ++s.untimed;
    }

    for (std::size_t q = 0; q < kQuantityCount; ++q) {
        QuantitySummary& qs = s.quantities[q];
        const CellReading& r = readings[q];
        switch (r.kind) {
            case ReadingKind::Number: {
                ++qs.counted;
                qs.sumTenths += r.tenths;
                // Strict comparisons keep the first record with an extreme value; the first number
                // sets both extremes.
                const bool lower = !qs.min || r.tenths < qs.min->tenths;
                const bool higher = !qs.max || r.tenths > qs.max->tenths;
                if (lower || higher) {
                    Moment m;
                    m.tenths = r.tenths;
                    m.position = s.records;
                    m.recordNumber = std::string(recordNumber);
                    if (seconds) {
                        m.seconds = seconds;
                        m.day = step.day;
                    }
                    // min copies m before max moves it, so the order of these two lines matters.
                    if (lower) qs.min = m;
                    if (higher) qs.max = std::move(m);
                }
                break;
            }
            case ReadingKind::Over:
                ++qs.over;
                break;
            case ReadingKind::Under:
                ++qs.under;
                break;
            case ReadingKind::NoReading:
            case ReadingKind::Unreadable:
                ++qs.noReading;
                break;
        }
    }

    for (std::size_t i = 0; i < limitStates_.size(); ++i) {
        LimitState& state = limitStates_[i];
        LimitSummary& ls = s.limits[i];
        const CellReading& r = readings[static_cast<std::size_t>(state.quantity)];
        // Records are counted beyond a limit whether or not they have a time; time is credited
        // only below.
        const bool has = r.HasReading();
        const bool beyond = has && Beyond(r, state.edgeTenths, state.above);
        if (has) ++ls.recordsWithReading;
        if (beyond) ++ls.records;
        // An untimed row changes neither the time totals nor the state, so the next timed row's
        // gap still goes to the last timed one.
        if (!seconds) continue;
        // The time since the last timed record belongs to that record.
        if (!step.first) {
            // Example: 10:00:00 beyond, then 10:05:00 within, a 300 s step: the second row adds
            // 300 s to the time beyond. The last timed record's own interval is never counted.
            if (state.hasReading) ls.secondsWithReading += step.seconds;
            if (state.beyond) ls.seconds += step.seconds;
        }
        state.hasReading = has;
        state.beyond = beyond;
    }
}

}  // namespace airv::summary
