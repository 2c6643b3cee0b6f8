// Grouping a paged list in the database: each group's count and sums from
// one grouped statement, and a group's rows read when it is opened, so a
// year of orders is never read whole to be grouped.
#include "db/Dataset.h"

#include "db/Error.h"
#include "db/SqlText.h"

#include <QRegularExpression>

namespace db {

namespace {
// Matches a LEFT [OUTER] JOIN of the relation; group 2 captures the relation as written, which the
// replacement keeps while dropping LEFT and OUTER.
QString relationJoin(const QString &relation)
{
    return QStringLiteral("\\bLEFT\\s+(OUTER\\s+)?JOIN\\s+(%1)\\b").arg(relation);
}
} // namespace

// Only an open paged dataset for which wrappedMode holds is grouped in the database; otherwise
// groupTotals and fetchGroup throw.
bool Dataset::canGroupInDatabase() const
{
    return isActive() && m_pageSize > 0 && wrappedMode();
}

QString Dataset::slimSelect(const QSet<int> &needed) const
{
    // The select with only the columns a total needs, and without the left
    // joins to tables none of them reads: a left join by a table's key
    // never adds or drops a row, and the database would otherwise look up
    // every customer, courier and region of a year of orders just to count
    // them. Empty when the statement is not of a shape this understands.
    QString base = withoutOrderBy(selectSql());
    // Left joins of relations that answer filter terms by their keys become plain joins, the same
    // rewrite groupSource's fallback makes.
    for (const KeyFilter &kf : m_plan.keyFilters)
        base.replace(QRegularExpression(relationJoin(kf.relation), QRegularExpression::CaseInsensitiveOption),
                     QStringLiteral("JOIN \\2"));
    const SelectParts parts = scanSelect(base);
    // A select whose FROM is not found, or with a UNION or its own GROUP BY, is not shortened.
    if (parts.from < 0 || parts.unionAt >= 0 || parts.groupBy >= 0)
        return {};
    QStringList items;
    QSet<QString> relations;
    for (int c : needed) {
        const Column &col = m_columns[c];
        // Every needed column must come straight from a table field; one expression column
        // abandons the shortening.
        if (col.relation.isEmpty() || col.field.isEmpty())
            return {};
        // Each field is re-selected under the column's own name, so the outer statements reach it
        // as KQ.NAME or KG.NAME.
        items << QStringLiteral("%1.%2 AS %3").arg(col.relation, col.field, col.name);
        relations << col.relation.toUpper();
    }
    // With nothing needed, as for a plain count, one constant keeps the select list valid.
    if (items.isEmpty())
        items << QStringLiteral("1 AS KRY_N");
    // The FROM part runs to WHERE or to the end; rest is WHERE onward.
    const int fromEnd = parts.where >= 0 ? parts.where : static_cast<int>(base.size());
    const QString from = base.mid(parts.from, fromEnd - parts.from);
    const QString rest = base.mid(fromEnd);

    // Each JOIN, with any kind before it, starts a segment; the text before the first one is the
    // head with the base table.
    static const QRegularExpression joinStart(QStringLiteral("\\b(?:(?:LEFT|RIGHT|FULL)\\s+(?:OUTER\\s+)?|INNER\\s+)?JOIN\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    QVector<int> starts;
    for (auto it = joinStart.globalMatch(from); it.hasNext();)
        starts << static_cast<int>(it.next().capturedStart());
    // Without joins only the select list changes.
    if (starts.isEmpty())
        return QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + u'\n' + from + rest;
    const QString head = from.left(starts.first());
    QStringList segments;
    for (int i = 0; i < starts.size(); ++i)
        segments << from.mid(starts[i], (i + 1 < starts.size() ? starts[i + 1] : from.size()) - starts[i]);
    QVector<bool> kept(segments.size(), true);
    // Only LEFT JOINs are candidates: inner joins can drop rows and right or full joins can add
    // them, so those segments always stay.
    static const QRegularExpression leftJoin(QStringLiteral("^LEFT\\s+(?:OUTER\\s+)?JOIN\\s+([A-Za-z_][A-Za-z0-9_$]*)\\s+ON\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Dropping one join may free the table it was reached through.
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < segments.size(); ++i) {
            if (!kept[i])
                continue;
            const QRegularExpressionMatch m = leftJoin.match(segments[i]);
            if (!m.hasMatch())
                continue;
            const QString rel = m.captured(1);
            // A relation a needed column reads from stays.
            if (relations.contains(rel.toUpper()))
                continue;
            // Taken as a join by the table's key only if rel.ID appears in the segment; any other
            // left join stays.
            const QRegularExpression byKey(QStringLiteral("\\b%1\\s*\\.\\s*ID\\b").arg(rel), QRegularExpression::CaseInsensitiveOption);
            if (!byKey.match(segments[i]).hasMatch())
                continue;
            // The join goes only if nothing else refers to rel: not the head, not WHERE onward,
            // not another kept join.
            QString others = head + rest;
            for (int j = 0; j < segments.size(); ++j)
                if (j != i && kept[j])
                    others += u' ' + segments[j];
            const QRegularExpression used(QStringLiteral("\\b%1\\s*\\.").arg(rel), QRegularExpression::CaseInsensitiveOption);
            if (used.match(others).hasMatch())
                continue;
            // e.g. a later LEFT JOIN REGION R ON R.ID = C.REGION_ID keeps C's join until R's goes,
            // and the next pass frees C.
            kept[i] = false;
            changed = true;
        }
    }
    // Kept segments follow the head in their order, then WHERE onward.
    QString out = QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + u'\n' + head;
    for (int i = 0; i < segments.size(); ++i)
        if (kept[i])
            out += segments[i];
    return out + rest;
}

QString Dataset::filteredRows(const QString &inner) const
{
    // The rows the filter row lets through, as the derived table KQ; the
    // parameters are named and numbered as bindSelect binds them.
    QString in = inner;
    // conds test the derived table's columns; innerConds are key-filter conditions placed inside
    // the inner select.
    QStringList conds, innerConds;
    int n = 0;
    for (int i = 0; i < m_filter.size(); ++i) {
        const int ci = fieldIndex(m_filter[i].column);
        if (ci < 0)
            continue;
        // Key-filter terms consume a number too, e.g. term 0 a key filter, term 1 unknown, term 2
        // plain gives KF1 for term 2.
        const QString param = QStringLiteral("KF%1").arg(n++);
        if (m_plan.keyFilters.contains(i)) {
            const KeyFilter &kf = m_plan.keyFilters[i];
            innerConds << keyFilterCondition(kf);
            continue;
        }
        conds << filterCondition(QStringLiteral("KQ.") + m_columns[ci].name, m_columns[ci].kind, param, m_filter[i].text);
    }
    if (!innerConds.isEmpty())
        in = addCondition(in, innerConds.join(QStringLiteral(" AND ")));
    return QStringLiteral("SELECT * FROM (\n%1\n) KQ").arg(in)
           + (conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND ")));
}

QString Dataset::groupSource(const QSet<int> &needed) const
{
    // Filter columns join the needed set, since the outer WHERE on KQ must find them in the slim
    // select.
    QSet<int> all = needed;
    for (const FilterTerm &t : m_filter)
        if (const int ci = fieldIndex(t.column); ci >= 0)
            all << ci;
    const QString slim = slimSelect(all);
    if (!slim.isEmpty())
        return filteredRows(slim);
    // The whole select with the same join rewrite, so the key-filter conditions still apply.
    QString base = withoutOrderBy(selectSql());
    for (const KeyFilter &kf : m_plan.keyFilters)
        base.replace(QRegularExpression(relationJoin(kf.relation), QRegularExpression::CaseInsensitiveOption),
                     QStringLiteral("JOIN \\2"));
    return filteredRows(base);
}

QVector<Dataset::GroupTotal> Dataset::groupTotals(const QStringList &columns, const QStringList &sumColumns)
{
    if (!canGroupInDatabase())
        throw Error(QStringLiteral("Liste veritabanında gruplanamıyor"));
    QSet<int> needed;
    QStringList groupItems, sumItems;
    // Every grouped or summed name must be a known column; each is reached through the derived
    // table KG.
    for (const QString &c : columns) {
        const int ci = fieldIndex(c);
        if (ci < 0)
            throw Error(QStringLiteral("Alan bulunamadı: %1").arg(c));
        needed << ci;
        groupItems << QStringLiteral("KG.") + m_columns[ci].name;
    }
    for (const QString &c : sumColumns) {
        const int ci = fieldIndex(c);
        if (ci < 0)
            throw Error(QStringLiteral("Alan bulunamadı: %1").arg(c));
        needed << ci;
        sumItems << QStringLiteral("SUM(KG.%1)").arg(m_columns[ci].name);
    }
    // Result layout is group values, then COUNT(*), then sums, e.g. two group columns and one sum
    // give A, B, COUNT, SUM.
    auto statement = [&](const QString &source) {
        return QStringLiteral("SELECT %1 FROM (\n%2\n) KG%3")
            .arg((groupItems + QStringList{QStringLiteral("COUNT(*)")} + sumItems).join(QStringLiteral(", ")), source,
                 groupItems.isEmpty() ? QString() : QStringLiteral("\nGROUP BY ") + groupItems.join(QStringLiteral(", ")));
    };
    Query q(*m_conn, *m_tr);
    try {
        // The shortened source is tried first; one that does not prepare falls back to the full
        // select wrapped the same way.
        q.prepare(statement(groupSource(needed)));
    } catch (const Error &) {
        // A select the shortening misread: the whole one.
        q.prepare(statement(filteredRows(withoutOrderBy(selectSql()))));
    }
    bindSelect(q);
    q.execute();
    QVector<GroupTotal> out;
    const int g = static_cast<int>(groupItems.size());
    while (q.next()) {
        GroupTotal t;
        for (int i = 0; i < g; ++i)
            t.values << q.value(i);
        // The count sits right after the g group values, the sums after it.
        t.count = q.value(g).toLongLong();
        for (int i = 0; i < sumItems.size(); ++i)
            t.sums << q.value(g + 1 + i);
        out << t;
    }
    return out;
}

void Dataset::fetchGroup(const QStringList &columns, const QVariantList &values)
{
    // values pairs with columns by position, so a size mismatch is refused with the same error.
    if (!canGroupInDatabase() || columns.size() != values.size())
        throw Error(QStringLiteral("Liste veritabanında gruplanamıyor"));
    QStringList conds;
    QHash<QString, QVariant> groupParams;
    for (int i = 0; i < columns.size(); ++i) {
        const int ci = fieldIndex(columns[i]);
        if (ci < 0)
            throw Error(QStringLiteral("Alan bulunamadı: %1").arg(columns[i]));
        const QString expr = QStringLiteral("KG.") + m_columns[ci].name;
        // = never matches NULL, so a null or invalid group value is tested with IS NULL; the
        // others bind as KRY_Gi.
        if (values[i].isNull() || !values[i].isValid()) {
            conds << expr + QStringLiteral(" IS NULL");
        } else {
            const QString p = QStringLiteral("KRY_G%1").arg(i);
            conds << QStringLiteral("%1 = :%2").arg(expr, p);
            groupParams.insert(p, values[i]);
        }
    }
    // The list's order, spelled on the derived table's names.
    QString order = m_plan.order;
    // A rebuilt statement's planned order wins; otherwise the select's own ORDER BY items.
    if (order.isEmpty())
        order = orderByItems(selectSql());
    static const QRegularExpression qualifier(QStringLiteral("\\b[A-Za-z_][A-Za-z0-9_$]*\\."));
    // Outside the derived table columns have bare names, so qualifiers are stripped, e.g. O.DATE
    // DESC becomes DATE DESC.
    order.replace(qualifier, QString());
    const QString sql = QStringLiteral("SELECT KG.* FROM (\n%1\n) KG WHERE %2%3")
                            .arg(filteredRows(withoutOrderBy(selectSql())), conds.join(QStringLiteral(" AND ")),
                                 order.isEmpty() ? QString() : QStringLiteral("\nORDER BY ") + order);
    Query q(*m_conn, *m_tr);
    q.prepare(sql);
    // readPage binds the statement's own and the filter's parameters.
    QSet<QString> held;
    // Keys of every held row, as strings, so readPage skips rows already fetched by pages or
    // posts.
    const int ki = fieldIndex(m_key);
    if (ki >= 0)
        for (const Row &r : std::as_const(m_rows))
            held.insert(r.value(ki).toString());
    // readPage binds from m_params, so the group values are added there for the read, and the copy
    // restores it whether the read succeeds or throws.
    const QHash<QString, QVariant> own = m_params;
    Page page;
    {
        for (auto it = groupParams.cbegin(); it != groupParams.cend(); ++it)
            m_params.insert(it.key(), it.value());
        try {
            // A count of -1 reads every matching row.
            page = readPage(q, Cursor(), -1, false, &held);
        } catch (...) {
            m_params = own;
            throw;
        }
        m_params = own;
    }
    // The pages still to come skip them, as they skip rows posted here.
    if (ki >= 0)
        for (const Row &r : std::as_const(page.rows))
            m_localKeys.insert(r.value(ki).toString());
    appendRows(std::move(page.rows));
}

} // namespace db
