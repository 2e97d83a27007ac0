/*
 * Encodes the simulator's two byte sequences. A live frame has nine bytes: 0x02, a flag byte,
 * three big-endian 16-bit words for CO2 ppm, humidity tenths and temperature tenths, then 0x03. An
 * announcement has fifteen: eleven alternating 0xAA/0x55 bytes, the set count and a 24-bit end
 * address.
 */
#include "sim/sim_frames.h"

#include <algorithm>
#include <cmath>

namespace airv::sim {

namespace {

void PutWord(QByteArray& out, unsigned value) {
    out.append(static_cast<char>((value >> 8) & 0xFF));
    out.append(static_cast<char>(value & 0xFF));
}

unsigned Tenths(double value, unsigned max) {
    // Takes the magnitude and caps it at max: 23.46 gives 235, and a humidity of 7000 caps at
    // 65535.
    const double t = std::round(std::fabs(value) * 10.0);
    if (!(t >= 0)) return 0;  // NaN
    return static_cast<unsigned>(std::min(t, static_cast<double>(max)));
}

}  // namespace

QByteArray EncodeLiveFrame(const SimReading& reading) {
    QByteArray out;
    out.append('\x02');
    out.append(static_cast<char>(reading.noReading ? 0x80 : 0x00));
    PutWord(out, static_cast<unsigned>(std::clamp(reading.co2Ppm, 0, 0xFFFF)));
    PutWord(out, Tenths(reading.rhPercent, 0xFFFF));
    unsigned temp = Tenths(reading.tempC, 0x3FFF);
    // The low 14 bits hold the tenths, and 0x8000 marks a value below zero, so -12.34 gives 123 |
    // 0x8000 = 0x807B. An over-range state keeps the tenths and sets the top two bits to 01 or 11.
    if (reading.tempC < 0) temp |= 0x8000u;
    switch (reading.tempRange) {
        case TempRange::Normal:
            break;
        case TempRange::OverPositive:
            temp = (temp & 0x3FFFu) | 0x4000u;
            break;
        case TempRange::OverNegative:
            temp = (temp & 0x3FFFu) | 0xC000u;
            break;
    }
    PutWord(out, temp);
    out.append('\x03');
    return out;
}

QByteArray EncodeAnnouncement(std::uint8_t setCount, std::uint32_t endAddress) {
    QByteArray out;
    for (int i = 0; i < 11; ++i) out.append(static_cast<char>(i % 2 == 0 ? 0xAA : 0x55));
    out.append(static_cast<char>(setCount));
    // Only the low 24 bits are sent, high byte first, so 0x012345 goes out as 01 23 45.
    out.append(static_cast<char>((endAddress >> 16) & 0xFF));
    out.append(static_cast<char>((endAddress >> 8) & 0xFF));
    out.append(static_cast<char>(endAddress & 0xFF));
    return out;
}

}  // namespace airv::sim
