#pragma once
// The simulated meter's data logger: its sets, their records, and the pieces
// it hands over, one per pacing byte. Written apart from the application's
// transfer on purpose, from the exchange as the meter sees it.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/sim_frames.h"

namespace airv::sim {

struct SimLoggerSet {
    std::uint16_t records = 0;
    // Start time as the meter stores it: three BCD bytes (hours, minutes,
    // seconds). A damaged byte is kept as it is.
    std::uint8_t startBcd[3] = {0x09, 0x30, 0x00};
    std::uint16_t intervalSeconds = 5;
};

// Record k (1-based) of set `set`: drifting ordinary readings, with now and
// then the status bit, a temperature over range of either sign, CO2 above
// 6000 and a temperature below zero, at fixed places so that tests can tell
// what a listed row must show.
SimReading LoggerRecordReading(int set, std::uint32_t k);

// Record as logged: status, a byte the program does not read, CO2, RH,
// temperature word.
QByteArray EncodeLoggerRecord(const SimReading& reading, std::uint8_t unusedByte = 0x00);

// "40,32", "40@23:59:50/5,0", "full" (a full 128 K memory), "none"/"0".
// On error: nothing, and `error` says why.
std::optional<std::vector<SimLoggerSet>> ParseLoggerSets(const QString& description,
                                                         QString* error);

// The N = 2 sets of 16,190 and 0 records that fill the record area exactly.
std::vector<SimLoggerSet> FullLoggerSets();

class SimLogger {
  public:
    void SetSets(std::vector<SimLoggerSet> sets);
    const std::vector<SimLoggerSet>& Sets() const { return sets_; }

    // N and M of the announcement.
    std::uint8_t SetCount() const;
    std::uint32_t EndAddress() const;
    QByteArray Announcement() const;

    // Header followed by the records of set `set` (1-based).
    QByteArray SetBytes(int set) const;

    // The transfer, as the meter walks through it.
    void BeginTransfer();
    bool InTransfer() const { return inTransfer_; }
    // A pacing byte arrived. Returns the next piece; `isHeader` tells a
    // header apart. After the last set the next pacing byte ends the
    // transfer (empty piece, `ended` set).
    QByteArray NextPiece(bool* isHeader, bool* ended);
    void AbandonTransfer() { inTransfer_ = false; }

  private:
    std::vector<SimLoggerSet> sets_;
    bool inTransfer_ = false;
    std::size_t set_ = 0;  // 0-based set being sent
    bool headerSent_ = false;
    std::uint32_t offset_ = 0;  // record bytes of the set already sent
    QByteArray current_;        // the bytes of the set being sent
};

}  // namespace airv::sim
