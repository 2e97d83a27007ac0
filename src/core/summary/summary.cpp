#include "summary/summary.h"

namespace airv::summary {

namespace {

constexpr int kCelsiusColumns[kQuantityCount] = {column::kCO2, column::kTempC, column::kRH,
                                                 column::kDewC, column::kWetC};
constexpr int kFahrenheitColumns[kQuantityCount] = {column::kCO2, column::kTempF, column::kRH,
                                                    column::kDewF, column::kWetF};

bool Beyond(const CellReading& reading, double limit, bool above) {
    switch (reading.kind) {
        case ReadingKind::Number: {
            // tenths / 10.0 is the double nearest the decimal text, as the
            // alarm evaluation reads it.
            const double value = static_cast<double>(reading.tenths) / 10.0;
            return above ? value > limit : value < limit;
        }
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

int ColumnOf(Quantity q, bool celsius) {
    return (celsius ? kCelsiusColumns : kFahrenheitColumns)[static_cast<int>(q)];
}

std::optional<double> QuantitySummary::MeanTenths() const {
    if (counted == 0) return std::nullopt;
    return static_cast<double>(sumTenths) / static_cast<double>(counted);
}

std::optional<double> LimitSummary::Share() const {
    if (secondsWithReading > 0)
        return static_cast<double>(seconds) / static_cast<double>(secondsWithReading);
    if (recordsWithReading > 0)
        return static_cast<double>(records) / static_cast<double>(recordsWithReading);
    return std::nullopt;
}

SummaryBuilder::SummaryBuilder(const SummarySettings& settings) {
    summary_.celsius = settings.celsius;
    for (int q = 0; q < kQuantityCount; ++q)
        columns_[static_cast<std::size_t>(q)] =
            ColumnOf(static_cast<Quantity>(q), settings.celsius);
    auto add = [&](Quantity q, LimitKind kind, double limit) {
        LimitSummary s;
        s.quantity = q;
        s.kind = kind;
        s.limit = limit;
        summary_.limits.push_back(s);
        LimitState state;
        state.column = ColumnOf(q, settings.celsius);
        state.limit = limit;
        state.above = kind != LimitKind::AlarmLow;
        limitStates_.push_back(state);
    };
    for (const double ppm : settings.co2Thresholds) add(Quantity::CO2, LimitKind::Co2Guide, ppm);
    for (const AlarmSpec& a : kAlarms) {
        if (!(settings.alarms.*a.on)) continue;
        const bool c = settings.celsius;
        add(a.quantity, LimitKind::AlarmHigh, settings.alarms.*(c ? a.highC : a.highF));
        add(a.quantity, LimitKind::AlarmLow, settings.alarms.*(c ? a.lowC : a.lowF));
    }
}

void SummaryBuilder::AddRow(std::string_view line) {
    AddCells(recording::SplitCells(line));
}

void SummaryBuilder::AddCells(const RowCells& cells) {
    Summary& s = summary_;
    ++s.records;
    const std::optional<std::int64_t> seconds = RowSeconds(cells[column::kTime]);
    Timeline::Step step;
    if (seconds) {
        step = timeline_.Next(*seconds);
        if (step.first) s.firstTime = std::string(cells[column::kTime]);
        s.lastTime = std::string(cells[column::kTime]);
        s.lastDay = step.day;
        s.lengthSeconds = timeline_.Elapsed();
    } else {
        ++s.untimed;
    }

    std::array<CellReading, recording::kColumnCount> readings{};
    std::array<bool, recording::kColumnCount> read{};
    auto readingAt = [&](int c) -> const CellReading& {
        const auto i = static_cast<std::size_t>(c);
        if (!read[i]) {
            readings[i] = ReadCell(cells[i]);
            read[i] = true;
        }
        return readings[i];
    };

    for (int q = 0; q < kQuantityCount; ++q) {
        QuantitySummary& qs = s.quantities[static_cast<std::size_t>(q)];
        const CellReading& r = readingAt(columns_[static_cast<std::size_t>(q)]);
        switch (r.kind) {
            case ReadingKind::Number: {
                ++qs.counted;
                qs.sumTenths += r.tenths;
                const bool lower = !qs.min || r.tenths < qs.min->tenths;
                const bool higher = !qs.max || r.tenths > qs.max->tenths;
                if (lower || higher) {
                    Moment m;
                    m.tenths = r.tenths;
                    m.position = s.records;
                    m.recordNumber = std::string(cells[column::kNumber]);
                    if (seconds) {
                        m.time = std::string(cells[column::kTime]);
                        m.day = step.day;
                    }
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
        const CellReading& r = readingAt(state.column);
        const bool has = r.HasReading();
        const bool beyond = has && Beyond(r, state.limit, state.above);
        if (has) ++ls.recordsWithReading;
        if (beyond) ++ls.records;
        if (!seconds) continue;
        // The time since the last timed record belongs to that record.
        if (!step.first) {
            if (state.hasReading) ls.secondsWithReading += step.seconds;
            if (state.beyond) ls.seconds += step.seconds;
        }
        state.hasReading = has;
        state.beyond = beyond;
    }
}

}  // namespace airv::summary
