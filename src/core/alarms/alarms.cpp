/*
 * Turns the alarm dialog's ten texts into stored limits in both units, and judges each frame's
 * readings against those limits. EntriesFor shows the limits of the current AlarmUnit as text.
 * ApplyEntries parses the texts back, checks each pair, and fills a copy with the entered unit and
 * the derived one; the caller's limits are replaced only when every check passes. EvaluateCycle
 * compares the readings of the displayed unit with the matching limits and updates the caller's
 * MarkSet in place from one cycle to the next.
 */
#include "alarms/alarms.h"

#include <cmath>

#include "texts/number_text.h"

namespace airv::alarms {

namespace {

using texts::LeadingNumber;
using texts::NumberText;

// Inside also stands for an alarm that is switched off.
enum class Verdict { Inside, Over, Under };

// The over- and under-range marks are over and under whatever the limits;
// a number equal to a limit is inside.
Verdict Judge(const meter::ReadingValue& reading, double high, double low) {
    switch (reading.GetKind()) {
        case meter::ReadingValue::Kind::OverRange:
            return Verdict::Over;
        case meter::ReadingValue::Kind::UnderRange:
            return Verdict::Under;
        case meter::ReadingValue::Kind::NoReading:
            // Its value is unknown: neither over nor under.
            return Verdict::Inside;
        case meter::ReadingValue::Kind::Number:
            break;
    }
    if (reading.Number() > high) return Verdict::Over;
    if (reading.Number() < low) return Verdict::Under;
    return Verdict::Inside;
}

struct Pair {
    double high;
    double low;
};

}  // namespace

// floor rounds toward minus infinity, so negatives go down: DeriveCelsius(0) gives -17.77… times
// 10 is -177.7…, floored to -178, so -17.8; DeriveFahrenheit(-17.8) then gives -0.1, not 0.
double DeriveFahrenheit(double celsius) {
    return std::floor((celsius * 1.8 + 32) * 10) / 10;
}

double DeriveCelsius(double fahrenheit) {
    return std::floor(((fahrenheit - 32) / 1.8) * 10) / 10;
}

// Any AlarmUnit other than 'F' counts as Celsius. Humidity and CO2 have a single field each and
// show it whatever the unit.
LimitEntries EntriesFor(const AlarmLimits& limits) {
    LimitEntries e;
    const bool celsius = limits.AlarmUnit != 'F';
    e.TTH = NumberText(celsius ? limits.TempHighC : limits.TempHighF);
    e.TTL = NumberText(celsius ? limits.TempLowC : limits.TempLowF);
    e.TDH = NumberText(celsius ? limits.DewHighC : limits.DewHighF);
    e.TDL = NumberText(celsius ? limits.DewLowC : limits.DewLowF);
    e.TWH = NumberText(celsius ? limits.WetHighC : limits.WetHighF);
    e.TWL = NumberText(celsius ? limits.WetLowC : limits.WetLowF);
    e.THH = NumberText(limits.HumHigh);
    e.THL = NumberText(limits.HumLow);
    e.TPH = NumberText(limits.CO2High);
    e.TPL = NumberText(limits.CO2Low);
    return e;
}

bool ApplyEntries(const LimitEntries& entries, AlarmLimits& limits) {
    // Row 0 holds the high texts and row 1 the low ones; the columns follow the order of `pairs`.
    const std::string* texts[2][5] = {
        {&entries.TTH, &entries.TDH, &entries.TWH, &entries.THH, &entries.TPH},
        {&entries.TTL, &entries.TDL, &entries.TWL, &entries.THL, &entries.TPL}};
    Pair pairs[5];  // temperature, dew, wet, humidity, CO2
    bool valid = true;
    for (int i = 0; i < 5; ++i) {
        if (texts[0][i]->empty() || texts[1][i]->empty()) valid = false;
        pairs[i].high = LeadingNumber(texts::DecimalToPoint(*texts[0][i]));
        pairs[i].low = LeadingNumber(texts::DecimalToPoint(*texts[1][i]));
        // The negated test also refuses equal limits and a NaN on either side.
        if (!(pairs[i].low < pairs[i].high)) valid = false;
    }
    if (!valid) return false;

    // Only the first three pairs (temperature, dew, wet) have a second unit; humidity and CO2 are
    // stored as entered.
    const bool celsius = limits.AlarmUnit != 'F';
    const auto other = [celsius](double v) {
        return celsius ? DeriveFahrenheit(v) : DeriveCelsius(v);
    };
    // Limits so large that the other unit overflows would compare and show
    // as nonsense; they are refused like any other invalid entry.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(other(pairs[i].high)) || !std::isfinite(other(pairs[i].low)))
            return false;

    // The caller's limits change only at the final assignment, all at once.
    AlarmLimits next = limits;
    next.HumHigh = pairs[3].high;
    next.HumLow = pairs[3].low;
    next.CO2High = pairs[4].high;
    next.CO2Low = pairs[4].low;
    // Indexed [unit][quantity][high, low], with unit 0 Celsius and 1 Fahrenheit. For example, a
    // Celsius temperature pair of 30 and 10 also stores TempHighF 86 and TempLowF 50.
    double* fields[2][3][2] = {{{&next.TempHighC, &next.TempLowC},
                                {&next.DewHighC, &next.DewLowC},
                                {&next.WetHighC, &next.WetLowC}},
                               {{&next.TempHighF, &next.TempLowF},
                                {&next.DewHighF, &next.DewLowF},
                                {&next.WetHighF, &next.WetLowF}}};
    const int entered = celsius ? 0 : 1;
    for (int i = 0; i < 3; ++i) {
        *fields[entered][i][0] = pairs[i].high;
        *fields[entered][i][1] = pairs[i].low;
        *fields[1 - entered][i][0] = other(pairs[i].high);
        *fields[1 - entered][i][1] = other(pairs[i].low);
    }
    limits = next;
    return true;
}

int EvaluateCycle(const AlarmLimits& limits, const meter::Readings& readings, bool showCelsius,
                  MarkSet& marks) {
    struct Item {
        bool on;
        const meter::ReadingValue& reading;
        double high, low;
    };
    // The unit comes from showCelsius, not AlarmUnit, so readings and limits are always taken in
    // the same displayed unit.
    const Item items[kQuantityCount] = {
        {limits.TempAlarmOn, showCelsius ? readings.TempC : readings.TempF,
         showCelsius ? limits.TempHighC : limits.TempHighF,
         showCelsius ? limits.TempLowC : limits.TempLowF},
        {limits.DewAlarmOn, showCelsius ? readings.DewC : readings.DewF,
         showCelsius ? limits.DewHighC : limits.DewHighF,
         showCelsius ? limits.DewLowC : limits.DewLowF},
        {limits.WetAlarmOn, showCelsius ? readings.WetC : readings.WetF,
         showCelsius ? limits.WetHighC : limits.WetHighF,
         showCelsius ? limits.WetLowC : limits.WetLowF},
        {limits.HumAlarmOn, readings.RHValue, limits.HumHigh, limits.HumLow},
        {limits.CO2AlarmOn, readings.CO2Value, limits.CO2High, limits.CO2Low},
    };

    int beeps = 0;
    for (int i = 0; i < kQuantityCount; ++i) {
        const Item& item = items[i];
        Marks& m = marks[static_cast<std::size_t>(i)];
        // An alarm that is off is judged Inside, so its marks are cleared.
        const Verdict verdict =
            item.on ? Judge(item.reading, item.high, item.low) : Verdict::Inside;
        switch (verdict) {
            case Verdict::Over:
                // While the reading stays over the limit, the mark flips each cycle: shown,
                // hidden, shown. A beep is counted on every such cycle, even one that hides the
                // mark. Clearing the opposite mark keeps at most one mark on.
                m.over = !m.over;
                m.under = false;
                ++beeps;
                break;
            case Verdict::Under:
                m.under = !m.under;
                m.over = false;
                ++beeps;
                break;
            case Verdict::Inside:
                m.over = false;
                m.under = false;
                break;
        }
    }
    return beeps;
}

}  // namespace airv::alarms
