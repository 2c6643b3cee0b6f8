#pragma once
// What a committed save changed, told once to whoever shows those rows.
// Lists re-read from this signal instead of record windows calling them.
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace data {

// Tables (upper case) and the keys of their rows that one commit wrote.
// A table named without keys stands for rows that cannot be listed (a
// statement over many rows).
class ChangeSet {
public:
    // One row; a null or non-numeric key marks the whole table.
    void add(const QString &table, const QVariant &key);
    // Rows of the table that cannot be listed one by one.
    void addTable(const QString &table);
    void merge(const ChangeSet &other);
    void clear();

    bool isEmpty() const { return m_rows.isEmpty(); }
    bool touches(const QString &table) const { return m_rows.contains(table.toUpper()); }
    bool touchesAny(const QStringList &tables) const;
    QStringList tables() const;
    // The listed keys; empty when the whole table counts as changed.
    QSet<qint64> keys(const QString &table) const { return m_rows.value(table.toUpper()); }
    bool wholeTable(const QString &table) const { return m_whole.contains(table.toUpper()); }

private:
    QHash<QString, QSet<qint64>> m_rows;
    QSet<QString> m_whole;
};

// Owned by the data module. Save scopes publish after their commit; nothing
// is published for work that was rolled back.
class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Emits committed() once, unless the set is empty.
    void publish(const ChangeSet &changes);

signals:
    void committed(const data::ChangeSet &changes);
};

} // namespace data

Q_DECLARE_METATYPE(data::ChangeSet)
