/*
 * Builds the simulated logger's memory image and walks a transfer through it. ParseLoggerSets
 * turns a text description into sets, checking the set count and that headers plus records fit the
 * record area. SimLogger keeps those sets and derives the announcement's set count and end address
 * from them. It generates each set's bytes on demand from LoggerRecordReading and
 * EncodeLoggerRecord, so records are never stored. A transfer runs BeginTransfer, then one
 * NextPiece per pacing byte, each returning a header, at most 256 record bytes, or the end;
 * SetSets or AbandonTransfer stop it.
 */
#include "sim/sim_logger.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace airv::sim {

namespace {

// End addresses are counted from here: with sets "40,32" EndAddress is 0x500 + (8 + 320) + (8 +
// 256) = 0x750.
constexpr std::uint32_t kRecordAreaStart = 0x500;
// 129,536 bytes, the limit ParseLoggerSets checks.
constexpr std::uint32_t kRecordAreaSize = 0x1FA00;
// The largest record piece NextPiece hands out for one pacing byte.
constexpr std::uint32_t kBlock = 256;

// Packs two decimal digits into one byte, so 59 becomes 0x59; this holds only for 0..99, which
// callers ensure with % 100.
std::uint8_t Bcd(int value) {
    return static_cast<std::uint8_t>(((value / 10) << 4) | (value % 10));
}

// Big-endian 16-bit word, high byte first, as in the set header.
void PutWord(QByteArray& out, unsigned value) {
    out.append(static_cast<char>((value >> 8) & 0xFF));
    out.append(static_cast<char>(value & 0xFF));
}

}  // namespace

// A pure function of set and k, so SetBytes regenerates any set identically at every transfer. For
// set 1 and k 1: CO2 400 + 138 = 538 ppm, 17.0 C and 34.0 % RH. The special cases are applied
// after the base values, each replacing one field; k 9 gives -(27 / 10) - 0.1 = -2.8 C.
SimReading LoggerRecordReading(int set, std::uint32_t k) {
    SimReading r;
    const std::uint32_t s = static_cast<std::uint32_t>(set);
    r.co2Ppm = static_cast<int>(400 + (k * 37 + s * 101) % 1500);
    r.tempC = static_cast<double>(150 + (k * 13 + s * 7) % 120) / 10.0;
    r.rhPercent = static_cast<double>(300 + (k * 29 + s * 11) % 400) / 10.0;
    if (k % 10 == 7) r.noReading = true;
    if (k % 23 == 5) r.tempRange = TempRange::OverPositive;
    if (k % 23 == 11) r.tempRange = TempRange::OverNegative;
    if (k % 17 == 3) r.co2Ppm = 6500;
    if (k % 19 == 9) r.tempC = -static_cast<double>((k * 3) % 100) / 10.0 - 0.1;
    return r;
}

// Keeps the status byte and the six data bytes but not the frame's start and end markers, and puts
// the unused byte after status: eight bytes per record.
QByteArray EncodeLoggerRecord(const SimReading& reading, std::uint8_t unusedByte) {
    // The live frame carries the same six bytes after its status byte.
    const QByteArray frame = EncodeLiveFrame(reading);
    QByteArray out;
    out.append(frame[1]);
    out.append(static_cast<char>(unusedByte));
    out.append(frame.mid(2, 6));
    return out;
}

// 8 + 8 × 16,190 = 129,528 bytes, plus the empty set's 8-byte header, gives 129,536.
std::vector<SimLoggerSet> FullLoggerSets() {
    SimLoggerSet big;
    big.records = 16190;
    big.startBcd[0] = 0x08;
    big.startBcd[1] = 0x00;
    big.startBcd[2] = 0x00;
    big.intervalSeconds = 2;
    SimLoggerSet empty;
    empty.startBcd[0] = 0x17;
    empty.intervalSeconds = 60;
    return {big, empty};
}

