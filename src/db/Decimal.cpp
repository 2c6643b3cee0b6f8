/*
 * Implements Decimal's parsing, conversions, rescaling, text form and arithmetic on a 64-bit unit
 * count paired with a decimal scale. Every comparison and addition first brings both sides to the
 * larger of the two scales through rescaled(), so 1.5 (15, scale 1) and 1.50 (150, scale 2)
 * compare equal and add at scale 2. Subtraction reuses addition with the right side negated.
 */
#include "db/Decimal.h"

#include <cmath>

namespace db {

namespace {
// Computes 10 to the power n by repeated multiplication; n of zero or less gives 1.
std::int64_t pow10(int n)
{
    std::int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}
} // namespace

std::optional<Decimal> Decimal::parse(const QString &input)
{
    QString t = input.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool neg = false;
    // A leading sign is stripped once; only '-' makes the result negative.
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        neg = t.startsWith(u'-');
        t = t.mid(1);
    }
    std::int64_t units = 0;
    int scale = 0;
    bool seenPoint = false, seenDigit = false;
    for (QChar c : t) {
        // Either '.' or ',' counts as the decimal point, and a second one of either kind rejects
        // the text.
        if (c == u'.' || c == u',') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        // QChar::isDigit also accepts non-ASCII digits, so the code-point check keeps only '0' to
        // '9'; spaces, letters and grouping marks all reject the text.
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
        // Rejects the text before units * 10 + 9 could pass INT64_MAX, so the largest accepted
        // magnitudes stay a little below that limit.
        if (units > (INT64_MAX - 9) / 10)
            return std::nullopt;
        units = units * 10 + (c.unicode() - u'0');
        seenDigit = true;
        // Each digit after the point raises the scale: "-12,50" ends as units 1250, scale 2, then
        // negated to -1250.
        if (seenPoint)
            ++scale;
    }
    // A bare sign or a lone point has no digit, and more than 18 decimals is refused.
    if (!seenDigit || scale > 18)
        return std::nullopt;
    return Decimal(neg ? -units : units, scale);
}

Decimal Decimal::fromDouble(double v, int scale)
{
    // Scales by 10^scale and rounds half away from zero: 0.25 at scale 1 becomes 2.5 and then 3
    // units, that is 0.3.
    return Decimal(static_cast<std::int64_t>(std::llround(v * static_cast<double>(pow10(scale)))), scale);
}

Decimal Decimal::rescaled(int scale) const
{
    if (scale == m_scale)
        return *this;
    // Growing the scale only multiplies: 12 at scale 0 to scale 2 is 1200.
    if (scale > m_scale)
        return Decimal(m_units * pow10(scale - m_scale), scale);
    const std::int64_t div = pow10(m_scale - scale);
    std::int64_t q = m_units / div;
    const std::int64_t r = m_units % div;
    // Half away from zero: 1250 at scale 3 to scale 1 gives div 100, q 12, r 50, and 2 * 50 >= 100
    // raises q to 13 (1.3); -1250 gives q -12, r -50 and ends at -13.
    if (2 * (r < 0 ? -r : r) >= div)
        q += (m_units < 0 ? -1 : 1);
    return Decimal(q, scale);
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_units) / static_cast<double>(pow10(m_scale));
}

QString Decimal::toString() const
{
    const bool neg = m_units < 0;
    // Work on the unsigned magnitude so INT64_MIN cannot overflow.
    std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(m_units) : static_cast<std::uint64_t>(m_units);
    QString digits = QString::number(mag);
    if (m_scale > 0) {
        // Left-pads with zeros so at least one digit precedes the point: 5 units at scale 3
        // becomes "0005", then "0.005".
        if (digits.size() <= m_scale)
            digits = QString(m_scale + 1 - digits.size(), u'0') + digits;
        digits.insert(digits.size() - m_scale, u'.');
    }
    return neg ? u'-' + digits : digits;
}

bool operator==(const Decimal &a, const Decimal &b)
{
    const int s = std::max(a.m_scale, b.m_scale);
    return a.rescaled(s).m_units == b.rescaled(s).m_units;
}

bool operator<(const Decimal &a, const Decimal &b)
{
    const int s = std::max(a.m_scale, b.m_scale);
    return a.rescaled(s).m_units < b.rescaled(s).m_units;
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    const int s = std::max(a.m_scale, b.m_scale);
    return Decimal(a.rescaled(s).m_units + b.rescaled(s).m_units, s);
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    return a + (-b);
}

} // namespace db
