#pragma once
// Saturation pressure and the wet-bulb balance shared by the dew/wet
// computation and both forms of the wet-bulb search. Private to meter/.
#include <cmath>
#include <cstdint>

namespace airv::meter::psychro {

inline constexpr double kZeroCelsius = 273.15;
inline constexpr double kAirPressure = 101325.0;
inline constexpr double kPsychrometer = 0.000662;  // per kelvin
inline constexpr double kStep = 0.01;              // search step, kelvin
inline constexpr double kBracket = 0.1;            // search bracket width, kelvin

// The search descends at most this many steps (10000 K); an answer further
// down counts as "never stops". Real readings need at most about 2e5.
inline constexpr std::int64_t kMaxSteps = 1'000'000;

// Wexler's saturation vapour pressure over water, Pa, x in kelvin.
inline double SaturationPressure(double x) {
    constexpr double g0 = -2991.2729, g1 = -6017.0128, g2 = 18.87643854, g3 = -0.028354721,
                     g4 = 1.7838301E-05, g5 = -8.4150417E-10, g6 = 4.4412543E-13, g7 = 2.858487;
    return std::exp(g0 / (x * x) + g1 / x + g2 + g3 * x + g4 * (x * x) + g5 * (x * x * x) +
                    g6 * (x * x * x * x) + g7 * std::log(x));
}

// d ln(es) / dx, for Newton steps on the balance.
inline double SaturationLogSlope(double x) {
    constexpr double g0 = -2991.2729, g1 = -6017.0128, g3 = -0.028354721, g4 = 1.7838301E-05,
                     g5 = -8.4150417E-10, g6 = 4.4412543E-13, g7 = 2.858487;
    return -2 * g0 / (x * x * x) - g1 / (x * x) + g3 + 2 * g4 * x + 3 * g5 * (x * x) +
           4 * g6 * (x * x * x) + g7 / x;
}

inline double PsychrometerFactor() {
    return kPsychrometer * kAirPressure;
}

// Vapour pressure of air at K kelvin and H % relative humidity.
inline double VapourPressure(double kelvin, double rh) {
    return rh * SaturationPressure(kelvin) * 0.01;
}

// The two balance values the downward search compares at step k
// (d = -k/100 exactly, so no rounding piles up over the steps).
struct Probe {
    double f1 = 0;
    double f2 = 0;
};

inline Probe ProbeAt(double kelvin, std::int64_t k) {
    const double d = -static_cast<double>(k) / 100.0;
    const double c = PsychrometerFactor();
    return {SaturationPressure(kelvin + d) + c * d,
            SaturationPressure(kelvin + d - kBracket) + c * (d - kBracket)};
}

// The search's stop test: e met exactly or bracketed by [f2, f1].
inline bool Stops(const Probe& p, double e) {
    return p.f1 == e || (e - p.f2) * (e - p.f1) <= 0;
}

}  // namespace airv::meter::psychro
