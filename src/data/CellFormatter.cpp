/*
 * Turns a stored field value into display text. The static readings (null, flag, date, time,
 * number, label, one line) can each be called alone; text() picks among them by Kind and uses the
 * two NumberFormats the object holds for money and quantities. NULL is handled once at the top of
 * text(), so the cases below it only ever see a value.
 */
#include "data/CellFormatter.h"

#include "db/Decimal.h"
#include "db/Values.h"

#include <QDateTime>

namespace data {

namespace {

// Flags stored as text are compared after trimming, so " 1 " and "TRUE " both read as true.
QString trimmedText(const QVariant &v)
{
    return v.toString().trimmed();
}

} // namespace

bool CellFormatter::isNull(const QVariant &value)
{
    return db::isNullValue(value);
}

// A real bool is read as it is; anything else must spell "true" in any case or be exactly "1". So
// "2" or "yes" is neither true nor false.
bool CellFormatter::isTrue(const QVariant &v)
{
    if (isNull(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = trimmedText(v);
    return s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
}

bool CellFormatter::isFalse(const QVariant &v)
{
    if (isNull(v))
        return false;
    if (v.typeId() == QMetaType::Bool)
        return !v.toBool();
    const QString s = trimmedText(v);
    return s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0");
}

// Only date and timestamp types give a date; a string such as a typed date gives an invalid QDate
// here.
QDate CellFormatter::dateOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return {};
}

QTime CellFormatter::timeOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time();
    if (v.typeId() == QMetaType::QTime)
        return v.toTime();
    return {};
}

std::optional<double> CellFormatter::numberOf(const QVariant &v)
{
    if (isNull(v))
        return std::nullopt;
    if (db::isDecimalValue(v))
        return v.value<db::Decimal>().toDouble();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Returns the first entry that compares equal, so with duplicate values the earlier label wins;
// NULL never matches.
int CellFormatter::labelIndex(const QList<ValueLabel> &labels, const QVariant &value)
{
    if (isNull(value))
        return -1;
    for (int i = 0; i < labels.size(); ++i)
        if (db::compareValues(labels[i].value, value) == 0)
            return i;
    return -1;
}

QString CellFormatter::singleLine(const QString &text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString s = text;
    // "\r\n" is replaced before the single characters so one Windows line break becomes one blank,
    // not two: "a\r\nb" gives "a b".
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(u'\n', u' ');
    s.replace(u'\r', u' ');
    return s;
}

QString CellFormatter::text(Kind kind, const QVariant &v, const QList<ValueLabel> &labels) const
{
    if (isNull(v))
        return {};
    switch (kind) {
    case Kind::Text:
        return singleLine(v.toString());
    case Kind::Date:
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            return dateOf(v).toString(QStringLiteral("dd.MM.yyyy"));
        // A value of another type, such as text, is left to QVariant's own date conversion.
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case Kind::Time:
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QTime)
            return timeOf(v).toString(QStringLiteral("HH:mm"));
        return v.toTime().toString(QStringLiteral("HH:mm"));
    case Kind::Money:
    case Kind::Quantity: {
        const NumberFormat &f = kind == Kind::Money ? m_money : m_quantity;
        // Doubles are formatted as doubles; other values are tried as decimals and, failing that,
        // shown as their raw text.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return f.format(v.toDouble());
        if (auto d = db::toDecimal(v))
            return f.format(*d);
        return v.toString();
    }
    case Kind::Integer:
        if (db::isDecimalValue(v))
            return v.value<db::Decimal>().toString();
        return v.toString();
    case Kind::Flag:
        if (isTrue(v))
            return QStringLiteral("Evet");
        if (isFalse(v))
            return QStringLiteral("Hayır");
        // A value that is neither true nor false, such as "2", shows as nothing.
        return {};
    case Kind::Map: {
        const int i = labelIndex(labels, v);
        return i >= 0 ? labels[i].label : v.toString();
    }
    }
    // Reached only for a Kind value outside the listed ones.
    return v.toString();
}

} // namespace data
