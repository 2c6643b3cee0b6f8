// The statements a dataset runs: filter and sort conditions, the order a
// paged list is read in and the condition that starts a page after a row.
#include "db/Dataset.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/SqlText.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

namespace db {

namespace {
const QString kFirst = QStringLiteral("KRY_FIRST");
const QString kLast = QStringLiteral("KRY_LAST");
// Patterns up to this length go as a VARCHAR; longer ones as a text blob,
// which no length can overflow.
constexpr int kShortPattern = 1000;

QMutex g_collationsLock;
QSet<QString> g_collations; // "database|collation" known to exist

// The items of an ORDER BY list, split at top-level commas.
QStringList splitItems(const QString &list)
{
    QStringList out;
    int depth = 0, start = 0;
    QChar quote;
    for (int i = 0; i < list.size(); ++i) {
        const QChar c = list[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == u',' && depth == 0) {
            out << list.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    const QString last = list.mid(start).trimmed();
    if (!last.isEmpty())
        out << last;
    return out;
}

bool isTextKind(Column::Kind k)
{
    return k == Column::Kind::Text;
}

bool isBlobKind(Column::Kind k)
{
    return k == Column::Kind::TextBlob || k == Column::Kind::BinaryBlob;
}

// Kinds whose values come back exactly as the database compares them;
// times come back to the millisecond while the database keeps a tenth of it.
bool keyableKind(Column::Kind k)
{
    return !isBlobKind(k) && k != Column::Kind::Other;
}
} // namespace

QString Dataset::keyFilterCondition(const KeyFilter &kf)
{
    // No matching key: a lookup of a key no row has, which the database
    // answers from the table's index at once ("1 = 0" alone it tests on
    // every row of the rest of the statement: seconds over a year of orders).
    if (kf.keys.isEmpty())
        return QStringLiteral("%1.ID = -1 AND 1 = 0").arg(kf.relation);
    return QStringLiteral("%1.ID IN (%2)").arg(kf.relation, kf.keys.join(u','));
}

bool Dataset::wrappedMode() const
{
    QSet<QString> names;
    for (const Column &c : m_columns) {
        if (names.contains(c.name))
            return false;
        names.insert(c.name);
    }
    return !m_columns.isEmpty();
}

QString Dataset::columnSql(int column, bool wrapped) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const Column &c = m_columns[column];
    if (wrapped)
        return QStringLiteral("KQ.") + c.name;
    if (!m_keyExpr.isEmpty() && column == fieldIndex(m_key))
        return m_keyExpr;
    if (c.relation.isEmpty() || c.field.isEmpty())
        return {};
    return c.relation + u'.' + c.field;
}

QString Dataset::columnExpression(const QString &column) const
{
    const int i = fieldIndex(column);
    if (i < 0)
        throw Error(QStringLiteral("Alan bulunamadı: %1").arg(column));
    return columnSql(i, m_plan.wrapped);
}

bool Dataset::canSortBy(const QString &column) const
{
    const int i = fieldIndex(column);
    return i < 0 || m_pageSize == 0 || !isBlobKind(m_columns[i].kind);
}

QString Dataset::filterCondition(const QString &expr, Column::Kind kind, const QString &param, const QString &text) const
{
    QString textExpr = expr;
    switch (kind) {
    case Column::Kind::Date:
        textExpr = QStringLiteral("(LPAD(EXTRACT(DAY FROM %1), 2, '0') || '.' || LPAD(EXTRACT(MONTH FROM %1), 2, '0') || '.' || EXTRACT(YEAR FROM %1))").arg(expr);
        break;
    case Column::Kind::Time:
        textExpr = QStringLiteral("SUBSTRING(CAST(%1 AS VARCHAR(13)) FROM 1 FOR 5)").arg(expr);
        break;
    case Column::Kind::Text:
    case Column::Kind::TextBlob:
        break;
    case Column::Kind::Decimal:
        textExpr = QStringLiteral("REPLACE(CAST(%1 AS VARCHAR(40)), '.', ',')").arg(expr);
        break;
    default:
        textExpr = QStringLiteral("CAST(%1 AS VARCHAR(40))").arg(expr);
    }
    // The pattern gets a type of its own: it may be wider than a short
    // column ("%TRUE%" against a VARCHAR(5)), and a long one than any
    // VARCHAR, which would fail the statement with a truncation.
    const bool longPattern = containsPattern(foldTurkish(text)).size() > kShortPattern;
    const QString patternType = longPattern ? QStringLiteral("BLOB SUB_TYPE TEXT CHARACTER SET UTF8")
                                            : QStringLiteral("VARCHAR(%1)").arg(kShortPattern);
    // Only I, S, C, G, O and U come out of the Turkish folding; a search
    // without them matches the plain upper-case text just the same, which
    // the database compares far faster.
    const QString plain = QStringLiteral("UPPER(%1) LIKE CAST(:%2 AS %3) ESCAPE '\\'");
    if (!foldTurkish(text).contains(QRegularExpression(QStringLiteral("[ISCGOU]"))))
        return plain.arg(textExpr, param, patternType);
    // Otherwise the cheap comparison with those letters as wildcards (see
    // relaxedPattern) rules out most rows before the full folding runs.
    return plain.arg(textExpr, param + u'R', patternType)
           + QStringLiteral(" AND %1 LIKE CAST(:%2 AS %3) ESCAPE '\\'").arg(foldSqlExpression(textExpr), param, patternType);
}

QString Dataset::relaxedPattern(const QString &text)
{
    // Every text whose folding contains the search matches this on its plain
    // upper case: the folding maps one letter to one letter, and only onto I,
    // S, C, G, O and U.
    QString p = containsPattern(foldTurkish(text));
    static const QRegularExpression folding(QStringLiteral("[ISCGOU]"));
    p.replace(folding, QStringLiteral("_"));
    return p;
}

void Dataset::chooseJoins()
{
    // A contains-search on a column of a left-joined table makes the
    // database walk the main table until a page is full: quick when many
    // rows match, seconds on a million orders when few do. So the joined
    // table is looked at alone first; when it holds only a few matching rows,
    // their keys replace the search and the join becomes an inner one (the
    // same rows: a NULL never matches), which the database starts from.
    m_plan.keyFilters.clear();
    if (m_pageSize <= 0)
        return;
    const QString base = selectSql();
    for (int i = 0; i < m_filter.size(); ++i) {
        const int ci = fieldIndex(m_filter[i].column);
        if (ci < 0)
            continue;
        const Column &c = m_columns[ci];
        if (c.relation.isEmpty() || c.field.isEmpty() || c.relation == m_table)
            continue;
        const QRegularExpression leftJoin(QStringLiteral("\\bLEFT\\s+(OUTER\\s+)?JOIN\\s+%1\\b").arg(c.relation),
                                          QRegularExpression::CaseInsensitiveOption);
        if (!leftJoin.match(base).hasMatch())
            continue;
        Query probe(*m_conn, *m_tr);
        try {
            probe.prepare(QStringLiteral("SELECT %1.ID FROM %1 WHERE %2 ROWS %3")
                              .arg(c.relation, filterCondition(c.relation + u'.' + c.field, c.kind, QStringLiteral("P"), m_filter[i].text))
                              .arg(kFewMatches + 1));
        } catch (const Error &) {
            continue; // no ID key there: the plain search stays
        }
        for (const QString &name : probe.paramNames())
            probe.setParam(name, name == QStringLiteral("PR") ? relaxedPattern(m_filter[i].text)
                                                              : containsPattern(foldTurkish(m_filter[i].text)));
        probe.execute();
        QStringList keys;
        while (probe.next())
            keys << QString::number(probe.value(0).toLongLong());
        if (keys.size() > kFewMatches)
            continue;
        m_plan.keyFilters.insert(i, {c.relation, keys});
    }
}

bool Dataset::collationDefined()
{
    if (m_textCollation.isEmpty())
        return false;
    const QString cacheKey = m_conn->params().database + u'|' + m_textCollation;
    {
        QMutexLocker lock(&g_collationsLock);
        if (g_collations.contains(cacheKey))
            return true;
    }
    // A database not yet upgraded sorts by the column's own collation
    // rather than failing every sort.
    const bool found = Query::scalar(*m_conn, *m_tr,
                                     QStringLiteral("SELECT COUNT(*) FROM RDB$COLLATIONS WHERE RDB$COLLATION_NAME = :N"),
                                     {{QStringLiteral("N"), m_textCollation}})
                           .toLongLong()
                       > 0;
    if (found) {
        QMutexLocker lock(&g_collationsLock);
        g_collations.insert(cacheKey);
    }
    return found;
}

void Dataset::planStatement(bool withKeys)
{
    // Without keys this follows a full plan that failed to prepare: the
    // joins chosen for the filter stay.
    const QHash<int, KeyFilter> keyFilters = m_plan.keyFilters;
    m_plan = Plan();
    if (m_pageSize <= 0)
        return;
    if (!withKeys)
        m_plan.keyFilters = keyFilters;
    else if (!m_filter.isEmpty())
        chooseJoins();
    int userCol = -1;
    if (!m_sortColumn.isEmpty()) {
        userCol = fieldIndex(m_sortColumn);
        if (userCol < 0)
            throw Error(QStringLiteral("Alan bulunamadı: %1").arg(m_sortColumn));
        if (isBlobKind(m_columns[userCol].kind))
            userCol = -1; // refused by setSort; one set before the columns were known is ignored
    }
    const QString collate = (userCol >= 0 && isTextKind(m_columns[userCol].kind) && collationDefined()) ? m_textCollation : QString();
    const bool filtered = !m_filter.isEmpty() || userCol >= 0;
    m_plan.wrapped = filtered && wrappedMode();
    m_plan.rebuilt = filtered;
    if (withKeys && !planKeys(userCol, collate))
        m_plan.keys.clear();
    // The database sorts whole rows, every column of every row before the
    // first page: seconds for a wide list of many thousand rows. Sorted as
    // the keys alone, then joined to the page's rows, it sorts a few bytes
    // a row.
    m_plan.keysFirst = m_plan.wrapped && !m_plan.keys.isEmpty() && userCol >= 0 && userCol != fieldIndex(m_key);
    if (!m_plan.keys.isEmpty()) {
        QStringList items;
        for (const SortKey &k : m_plan.keys) {
            QString item = k.expr;
            if (!k.collate.isEmpty())
                item += QStringLiteral(" COLLATE ") + k.collate;
            if (k.desc)
                item += QStringLiteral(" DESC");
            if (!k.nullsClause.isEmpty())
                item += u' ' + k.nullsClause;
            items << item;
        }
        m_plan.order = items.join(QStringLiteral(", "));
        return;
    }
    // Without keys the order is the chosen column, then the statement's own.
    QString order;
    if (userCol >= 0) {
        order = columnSql(userCol, m_plan.wrapped);
        if (!order.isEmpty()) {
            if (!collate.isEmpty())
                order += QStringLiteral(" COLLATE ") + collate;
            if (m_sortOrder == Qt::DescendingOrder)
                order += QStringLiteral(" DESC");
        }
    }
    QString baseOrder = orderByItems(selectSql());
    if (m_plan.wrapped) {
        // The outer query sees only the derived table's names.
        static const QRegularExpression qualifier(QStringLiteral("\\b[A-Za-z_][A-Za-z0-9_$]*\\."));
        baseOrder.replace(qualifier, QString());
    }
    m_plan.order = order.isEmpty() ? baseOrder : (baseOrder.isEmpty() ? order : order + QStringLiteral(", ") + baseOrder);
}

bool Dataset::planKeys(int userCol, const QString &collate)
{
    // Keys are the chosen column, the statement's own order and the unique
    // key last, each a plain column of the result so that a read row holds
    // the values the next page starts after.
    const int keyCol = m_table.isEmpty() ? -1 : fieldIndex(m_key);
    if (keyCol < 0 || !keyableKind(m_columns[keyCol].kind)
        || (!m_columns[keyCol].relation.isEmpty() && m_columns[keyCol].relation != m_table))
        return false;
    const QString base = selectSql();
    const SelectParts parts = scanSelect(base);
    bool wrapped = m_plan.wrapped;
    if (!m_plan.rebuilt && (parts.unionAt >= 0 || parts.groupBy >= 0))
        wrapped = wrappedMode(); // a condition cannot be added to the statement itself
    if (parts.unionAt >= 0 && !wrapped)
        return false;
    QVector<SortKey> keys;
    QSet<int> used;
    auto add = [&](int col, bool desc, const QString &nulls, const QString &coll) {
        SortKey k;
        k.column = col;
        k.desc = desc;
        k.collate = coll;
        k.nullsClause = nulls.toUpper();
        k.nullsFirst = nulls.isEmpty() ? !desc : k.nullsClause.endsWith(QStringLiteral("FIRST"));
        k.inexact = m_columns[col].kind == Column::Kind::Time || m_columns[col].kind == Column::Kind::Timestamp;
        keys << k;
        used << col;
    };
    if (userCol >= 0)
        add(userCol, m_sortOrder == Qt::DescendingOrder, {}, collate);
    static const QRegularExpression itemRe(
        QStringLiteral("^(?:([A-Za-z_][A-Za-z0-9_$]*)\\.)?([A-Za-z_][A-Za-z0-9_$]*|\\d+)"
                       "(?:\\s+(ASC|ASCENDING|DESC|DESCENDING))?(?:\\s+(NULLS\\s+(?:FIRST|LAST)))?$"),
        QRegularExpression::CaseInsensitiveOption);
    bool unique = userCol == keyCol;
    const QStringList items = unique ? QStringList() : splitItems(orderByItems(base));
    for (const QString &item : items) {
        const QRegularExpressionMatch m = itemRe.match(item.simplified());
        if (!m.hasMatch())
            return false; // an expression: its value is not in the row
        const QString qual = m.captured(1).toUpper(), name = m.captured(2).toUpper();
        int col = -1;
        bool number = false;
        const int pos = name.toInt(&number);
        if (number) {
            col = pos - 1;
        } else if (qual.isEmpty()) {
            col = fieldIndex(name);
        } else {
            // Only a table's own name is understood; an alias could name
            // another table's column of the same name.
            for (int i = 0; i < m_columns.size() && col < 0; ++i)
                if (m_columns[i].field == name && m_columns[i].relation == qual)
                    col = i;
        }
        if (col < 0 || col >= m_columns.size())
            return false;
        if (!used.contains(col)) {
            const QString dir = m.captured(3).toUpper();
            add(col, dir.startsWith(QStringLiteral("DESC")), m.captured(4).simplified(), {});
        }
        if (col == keyCol) {
            unique = true;
            break;
        }
    }
    if (!unique)
        add(keyCol, false, {}, {});
    for (SortKey &k : keys) {
        if (!keyableKind(m_columns[k.column].kind))
            return false;
        k.expr = columnSql(k.column, wrapped);
        if (k.expr.isEmpty())
            return false; // an expression column outside a derived table
    }
    keys.last().nullsFirst = true; // the unique key is never NULL
    // The first page is read in the same order: with the tie-breaker, and
    // as the derived table the conditions need.
    if (!unique || wrapped != m_plan.wrapped)
        m_plan.rebuilt = true;
    m_plan.wrapped = wrapped;
    m_plan.keys = keys;
    return true;
}

QString Dataset::afterCondition(const Cursor &c) const
{
    // The rows after the last one read, in the order of the keys:
    // k1 > v1 OR (k1 = v1 AND k2 > v2) OR ...; NULLs sort where the
    // database puts them. A key read back rounded (a time) is compared
    // inclusively on its rounded value, and the rows already read from
    // there on are skipped by count (see Cursor::ties).
    const QVector<SortKey> &keys = m_plan.keys;
    const int last = c.inexactAt >= 0 ? c.inexactAt : static_cast<int>(keys.size()) - 1;
    auto lhs = [&](int i) {
        return keys[i].collate.isEmpty() ? keys[i].expr : keys[i].expr + QStringLiteral(" COLLATE ") + keys[i].collate;
    };
    auto isNull = [&](int i) { return c.last.value(i).isNull() || !c.last.value(i).isValid(); };
    auto param = [](int i) { return QStringLiteral(":KK%1").arg(i); };
    QStringList terms;
    QStringList equal;
    for (int i = 0; i <= last; ++i) {
        const SortKey &k = keys[i];
        const QString op = k.desc ? QStringLiteral("<") : QStringLiteral(">");
        QString after;
        if (i == c.inexactAt) {
            const QVariant &v = c.last[i];
            if (!k.desc)
                after = QStringLiteral("%1 >= %2").arg(lhs(i), param(i));
            else if (v.typeId() == QMetaType::QTime && v.toTime() == QTime(23, 59, 59, 999))
                after = QStringLiteral("%1 IS NOT NULL").arg(lhs(i)); // nothing above the day's last millisecond
            else
                after = QStringLiteral("%1 < %2U").arg(lhs(i), param(i));
            if (!k.nullsFirst)
                after = QStringLiteral("(%1 OR %2 IS NULL)").arg(after, lhs(i));
        } else if (isNull(i)) {
            if (k.nullsFirst)
                after = QStringLiteral("%1 IS NOT NULL").arg(lhs(i));
        } else {
            after = QStringLiteral("%1 %2 %3").arg(lhs(i), op, param(i));
            if (!k.nullsFirst)
                after = QStringLiteral("(%1 OR %2 IS NULL)").arg(after, lhs(i));
        }
        if (!after.isEmpty())
            terms << u'(' + (equal + QStringList{after}).join(QStringLiteral(" AND ")) + u')';
        equal << (isNull(i) ? QStringLiteral("%1 IS NULL").arg(lhs(i)) : QStringLiteral("%1 = %2").arg(lhs(i), param(i)));
    }
    if (terms.isEmpty())
        return QStringLiteral("1 = 0");
    QString cond = terms.size() == 1 ? terms.first() : u'(' + terms.join(QStringLiteral(" OR ")) + u')';
    // A plain bound on the first key lets the database start from its index.
    if (last > 0 && c.inexactAt != 0 && !isNull(0) && keys[0].nullsFirst)
        cond = QStringLiteral("%1 %2= %3 AND ").arg(lhs(0), keys[0].desc ? QStringLiteral("<") : QStringLiteral(">"), param(0)) + cond;
    return cond;
}

QString Dataset::effectiveSql(bool paged, const QString &after) const
{
    QString base = selectSql();
    for (const KeyFilter &kf : m_plan.keyFilters) {
        const QRegularExpression leftJoin(QStringLiteral("\\bLEFT\\s+(OUTER\\s+)?JOIN\\s+(%1)\\b").arg(kf.relation),
                                          QRegularExpression::CaseInsensitiveOption);
        base.replace(leftJoin, QStringLiteral("JOIN \\2"));
    }
    if (!paged)
        return base;
    const QString rows = QStringLiteral("\nROWS :%1 TO :%2").arg(kFirst, kLast);
    if (!m_plan.rebuilt) {
        // The statement's own order already ends with the unique key.
        if (after.isEmpty())
            return base + rows;
        const QString order = orderByItems(base);
        return addCondition(withoutOrderBy(base), after) + (order.isEmpty() ? QString() : QStringLiteral("\nORDER BY ") + order) + rows;
    }
    QStringList conds, innerConds;
    int n = 0;
    for (int i = 0; i < m_filter.size(); ++i) {
        const FilterTerm &t = m_filter[i];
        const QString expr = columnExpression(t.column);
        const int ci = fieldIndex(t.column);
        if (expr.isEmpty())
            continue;
        const QString param = QStringLiteral("KF%1").arg(n++);
        if (m_plan.keyFilters.contains(i)) {
            // The keys are numbers the database itself just gave; the
            // condition goes where the joined table is visible.
            const KeyFilter &kf = m_plan.keyFilters[i];
            innerConds << keyFilterCondition(kf);
            continue;
        }
        conds << filterCondition(expr, m_columns[ci].kind, param, t.text);
    }
    if (!after.isEmpty())
        conds << u'(' + after + u')';
    QString sql;
    if (m_plan.wrapped) {
        QString inner = withoutOrderBy(base);
        if (!innerConds.isEmpty())
            inner = addCondition(inner, innerConds.join(QStringLiteral(" AND ")));
        const QString where = conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
        if (m_plan.keysFirst) {
            // The page's keys in order, then their rows: the left join keeps
            // the keys as the outer stream, each row read by its key.
            const QString key = columnSql(fieldIndex(m_key), true);
            const QString keys = QStringLiteral("SELECT %1 AS KRY_K FROM (\n%2\n) KQ%3\nORDER BY %4%5")
                                     .arg(key, inner, where, m_plan.order, rows);
            return QStringLiteral("SELECT KQ.* FROM (\n%1\n) KK\nLEFT JOIN (\n%2\n) KQ ON %3 = KK.KRY_K\nORDER BY %4")
                .arg(keys, inner, key, m_plan.order);
        }
        sql = QStringLiteral("SELECT * FROM (\n%1\n) KQ").arg(inner) + where;
    } else {
        sql = withoutOrderBy(base);
        conds = innerConds + conds;
        if (!conds.isEmpty())
            sql = addCondition(sql, conds.join(QStringLiteral(" AND ")));
    }
    if (!m_plan.order.isEmpty())
        sql += QStringLiteral("\nORDER BY ") + m_plan.order;
    return sql + rows;
}

} // namespace db
