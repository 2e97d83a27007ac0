#pragma once
// The simulated meter's own frame encoder. It is written apart from the
// application's parser on purpose: a bug shared by both would go unseen.
#include <QByteArray>
#include <cstdint>

namespace airv::sim {

enum class TempRange { Normal, OverPositive, OverNegative };

struct SimReading {
    int co2Ppm = 800;         // sent as is (clamped to 0..65535); above 6000 is over range
    double tempC = 22.0;      // tenths are sent; the sign goes to bit 15
    double rhPercent = 45.0;  // tenths are sent
    bool noReading = false;   // status bit 7
    TempRange tempRange = TempRange::Normal;
};

// 02 status co2(2) rh(2) temp(2) 03, big-endian.
QByteArray EncodeLiveFrame(const SimReading& reading);

// AA 55 ... AA (11 bytes), N, M as 24 bits.
QByteArray EncodeAnnouncement(std::uint8_t setCount, std::uint32_t endAddress);

}  // namespace airv::sim
