#pragma once
// A reading for the simulated meter's script.
#include "sim/sim_frames.h"

namespace airv::testing {

inline sim::SimReading Reading(int co2, double tempC, double rh) {
    sim::SimReading reading;
    reading.co2Ppm = co2;
    reading.tempC = tempC;
    reading.rhPercent = rh;
    return reading;
}

}  // namespace airv::testing
