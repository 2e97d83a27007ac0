#pragma once
// One quantity of a reading: a number, or a mark that stands instead of one
// (over range "OL", over range below "-OL", no reading "----").
//
// A number is held as the decimal it is written as, digits x 10^exponent
// with at most 15 significant digits, together with the double nearest to
// it for arithmetic. Measured quantities are exact as the meter sends them
// (whole ppm, tenths of a percent or a degree); a computed one (dew point,
// wet bulb) is the 15-digit decimal nearest to what the arithmetic gave. So
// a value and the text made of it (texts/number_text.h) never disagree.
#include <cstdint>

namespace airv::meter {

class ReadingValue {
  public:
    enum class Kind : std::uint8_t { Number, OverRange, UnderRange, NoReading };

    // No reading.
    constexpr ReadingValue() = default;

    static constexpr ReadingValue OverRange() { return ReadingValue(Kind::OverRange); }
    static constexpr ReadingValue UnderRange() { return ReadingValue(Kind::UnderRange); }
    static constexpr ReadingValue NoReading() { return ReadingValue(Kind::NoReading); }
    // units x 10^-decimals, exactly: Exact(234, 1) is 23.4. |units| below
    // 10^15, decimals 0 to 15.
    static ReadingValue Exact(std::int64_t units, int decimals);
    // The 15-digit decimal nearest to `value`; no reading when it is not finite.
    static ReadingValue Computed(double value);

    Kind GetKind() const { return kind_; }
    bool IsNumber() const { return kind_ == Kind::Number; }
    // The number; 0 for a mark.
    double Number() const { return number_; }
    // The decimal of a number: Digits() x 10^Exponent(), Digits() without
    // trailing zeros (0 for zero, with exponent 0). Both 0 for a mark.
    std::int64_t Digits() const { return digits_; }
    int Exponent() const { return exponent_; }

    // Same kind and, for numbers, the same decimal.
    friend bool operator==(const ReadingValue& a, const ReadingValue& b) {
        return a.kind_ == b.kind_ && a.digits_ == b.digits_ && a.exponent_ == b.exponent_;
    }

  private:
    constexpr explicit ReadingValue(Kind kind) : kind_(kind) {}
    static ReadingValue FromDecimal(std::int64_t digits, int exponent, double nearest);

    Kind kind_ = Kind::NoReading;
    std::int64_t digits_ = 0;
    int exponent_ = 0;
    double number_ = 0;
};

}  // namespace airv::meter
