#include <cmath>

#include "meter/psychrometrics.h"
#include "meter/readings.h"

namespace airv::meter {

using namespace psychro;

namespace {

// Step k has not stopped and lies above the balance point: both ends of its
// bracket are numbers above e.
bool Above(double kelvin, double e, std::int64_t k) {
    const Probe p = ProbeAt(kelvin, k);
    return !Stops(p, e) && p.f1 > e && p.f2 > e;
}

// Root of es(x) + c*(x - K) = e in [lo, hi], where the balance is above e at
// hi = K and es(K) is already known. Newton from above (the balance is
// increasing and convex, so it approaches from one side), falling back to
// bisection whenever a step leaves the bracket or is not a number. Only a
// guess is needed, so 1e-6 K is plenty.
double BalancePoint(double kelvin, double esKelvin, double e, double lo) {
    const double c = PsychrometerFactor();
    double hi = kelvin;
    double x = kelvin;
    double es = esKelvin;
    for (int i = 0; i < 200; ++i) {
        const double g = es + c * (x - kelvin) - e;
        if (g == 0) return x;
        if (g > 0) {
            hi = x;
        } else {
            lo = x;
        }
        const double slope = es * SaturationLogSlope(x) + c;
        double next = x - g / slope;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::fabs(next - x) < 1e-6 || hi - lo < 1e-6) return next;
        x = next;
        es = SaturationPressure(x);
    }
    return x;
}

// The literal search from step k on.
std::int64_t SearchFrom(double kelvin, double e, std::int64_t k) {
    for (; k <= kMaxSteps; ++k) {
        const Probe p = ProbeAt(kelvin, k);
        if (Stops(p, e)) return k;
        if (std::isnan(p.f2)) return -1;
    }
    return -1;
}

}  // namespace

std::int64_t WetBulbStepsStepwise(double tempC, double rh) {
    const double kelvin = tempC + kZeroCelsius;
    const double e = VapourPressure(kelvin, rh);
    if (std::isnan(e)) return -1;  // no comparison with NaN can ever stop it
    return SearchFrom(kelvin, e, 0);
}

std::int64_t WetBulbSteps(double tempC, double rh) {
    const double kelvin = tempC + kZeroCelsius;
    const double esKelvin = SaturationPressure(kelvin);  // f1 of step 0
    const double e = rh * esKelvin * 0.01;               // as VapourPressure
    if (std::isnan(e)) return -1;
    // Balance not above e at the air temperature (H of 100 or more, or
    // nothing left to search): only step 0 can stop, as the balance falls
    // further on the way down.
    if (!(esKelvin > e)) return Stops(ProbeAt(kelvin, 0), e) ? 0 : -1;

    // Step k stops once its lower end K - k/100 - 0.1 reaches the balance point.
    const double lowest = kelvin - static_cast<double>(kMaxSteps + 20) * kStep;
    const double x = BalancePoint(kelvin, esKelvin, e, lowest > 0 ? lowest : 0.0);
    const double guess = std::ceil((kelvin - x - kBracket) / kStep);
    std::int64_t k = 0;
    if (guess > 0) k = guess > static_cast<double>(kMaxSteps) ? kMaxSteps : std::int64_t(guess);

    // Go back until the step before is known to lie above the balance point
    // (the balance rises with temperature, so every earlier, warmer step lies
    // above it too); from there on the walk is the literal search and finds
    // the first stopping step exactly.
    while (k > 0 && !Above(kelvin, e, k - 1)) --k;
    return SearchFrom(kelvin, e, k);
}

}  // namespace airv::meter
