/*
 * Converts dataset values to exact decimals and orders two values for sorting and grouping.
 * compareValues puts nulls first, then compares through toDecimal when either side holds a
 * Decimal, and otherwise lets the type of `a` alone choose between a double comparison, Qt's own
 * date and time ordering, and a comparison of folded strings.
 */
#include "db/Values.h"

#include "db/SqlText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace db {

std::optional<Decimal> toDecimal(const QVariant &v)
{
    if (isNullValue(v))
        return std::nullopt;
    if (isDecimalValue(v))
        return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Decimal::fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Decimal::fromDouble(v.toDouble(), 6);
    default:
        // Any other type, texts included, is parsed from its string form.
        return Decimal::parse(v.toString());
    }
}

int compareValues(const QVariant &a, const QVariant &b)
{
    const bool an = isNullValue(a), bn = isNullValue(b);
    // A null sorts before any value and two nulls are equal: null against 5 gives -1, 5 against
    // null gives 1.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (isDecimalValue(a) || isDecimalValue(b)) {
        const auto x = toDecimal(a), y = toDecimal(b);
        // When one side does not convert, such as a text that does not parse, the type switch
        // below decides instead.
        if (x && y)
            return *x < *y ? -1 : (*y < *x ? 1 : 0);
    }
    switch (a.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: {
        // An unordered result, such as two values of different types, counts as equal.
        const QPartialOrdering o = QVariant::compare(a, b);
        return o == QPartialOrdering::Less ? -1 : (o == QPartialOrdering::Greater ? 1 : 0);
    }
    default: {
        // Every type not listed above lands here, including a number when `a` holds text.
        const int c = QString::compare(foldTurkish(a.toString()), foldTurkish(b.toString()));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
}

} // namespace db