std::optional<std::vector<SimLoggerSet>> ParseLoggerSets(const QString& description,
                                                         QString* error) {
    // Trimmed and lowercased, so "FULL" and " none " are recognised; an empty description means no
    // sets.
    const QString text = description.trimmed().toLower();
    if (text == "full") return FullLoggerSets();
    if (text == "none" || text == "0" || text.isEmpty()) return std::vector<SimLoggerSet>{};
    // One item: a record count, an optional start time hh:mm:ss and an optional interval in
    // seconds.
    static const QRegularExpression item(
        QStringLiteral("^(\\d+)(?:@(\\d\\d):(\\d\\d):(\\d\\d))?(?:/(\\d+))?$"));
    std::vector<SimLoggerSet> sets;
    const QStringList parts = text.split(',', Qt::SkipEmptyParts);
    std::uint64_t bytes = 0;
    for (const QString& part : parts) {
        const auto m = item.match(part.trimmed());
        if (!m.hasMatch()) {
            if (error) *error = "not a set: " + part + " (R, R@hh:mm:ss, R/interval)";
            return std::nullopt;
        }
        SimLoggerSet set;
        const unsigned records = m.captured(1).toUInt();
        if (records > 0xFFFF) {
            if (error) *error = "at most 65535 records in a set";
            return std::nullopt;
        }
        set.records = static_cast<std::uint16_t>(records);
        // Sets without a time get distinct start times from their 1-based index: the first
        // 09:07:13, the second 10:14:26.
        const int index = static_cast<int>(sets.size()) + 1;
        int h = (8 + index) % 24, mi = (index * 7) % 60, se = (index * 13) % 60;
        // Given fields are stored as written without range checks; two digits keep them within
        // Bcd's 0..99.
        if (!m.captured(2).isEmpty()) {
            h = m.captured(2).toInt();
            mi = m.captured(3).toInt();
            se = m.captured(4).toInt();
        }
        set.startBcd[0] = Bcd(h % 100);
        set.startBcd[1] = Bcd(mi % 100);
        set.startBcd[2] = Bcd(se % 100);
        // Default interval 5 s; larger values are capped at 65535.
        set.intervalSeconds = static_cast<std::uint16_t>(
            m.captured(5).isEmpty() ? 5 : std::min(m.captured(5).toUInt(), 65535u));
        // Each set costs an 8-byte header plus 8 bytes per record, summed in 64 bits so that large
        // sets cannot wrap before the check.
        bytes += 8 + 8ull * set.records;
        sets.push_back(set);
    }
    // Both limits are checked only after every item has parsed, so a syntax error in any item is
    // reported first.
    if (sets.size() > 255) {
        if (error) *error = "at most 255 sets";
        return std::nullopt;
    }
    if (bytes > kRecordAreaSize) {
        if (error) *error = QString("%1 bytes do not fit in the 129536 of the logger").arg(bytes);
        return std::nullopt;
    }
    return sets;
}

void SimLogger::SetSets(std::vector<SimLoggerSet> sets) {
    sets_ = std::move(sets);
    // New sets end any transfer under way.
    inTransfer_ = false;
}

std::uint8_t SimLogger::SetCount() const {
    return static_cast<std::uint8_t>(std::min<std::size_t>(sets_.size(), 255));
}

std::uint32_t SimLogger::EndAddress() const {
    std::uint32_t end = kRecordAreaStart;
    for (const SimLoggerSet& s : sets_) end += 8 + 8u * s.records;
    return end;
}

QByteArray SimLogger::Announcement() const {
    return EncodeAnnouncement(SetCount(), EndAddress());
}

// Gives the 8-byte header (record count, a zero byte, three BCD start bytes, interval) and then 8
// bytes per record. The result is empty for a set number outside 1..size. Each record's unused
// byte is the low byte of k.
QByteArray SimLogger::SetBytes(int set) const {
    QByteArray out;
    if (set < 1 || set > static_cast<int>(sets_.size())) return out;
    const SimLoggerSet& s = sets_[static_cast<std::size_t>(set - 1)];
    PutWord(out, s.records);
    out.append('\0');  // not read by the program
    for (std::uint8_t b : s.startBcd) out.append(static_cast<char>(b));
    PutWord(out, s.intervalSeconds);
    out.reserve(8 + 8 * s.records);
    for (std::uint32_t k = 1; k <= s.records; ++k)
        out.append(
            EncodeLoggerRecord(LoggerRecordReading(set, k), static_cast<std::uint8_t>(k & 0xFF)));
    return out;
}

void SimLogger::BeginTransfer() {
    // With no sets there is nothing to hand over, and InTransfer stays false.
    inTransfer_ = !sets_.empty();
    set_ = 0;
    headerSent_ = false;
    offset_ = 0;
}

// Per set, a header piece comes first, then record bytes in 256-byte blocks and a shorter
// remainder. For example, 40 records (320 bytes) take three pacing bytes: header, 256, 64. After
// the last set, one more call returns empty with ended set and closes the transfer.
QByteArray SimLogger::NextPiece(bool* isHeader, bool* ended) {
    *isHeader = false;
    *ended = false;
    if (!inTransfer_) return {};
    if (set_ >= sets_.size()) {
        // The final pacing byte: back to live frames.
        inTransfer_ = false;
        *ended = true;
        return {};
    }
    if (!headerSent_) {
        // The set's bytes are generated once per set and then sliced into its pieces.
        current_ = SetBytes(static_cast<int>(set_) + 1);
        headerSent_ = true;
        offset_ = 0;
        *isHeader = true;
        const QByteArray header = current_.left(8);
        // A set without records is done once its header is sent, so the next call moves on to the
        // following set.
        if (sets_[set_].records == 0) ++set_, headerSent_ = false;
        return header;
    }
    const std::uint32_t recordBytes = 8u * sets_[set_].records;
    const std::uint32_t n = std::min(kBlock, recordBytes - offset_);
    const QByteArray piece = current_.mid(static_cast<qsizetype>(8 + offset_), n);
    offset_ += n;
    if (offset_ >= recordBytes) {
        ++set_;
        headerSent_ = false;
    }
    return piece;
}

}  // namespace airv::sim
