/*
 * Formats and reads numbers with "." thousands groups and "," decimals, working on decimal digit
 * text throughout. Both format overloads turn the value into a plain text such as "-1234.5" and
 * pass it to formatPlain, which splits off the sign and the point. formatDigits then rounds, pads,
 * groups and appends the trailing blank. parse runs the other way: it checks the typed layout,
 * rebuilds a plain text and hands it to db::Decimal::parse. The only state is the clamped decimal
 * count.
 */
#include "data/NumberFormat.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace data {

namespace {

constexpr int MaxDecimals = 18;

bool allAsciiDigits(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Works on digit strings so that neither the size of the number nor binary
// floating point can disturb the rounding.
QString formatDigits(bool negative, QString intDigits, QString fracDigits, int decimals)
{
    if (intDigits.isEmpty())
        intDigits = QStringLiteral("0");
    if (fracDigits.size() > decimals) {
        // Only the first dropped digit decides, and it acts on the magnitude, so rounding is half
        // away from zero: at 2 decimals the fraction "2349" keeps "23", while "2350" becomes "24".
        const bool roundUp = fracDigits.at(decimals) >= u'5';
        fracDigits.truncate(decimals);
        if (roundUp) {
            // The carry can cross the point, so both parts are counted as one digit string: "9"
            // and "995" at 2 decimals give "999", then "1000", which splits back into "10" and
            // "00".
            QString all = intDigits + fracDigits;
            qsizetype i = all.size() - 1;
            while (i >= 0 && all.at(i) == u'9')
                all[i--] = u'0';
            if (i < 0)
                all.prepend(u'1');
            else
                all[i] = QChar(all.at(i).unicode() + 1);
            intDigits = all.left(all.size() - decimals);
            fracDigits = all.right(decimals);
        }
    } else {
        // A shorter fraction is padded: "5" at 2 decimals becomes "50".
        fracDigits += QString(decimals - fracDigits.size(), u'0');
    }
    while (intDigits.size() > 1 && intDigits.at(0) == u'0')
        intDigits.remove(0, 1);

    // A value that rounds to zero drops its sign: "-0.001" at 2 decimals shows "0,00 ".
    const bool zero = std::all_of(intDigits.begin(), intDigits.end(), [](QChar c) { return c == u'0'; })
        && std::all_of(fracDigits.begin(), fracDigits.end(), [](QChar c) { return c == u'0'; });

    QString out;
    out.reserve(intDigits.size() * 4 / 3 + decimals + 4);
    if (negative && !zero)
        out += u'-';
    const qsizetype n = intDigits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A dot goes before every place whose count from the right is a multiple of three:
        // "1234567" gives "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += intDigits.at(i);
    }
    if (decimals > 0) {
        out += u',';
        out += fracDigits;
    }
    out += u' ';
    return out;
}

// Splits "-1234.5" into sign, integer digits and fraction digits.
QString formatPlain(const QString &plain, int decimals)
{
    QStringView s(plain);
    bool negative = false;
    if (s.startsWith(u'-')) {
        negative = true;
        s = s.mid(1);
    }
    const qsizetype point = s.indexOf(u'.');
    if (point < 0)
        return formatDigits(negative, s.toString(), QString(), decimals);
    return formatDigits(negative, s.left(point).toString(), s.mid(point + 1).toString(), decimals);
}

} // namespace

// Out-of-range counts are clamped, not refused: 25 becomes 18 and -1 becomes 0.
NumberFormat::NumberFormat(int decimals) : m_decimals(std::clamp(decimals, 0, MaxDecimals)) {}

std::optional<NumberFormat> NumberFormat::forSetting(std::optional<qint64> value, int maxDecimals)
{
    // A value is accepted only from 0 to the smaller of maxDecimals and 18: 5 with
    // MaxQuantityDecimals is refused.
    if (!value || *value < 0 || *value > maxDecimals || *value > MaxDecimals)
        return std::nullopt;
    return NumberFormat(static_cast<int>(*value));
}

QString NumberFormat::displayPattern() const
{
    QString section = QStringLiteral(",0");
    if (m_decimals > 0)
        section += u'.' + QString(m_decimals, u'0');
    return section + QStringLiteral(" ;-") + section + u' ';
}

QString NumberFormat::editPattern() const
{
    if (m_decimals == 0)
        return QStringLiteral(",0;-,0");
    return displayPattern();
}

QString NumberFormat::format(const db::Decimal &value) const
{
    const db::Decimal v = value.scale() < 0 ? value.rescaled(0) : value;
    return formatPlain(v.toString(), m_decimals);
}

QString NumberFormat::format(double value) const
{
    if (!std::isfinite(value))
        return QString();
    // Fixed notation with the shortest round-trip digits, so the text carries no exponent that
    // formatPlain could not split.
    return formatPlain(QString::number(value, 'f', QLocale::FloatingPointShortest), m_decimals);
}

std::optional<db::Decimal> NumberFormat::parse(const QString &text) const
{
    // Trimming lets the trailing blank that format() adds read back.
    QStringView t = QStringView(text).trimmed();
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t = t.mid(1);
    }
    if (t.count(u',') > 1)
        return std::nullopt;
    const qsizetype comma = t.indexOf(u',');
    const QStringView intPart = comma < 0 ? t : t.left(comma);
    const QStringView fracPart = comma < 0 ? QStringView() : t.mid(comma + 1);
    if (!allAsciiDigits(fracPart))
        return std::nullopt;

    QString intDigits;
    if (intPart.contains(u'.')) {
        // Thousands groups: 1 to 3 digits, then groups of exactly three.
        const auto groups = intPart.split(u'.');
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const QStringView g = groups.at(i);
            // "1.234.567" splits into the groups "1", "234" and "567"; "12.34" fails on its second
            // group and "1234.567" on its first.
            const bool sizeOk = i == 0 ? (g.size() >= 1 && g.size() <= 3) : g.size() == 3;
            if (!sizeOk || !allAsciiDigits(g))
                return std::nullopt;
            intDigits += g;
        }
    } else {
        if (!allAsciiDigits(intPart))
            return std::nullopt;
        intDigits = intPart.toString();
    }
    // A lone sign or a lone comma is refused; ",5" passes and reads as 0.5.
    if (intDigits.isEmpty() && fracPart.isEmpty())
        return std::nullopt;

    QString plain = intDigits.isEmpty() ? QStringLiteral("0") : intDigits;
    if (!fracPart.isEmpty())
        plain += u'.' + fracPart.toString();
    auto value = db::Decimal::parse(plain);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

} // namespace data
