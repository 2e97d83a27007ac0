#include "meter/readings.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "meter/psychrometrics.h"
#include "texts/number_text.h"

namespace airv::meter {

namespace {

// The number a value text holds; nothing for a mark or anything else that
// is not a whole finite number text.
std::optional<double> ValueOf(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Adding +0 turns -0 into 0, so no "-0" reaches a screen or a file.
std::string Text(double value) {
    return texts::NumberText(value + 0.0);
}

}  // namespace

void Readings::DecodeStatus(std::uint8_t status) {
    NoReading = (status & 0x80) != 0;
}

void Readings::DecodeCO2(std::uint8_t high, std::uint8_t low) {
    const int ppm = high * 256 + low;
    CO2Value = ppm > 6000 ? kOverRange : Text(ppm);
}

void Readings::DecodeHumidity(std::uint8_t high, std::uint8_t low) {
    RHValue = Text((high * 256 + low) * 0.1);
}

void Readings::DecodeTemperature(std::uint8_t high, std::uint8_t low) {
    const int raw = high * 256 + low;
    TempOverRange = (raw & 0x4000) != 0;
    TempNegative = (raw & 0x8000) != 0;
    if (TempOverRange) {
        TempC = TempF = TempNegative ? kUnderRange : kOverRange;
        return;
    }
    // Whole tenths of a degree, so that neither unit picks up binary dust
    // (-16.9 C must read 1.58 F, not 1.57999999999999).
    const int magnitude = raw % 16384;
    const int tenths = TempNegative ? -magnitude : magnitude;
    TempC = Text(tenths / 10.0);
    TempF = Text((tenths * 18 + 3200) / 100.0);  // C * 9 / 5 + 32, in hundredths
}

void Readings::ComputeDewWet() {
    const auto fail = [this] { DewC = DewF = WetC = WetF = kNoReading; };

    const std::optional<double> rh = ValueOf(RHValue);
    if (!rh) return fail();
    const double h = *rh;
    if (h >= 100) {
        DewC = WetC = TempC;
        DewF = WetF = TempF;
        return;
    }
    if (TempOverRange) {
        DewC = DewF = WetC = WetF = TempNegative ? kUnderRange : kOverRange;
        return;
    }
    const std::optional<double> tc = ValueOf(TempC);
    if (!tc) return fail();
    const double t = *tc;

    const double kelvin = t + psychro::kZeroCelsius;
    const double e = psychro::VapourPressure(kelvin, h);
    const double gamma = std::log(e / 611.2);
    const double dew = 243.12 * gamma / (17.62 - gamma);
    const double dewF = dew * 1.8 + 32;
    // H = 0, temperatures at or below absolute zero, overflow: any value
    // that is not a number means no dew point or wet bulb can be shown.
    for (double v : {kelvin, e, gamma, dew, dewF})
        if (!std::isfinite(v)) return fail();

    const std::int64_t k = WetBulbSteps(t, h);
    if (k < 0) return fail();
    // Tw = T + d with d = -k/100. T carries at most two decimals when it
    // comes from the meter; then work in whole hundredths so that no binary
    // dust (0.299999999999999) reaches a text that is later cut, not rounded.
    double wet = t + -static_cast<double>(k) / 100.0;
    double wetF = wet * 1.8 + 32;
    const double hundredths = std::round(t * 100);
    if (std::fabs(t * 100 - hundredths) < 1e-6 && std::fabs(hundredths) < 1e12) {
        const double wetHundredths = hundredths - static_cast<double>(k);
        wet = wetHundredths / 100;
        wetF = (wetHundredths * 18 + 32000) / 1000;  // Tw * 1.8 + 32 in thousandths
    }

    if (!std::isfinite(wet) || !std::isfinite(wetF)) return fail();

    DewC = Text(dew);
    DewF = Text(dewF);
    WetC = Text(wet);
    WetF = Text(wetF);
}

void Readings::Decode(const RawReading& raw) {
    DecodeStatus(raw.status);
    DecodeCO2(raw.co2High, raw.co2Low);
    if (NoReading) {
        TempC = TempF = RHValue = kNoReading;
        DewC = DewF = WetC = WetF = kNoReading;
        return;
    }
    DecodeTemperature(raw.tempHigh, raw.tempLow);
    DecodeHumidity(raw.rhHigh, raw.rhLow);
    ComputeDewWet();
}

}  // namespace airv::meter
