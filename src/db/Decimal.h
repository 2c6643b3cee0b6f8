#pragma once
// An exact decimal number: a 64-bit integer scaled by 10^scale. Money and
// quantities travel as this type between the database and the screen so that
// no value is ever rounded through a binary double.
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <optional>

namespace db {

class Decimal {
public:
    constexpr Decimal() = default;
    constexpr Decimal(std::int64_t units, int scale) : m_units(units), m_scale(scale) {}
    static Decimal fromInt(std::int64_t v) { return Decimal(v, 0); }
    // Accepts "1234.5", "-0,25", "1.234,50" is NOT accepted (no grouping): use
    // NumberFormat to read display texts.
    static std::optional<Decimal> parse(const QString &text);
    static Decimal fromDouble(double v, int scale);

    std::int64_t units() const { return m_units; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }

    // Same value at another scale; rounds half away from zero when shrinking.
    Decimal rescaled(int scale) const;
    double toDouble() const;
    // Plain text with '.' as decimal point and exactly scale() decimals.
    QString toString() const;

    friend bool operator==(const Decimal &a, const Decimal &b);
    friend bool operator<(const Decimal &a, const Decimal &b);
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    Decimal operator-() const { return Decimal(-m_units, m_scale); }

private:
    std::int64_t m_units = 0;
    int m_scale = 0;
};

bool operator==(const Decimal &a, const Decimal &b);
bool operator<(const Decimal &a, const Decimal &b);
Decimal operator+(const Decimal &a, const Decimal &b);
Decimal operator-(const Decimal &a, const Decimal &b);

} // namespace db

Q_DECLARE_METATYPE(db::Decimal)
