#include "meter/readings.h"

#include <cmath>

#include "meter/psychrometrics.h"

namespace airv::meter {

void Readings::DecodeStatus(std::uint8_t status) {
    NoReading = (status & 0x80) != 0;
}

void Readings::DecodeCO2(std::uint8_t high, std::uint8_t low) {
    const int ppm = high * 256 + low;
    CO2Value = ppm > 6000 ? ReadingValue::OverRange() : ReadingValue::Exact(ppm, 0);
}

void Readings::DecodeHumidity(std::uint8_t high, std::uint8_t low) {
    RHValue = ReadingValue::Exact(high * 256 + low, 1);
}

void Readings::DecodeTemperature(std::uint8_t high, std::uint8_t low) {
    const int raw = high * 256 + low;
    TempOverRange = (raw & 0x4000) != 0;
    TempNegative = (raw & 0x8000) != 0;
    if (TempOverRange) {
        TempC = TempF = TempNegative ? ReadingValue::UnderRange() : ReadingValue::OverRange();
        return;
    }
    // Whole tenths of a degree, so that neither unit picks up binary dust
    // (-16.9 C must read 1.58 F, not 1.57999999999999).
    const int magnitude = raw % 16384;
    const int tenths = TempNegative ? -magnitude : magnitude;
    TempC = ReadingValue::Exact(tenths, 1);
    TempF = ReadingValue::Exact(tenths * 18 + 3200, 2);  // C * 9 / 5 + 32, in hundredths
}

void Readings::ComputeDewWet() {
    const auto fail = [this] { DewC = DewF = WetC = WetF = ReadingValue::NoReading(); };

    if (!RHValue.IsNumber()) return fail();
    const double h = RHValue.Number();
    if (h >= 100) {
        DewC = WetC = TempC;
        DewF = WetF = TempF;
        return;
    }
    if (TempOverRange) {
        DewC = DewF = WetC = WetF =
            TempNegative ? ReadingValue::UnderRange() : ReadingValue::OverRange();
        return;
    }
    if (!TempC.IsNumber()) return fail();
    const double t = TempC.Number();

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
    // Tw = T + d with d = -k/100. A temperature in whole hundredths (every
    // one the meter sends) gives the wet bulb exactly, in hundredths, so no
    // binary dust (0.299999999999999) reaches a text that is later cut.
    if (TempC.Exponent() >= -2 && std::fabs(t) < 1e10) {
        std::int64_t hundredths = TempC.Digits();
        for (int i = TempC.Exponent(); i > -2; --i) hundredths *= 10;
        const std::int64_t wetHundredths = hundredths - k;
        WetC = ReadingValue::Exact(wetHundredths, 2);
        WetF = ReadingValue::Exact(wetHundredths * 18 + 32000, 3);  // Tw * 1.8 + 32, thousandths
    } else {
        const double wet = t + -static_cast<double>(k) / 100.0;
        const double wetF = wet * 1.8 + 32;
        if (!std::isfinite(wet) || !std::isfinite(wetF)) return fail();
        WetC = ReadingValue::Computed(wet);
        WetF = ReadingValue::Computed(wetF);
    }
    DewC = ReadingValue::Computed(dew);
    DewF = ReadingValue::Computed(dewF);
}

void Readings::Decode(const RawReading& raw) {
    DecodeStatus(raw.status);
    DecodeCO2(raw.co2High, raw.co2Low);
    if (NoReading) {
        TempC = TempF = RHValue = ReadingValue::NoReading();
        DewC = DewF = WetC = WetF = ReadingValue::NoReading();
        return;
    }
    DecodeTemperature(raw.tempHigh, raw.tempLow);
    DecodeHumidity(raw.rhHigh, raw.rhLow);
    ComputeDewWet();
}

}  // namespace airv::meter
