#pragma once
// Small rules about the values datasets carry, shared by the data layer and
// the grids.
#include "db/Decimal.h"

#include <QVariant>
#include <optional>

namespace db {

inline bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

inline bool isDecimalValue(const QVariant &v)
{
    return v.typeId() == qMetaTypeId<Decimal>();
}

// A number of any kind as an exact decimal (texts parsed), or nothing.
std::optional<Decimal> toDecimal(const QVariant &v);

// Sort and group order: empty values first, numbers by value, dates and
// times in time order, texts alphabetically with Turkish letters folded.
// Returns -1, 0 or 1.
int compareValues(const QVariant &a, const QVariant &b);

} // namespace db
