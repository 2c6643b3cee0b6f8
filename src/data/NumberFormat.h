#pragma once
// Display and edit formats for money and quantities.
//
// The shop's screens always use "." for thousands and "," for decimals,
// whatever the system locale says, and every number is followed by one blank
// so right-aligned columns keep a small margin. QLocale cannot be told to use
// these separators, so the formatting and the reading of typed numbers are
// done here on decimal digits, never through a binary double.
#include "db/Decimal.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace data {

class NumberFormat {
public:
    // Upper limits of the two firm settings (money, quantity).
    static constexpr int MaxMoneyDecimals = 6;
    static constexpr int MaxQuantityDecimals = 4;

    // Two decimals: what a firm without settings shows.
    NumberFormat() = default;
    // Clamped to 0..18 (what db::Decimal can carry).
    explicit NumberFormat(int decimals);

    // The format for a stored setting value, or nullopt when the value is
    // missing or out of 0..maxDecimals; the caller then keeps its old format.
    static std::optional<NumberFormat> forSetting(std::optional<qint64> value, int maxDecimals);

    int decimals() const { return m_decimals; }
    // ",0.00 ;-,0.00 " style pattern (positive;negative section).
    QString displayPattern() const;
    // The pattern editors use: ",0;-,0" for whole numbers, else the display
    // pattern.
    QString editPattern() const;

    // "1.234,50 " / "-1.234,50 ": rounded half away from zero to decimals();
    // a value that rounds to zero never shows a minus.
    QString format(const db::Decimal &value) const;
    // Formats the shortest decimal text that reads back as this double (so
    // 2.675 shows as 2,68 although its binary value lies slightly below).
    // Not-a-number and infinities give an empty text.
    QString format(double value) const;

    // Reads a number as an operator types it: "1.234,50", "1234,5", "-12",
    // "1.234,50 ". Dots are only accepted as thousands separators in their
    // proper places ("12.34" is refused rather than guessed at). The value is
    // returned exactly as typed, with as many decimals as were typed.
    std::optional<db::Decimal> parse(const QString &text) const;

    friend bool operator==(const NumberFormat &a, const NumberFormat &b) { return a.m_decimals == b.m_decimals; }

private:
    int m_decimals = 2;
};

} // namespace data
