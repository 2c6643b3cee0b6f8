/*
 * ChangeSet gathers what one commit wrote: upper-cased table names with the numeric keys of their
 * rows, or a whole-table mark. ChangeNotifier hands a non-empty set to listeners through
 * committed().
 */
#include "data/ChangeNotifier.h"

#include <algorithm>

namespace data {

void ChangeSet::add(const QString &table, const QVariant &key)
{
    bool ok = false;
    // A null key skips conversion and leaves ok false, so it marks the whole table; "12" becomes
    // row 12.
    const qint64 k = key.isNull() ? 0 : key.toLongLong(&ok);
    if (!ok) {
        addTable(table);
        return;
    }
    m_rows[table.toUpper()].insert(k);
}

void ChangeSet::addTable(const QString &table)
{
    const QString t = table.toUpper();
    // Creating an empty key set makes touches() and isEmpty() see the table even without listed
    // rows.
    m_rows[t];
    m_whole.insert(t);
}

void ChangeSet::merge(const ChangeSet &other)
{
    for (auto it = other.m_rows.cbegin(); it != other.m_rows.cend(); ++it)
        m_rows[it.key()].unite(it.value());
    m_whole.unite(other.m_whole);
}

void ChangeSet::clear()
{
    m_rows.clear();
    m_whole.clear();
}

bool ChangeSet::touchesAny(const QStringList &tables) const
{
    return std::any_of(tables.cbegin(), tables.cend(), [this](const QString &t) { return touches(t); });
}

QStringList ChangeSet::tables() const
{
    QStringList out = m_rows.keys();
    out.sort();
    return out;
}

void ChangeNotifier::publish(const ChangeSet &changes)
{
    if (!changes.isEmpty())
        emit committed(changes);
}

} // namespace data
