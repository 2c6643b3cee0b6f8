#include "db/Dataset.h"

#include "db/Connection.h"
#include "db/Decimal.h"
#include "db/Error.h"
#include "db/SqlText.h"
#include "db/Transaction.h"
#include "db/Values.h"

#include <QDate>
#include <QDateTime>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <algorithm>

namespace db {

namespace {
const QString kFirst = QStringLiteral("KRY_FIRST");
const QString kLast = QStringLiteral("KRY_LAST");

QString displayText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    default:
        if (v.typeId() == qMetaTypeId<Decimal>())
            return v.value<Decimal>().toString().replace(u'.', u',');
        return v.toString();
    }
}

QMutex g_columnsLock;
QHash<QString, QStringList> g_tableColumns;
} // namespace

Dataset::Dataset(Connection &conn, Transaction &tr, QObject *parent) : QObject(parent), m_conn(&conn), m_tr(&tr) {}

Dataset::~Dataset() = default;

QStringList Dataset::upper(const QStringList &l)
{
    QStringList r;
    for (const QString &s : l)
        r << s.trimmed().toUpper();
    return r;
}

void Dataset::setSelectSql(const QString &sql)
{
    m_sqlLines = QStringList{sql};
    m_stmtsBuilt = false;
}

void Dataset::clearSql()
{
    m_sqlLines.clear();
    m_stmtsBuilt = false;
}

void Dataset::addSql(const QString &line)
{
    m_sqlLines << line;
    m_stmtsBuilt = false;
}

void Dataset::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name.toUpper(), value);
}

QVariant Dataset::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

void Dataset::setUpdateTable(const QString &table, const QString &key, const QString &generator)
{
    m_table = table.toUpper();
    m_key = key.toUpper();
    m_generator = generator.toUpper();
    m_stmtsBuilt = false;
}

QStringList Dataset::tableColumns()
{
    const QString cacheKey = m_conn->params().database + u'|' + m_table;
    {
        QMutexLocker lock(&g_columnsLock);
        auto it = g_tableColumns.constFind(cacheKey);
        if (it != g_tableColumns.constEnd())
            return *it;
    }
    QStringList cols;
    Query q(*m_conn, *m_tr);
    q.prepare(QStringLiteral(
        "select trim(rf.rdb$field_name) from rdb$relation_fields rf "
        "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "where rf.rdb$relation_name = :T and f.rdb$computed_blr is null "
        "order by rf.rdb$field_position"));
    q.setParam(QStringLiteral("T"), m_table);
    q.execute();
    while (q.next())
        cols << q.value(0).toString();
    if (cols.isEmpty())
        throw Error(QStringLiteral("Tablo bulunamadı: %1").arg(m_table));
    QMutexLocker lock(&g_columnsLock);
    g_tableColumns.insert(cacheKey, cols);
    return cols;
}

void Dataset::buildStatements()
{
    if (m_stmtsBuilt)
        return;
    if (m_table.isEmpty())
        throw Error(QStringLiteral("Bu liste değiştirilemez"));
    QStringList listed = m_written.isEmpty() ? tableColumns() : m_written;
    for (const QString &ex : m_excluded)
        listed.removeAll(ex);
    m_listed = listed;
    const QString oldKey = QStringLiteral(":OLD_") + m_key;

    QStringList params;
    for (const QString &c : listed)
        params << u':' + c;
    m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(m_table, listed.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));

    // Only columns the select actually holds are written back: a column the
    // list never read must not be overwritten with an empty value.
    QStringList sets;
    for (const QString &c : listed)
        if (c != m_key && (m_columns.isEmpty() || m_fieldIndex.contains(c)))
            sets << QStringLiteral("%1 = :%1").arg(c);
    m_updateSql = sets.isEmpty() ? QString()
                                 : QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4").arg(m_table, sets.join(QStringLiteral(", ")), m_key, oldKey);
    m_deleteSql = QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(m_table, m_key, oldKey);
    const QString keyExpr = m_keyExpr.isEmpty() ? m_table + u'.' + m_key : m_keyExpr;
    m_refreshSql = addCondition(withoutOrderBy(selectSql()), keyExpr + QStringLiteral(" = ") + oldKey);
    m_stmtsBuilt = !m_columns.isEmpty();
}

QString Dataset::insertSql() { buildStatements(); return m_insertSql; }
QString Dataset::updateSql() { buildStatements(); return m_updateSql; }
QString Dataset::deleteSql() { buildStatements(); return m_deleteSql; }
QString Dataset::refreshSql() { buildStatements(); return m_refreshSql; }

void Dataset::setMaster(Dataset *master, const QString &masterField, const QString &paramName)
{
    if (m_masterConn)
        disconnect(m_masterConn);
    m_master = master;
    m_masterField = masterField;
    m_masterParam = paramName.toUpper();
    if (master)
        m_masterConn = connect(master, &Dataset::currentRowChanged, this, &Dataset::onMasterMoved);
}

void Dataset::onMasterMoved()
{
    if (!isActive())
        return;
    const QVariant v = m_master->currentRow() >= 0 ? m_master->value(m_masterField) : QVariant();
    if (v == param(m_masterParam) && v.isValid())
        return;
    if (isEditing())
        cancel();
    open();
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

QString Dataset::columnExpression(const QString &column) const
{
    const int i = fieldIndex(column);
    if (i < 0)
        throw Error(QStringLiteral("Alan bulunamadı: %1").arg(column));
    if (wrappedMode())
        return QStringLiteral("KQ.") + m_columns[i].name;
    const Column &c = m_columns[i];
    if (c.relation.isEmpty() || c.field.isEmpty())
        return {};
    return c.relation + u'.' + c.field;
}

QString Dataset::filterCondition(const QString &expr, Column::Kind kind, const QString &param, const QString &text)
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
    // Only I, S, C, G, O and U come out of the Turkish folding; a search
    // without them matches the plain upper-case text just the same, which
    // the database compares far faster.
    // The pattern is wider than a short column ("%TRUE%" against a
    // VARCHAR(5)), so it gets a type of its own.
    const QString plain = QStringLiteral("UPPER(%1) LIKE CAST(:%2 AS VARCHAR(1000)) ESCAPE '\\'");
    if (!foldTurkish(text).contains(QRegularExpression(QStringLiteral("[ISCGOU]"))))
        return plain.arg(textExpr, param);
    // Otherwise the cheap comparison with those letters as wildcards (see
    // relaxedPattern) rules out most rows before the full folding runs.
    return plain.arg(textExpr, param + u'R') + QStringLiteral(" AND %1 LIKE CAST(:%2 AS VARCHAR(1000)) ESCAPE '\\'").arg(foldSqlExpression(textExpr), param);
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
    m_keyFilters.clear();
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
        probe.setParam(QStringLiteral("P"), containsPattern(foldTurkish(m_filter[i].text)));
        probe.setParam(QStringLiteral("PR"), relaxedPattern(m_filter[i].text));
        probe.execute();
        QStringList keys;
        while (probe.next())
            keys << QString::number(probe.value(0).toLongLong());
        if (keys.size() > kFewMatches)
            continue;
        m_keyFilters.insert(i, {c.relation, keys});
    }
}

QString Dataset::effectiveSql(bool paged) const
{
    QString base = selectSql();
    for (const KeyFilter &kf : m_keyFilters) {
        const QRegularExpression leftJoin(QStringLiteral("\\bLEFT\\s+(OUTER\\s+)?JOIN\\s+(%1)\\b").arg(kf.relation),
                                          QRegularExpression::CaseInsensitiveOption);
        base.replace(leftJoin, QStringLiteral("JOIN \\2"));
    }
    const bool server = paged && (!m_filter.isEmpty() || !m_sortColumn.isEmpty());
    QString sql = base;
    if (server) {
        const bool wrapped = wrappedMode();
        QStringList conds, innerConds;
        int n = 0;
        for (int i = 0; i < m_filter.size(); ++i) {
            const FilterTerm &t = m_filter[i];
            const QString expr = columnExpression(t.column);
            const int ci = fieldIndex(t.column);
            if (expr.isEmpty())
                continue;
            const QString param = QStringLiteral("KF%1").arg(n++);
            if (m_keyFilters.contains(i)) {
                // The keys are numbers the database itself just gave; the
                // condition goes where the joined table is visible.
                const KeyFilter &kf = m_keyFilters[i];
                const QString keyCond = kf.keys.isEmpty()
                                            ? QStringLiteral("1 = 0")
                                            : QStringLiteral("%1.ID IN (%2)").arg(kf.relation, kf.keys.join(u','));
                innerConds << keyCond;
                conds << QStringLiteral(":%1 IS NOT NULL").arg(param);
                continue;
            }
            conds << filterCondition(expr, m_columns[ci].kind, param, t.text);
        }
        QString order;
        if (!m_sortColumn.isEmpty()) {
            const QString expr = columnExpression(m_sortColumn);
            if (!expr.isEmpty())
                order = expr + (m_sortOrder == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
        }
        QString baseOrder = orderByItems(base);
        if (wrapped) {
            // The outer query sees only the derived table's names.
            static const QRegularExpression qualifier(QStringLiteral("\\b[A-Za-z_][A-Za-z0-9_$]*\\."));
            baseOrder.replace(qualifier, QString());
            QString inner = withoutOrderBy(base);
            if (!innerConds.isEmpty())
                inner = addCondition(inner, innerConds.join(QStringLiteral(" AND ")));
            sql = QStringLiteral("SELECT * FROM (\n%1\n) KQ").arg(inner);
            if (!conds.isEmpty())
                sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
        } else {
            sql = withoutOrderBy(base);
            conds = innerConds + conds;
            if (!conds.isEmpty())
                sql = addCondition(sql, conds.join(QStringLiteral(" AND ")));
        }
        const QString fullOrder = order.isEmpty() ? baseOrder : (baseOrder.isEmpty() ? order : order + QStringLiteral(", ") + baseOrder);
        if (!fullOrder.isEmpty())
            sql += QStringLiteral("\nORDER BY ") + fullOrder;
    }
    if (paged)
        sql += QStringLiteral("\nROWS :%1 TO :%2").arg(kFirst, kLast);
    return sql;
}

void Dataset::setFilter(const QVector<FilterTerm> &terms)
{
    QVector<FilterTerm> clean;
    for (const FilterTerm &t : terms)
        if (!t.text.isEmpty())
            clean << t;
    m_filter = clean;
    if (!isActive())
        return;
    if (m_pageSize > 0) {
        reopen();
    } else {
        emit aboutToReset();
        rebuildView();
        emit reset();
        setCurrentRow(m_view.isEmpty() ? -1 : 0);
    }
}

void Dataset::setSort(const QString &column, Qt::SortOrder order)
{
    m_sortColumn = column.toUpper();
    m_sortOrder = order;
    if (!isActive())
        return;
    if (m_pageSize > 0) {
        reopen();
    } else {
        const QVariant key = currentRow() >= 0 ? keyValue() : QVariant();
        emit aboutToReset();
        rebuildView();
        emit reset();
        if (!key.isValid() || !locate(m_key, key))
            setCurrentRow(m_view.isEmpty() ? -1 : 0);
    }
}

void Dataset::clearSort()
{
    setSort(QString(), Qt::AscendingOrder);
}

void Dataset::rebuildView()
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    const bool local = m_pageSize == 0;
    QVector<QPair<int, QString>> terms;
    if (local) {
        for (const FilterTerm &t : m_filter) {
            const int i = fieldIndex(t.column);
            if (i >= 0)
                terms << qMakePair(i, foldTurkish(t.text));
        }
    }
    for (int r = 0; r < m_rows.size(); ++r) {
        bool ok = true;
        for (const auto &t : terms) {
            if (!foldTurkish(displayText(m_rows[r][t.first])).contains(t.second)) {
                ok = false;
                break;
            }
        }
        if (ok)
            m_view << r;
    }
    if (local && !m_sortColumn.isEmpty()) {
        const int si = fieldIndex(m_sortColumn);
        if (si >= 0) {
            const bool desc = m_sortOrder == Qt::DescendingOrder;
            std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
                const int c = compareValues(m_rows[a][si], m_rows[b][si]);
                return desc ? c > 0 : c < 0;
            });
        }
    }
}

void Dataset::open()
{
    if (isActive())
        close();
    if (m_sqlLines.isEmpty())
        throw Error(QStringLiteral("Sorgu metni boş"));
    // A detail follows its master's row once the master is open; until then
    // its parameter is whatever the caller set.
    if (m_master && m_master->isActive())
        setParam(m_masterParam, m_master->currentRow() >= 0 ? m_master->value(m_masterField) : QVariant());
    const bool paged = m_pageSize > 0;
    if (paged && (!m_filter.isEmpty() || !m_sortColumn.isEmpty()) && m_columns.isEmpty()) {
        // The filter needs the columns' names before the statement is built.
        Query probe(*m_conn, *m_tr);
        probe.prepare(selectSql());
        m_columns = probe.columns();
    }
    if (paged && !m_filter.isEmpty())
        chooseJoins();
    else
        m_keyFilters.clear();
    auto q = std::make_unique<Query>(*m_conn, *m_tr);
    q->prepare(effectiveSql(paged));
    m_select = std::move(q);

    emit aboutToReset();
    m_columns = m_select->columns();
    m_fieldIndex.clear();
    for (int i = 0; i < m_columns.size(); ++i)
        if (!m_fieldIndex.contains(m_columns[i].name))
            m_fieldIndex.insert(m_columns[i].name, i);
    m_stmtsBuilt = false;
    m_rows.clear();
    m_view.clear();
    m_current = -1;
    m_state = State::Browse;
    m_atEnd = false;
    m_fetched = 0;
    try {
        runSelect(0, paged ? m_pageSize : -1);
    } catch (...) {
        // Nothing of a failed open may outlive it: the statement would
        // otherwise be freed after its connection is gone.
        m_select.reset();
        m_state = State::Inactive;
        m_rows.clear();
        m_view.clear();
        emit reset();
        throw;
    }
    rebuildView();
    emit reset();
    emit stateChanged(m_state);
    setCurrentRow(m_view.isEmpty() ? -1 : 0);
}

void Dataset::runSelect(int fromRow, int count)
{
    Query &q = *m_select;
    q.clearParams();
    for (const QString &name : q.paramNames())
        q.setParam(name, m_params.value(name));
    int n = 0;
    for (const FilterTerm &t : m_filter) {
        if (m_pageSize > 0 && !columnExpression(t.column).isEmpty()) {
            q.setParam(QStringLiteral("KF%1R").arg(n), relaxedPattern(t.text));
            q.setParam(QStringLiteral("KF%1").arg(n++), containsPattern(foldTurkish(t.text)));
        }
    }
    if (count > 0) {
        q.setParam(kFirst, qint64(fromRow + 1));
        q.setParam(kLast, qint64(fromRow + count));
    }
    q.execute();
    int got = 0;
    while (q.next()) {
        m_rows << q.row();
        ++got;
    }
    q.close();
    m_fetched += got;
    m_atEnd = count <= 0 || got < count;
}

void Dataset::close()
{
    if (m_state == State::Inactive)
        return;
    emit aboutToReset();
    m_select.reset();
    m_rows.clear();
    m_view.clear();
    m_buffer.clear();
    m_editRow = -1;
    m_current = -1;
    m_state = State::Inactive;
    emit reset();
    emit stateChanged(m_state);
    emit currentRowChanged(-1);
}

void Dataset::reopen()
{
    const QVariant key = (isActive() && m_current >= 0 && fieldIndex(m_key) >= 0) ? keyValue() : QVariant();
    const int oldRow = m_current;
    open();
    if (key.isValid() && !key.isNull()) {
        // Look only in what is already fetched: a big list is not read to the end for this.
        const int ki = fieldIndex(m_key);
        for (int v = 0; v < m_view.size(); ++v)
            if (m_rows[m_view[v]][ki] == key) {
                setCurrentRow(v);
                return;
            }
        if (oldRow >= 0 && oldRow < rowCount())
            setCurrentRow(oldRow);
    }
}

bool Dataset::canFetchMore() const
{
    return isActive() && m_pageSize > 0 && !m_atEnd;
}

void Dataset::fetchMore()
{
    if (!canFetchMore())
        return;
    const int before = static_cast<int>(m_rows.size());
    // The window counts rows read from the server; rows inserted here are extra.
    runSelect(m_fetched, m_pageSize);
    const int after = static_cast<int>(m_rows.size());
    if (after == before)
        return;
    QVector<Row> fresh(m_rows.begin() + before, m_rows.end());
    m_rows.resize(before);
    emit rowsAboutToBeAppended(static_cast<int>(m_view.size()), static_cast<int>(m_view.size()) + (after - before) - 1);
    for (Row &r : fresh) {
        m_rows << std::move(r);
        m_view << static_cast<int>(m_rows.size()) - 1;
    }
    emit rowsAppended();
}

void Dataset::fetchUpTo(int rows)
{
    if (!canFetchMore())
        return;
    const int need = rows - rowCount();
    if (need <= 0)
        return;
    const int page = m_pageSize;
    m_pageSize = std::max(need, page);
    try {
        fetchMore();
    } catch (...) {
        m_pageSize = page;
        throw;
    }
    m_pageSize = page;
}

void Dataset::fetchAll()
{
    while (canFetchMore())
        fetchMore();
}

int Dataset::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(name.toUpper(), -1);
}

QVariant Dataset::value(int row, int column) const
{
    if (row < 0 || row >= m_view.size() || column < 0 || column >= m_columns.size())
        return {};
    const int r = m_view[row];
    if (isEditing() && r == m_editRow)
        return m_buffer.value(column);
    return m_rows[r].value(column);
}

QVariant Dataset::value(int row, const QString &field) const
{
    return value(row, fieldIndex(field));
}

QVariant Dataset::value(const QString &field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw Error(QStringLiteral("Alan bulunamadı: %1").arg(field));
    if (isEditing())
        return m_buffer.value(i);
    return value(m_current, i);
}

QVariant Dataset::keyValue() const
{
    return fieldIndex(m_key) >= 0 ? value(m_key) : QVariant();
}

void Dataset::setCurrentRow(int row)
{
    if (row >= m_view.size())
        row = static_cast<int>(m_view.size()) - 1;
    if (row < -1)
        row = -1;
    if (row == m_current)
        return;
    if (isEditing())
        post(); // leaving a row stores it, as an operator expects
    m_current = row;
    emit currentRowChanged(row);
}

bool Dataset::locate(const QString &field, const QVariant &value)
{
    const int i = fieldIndex(field);
    if (i < 0)
        return false;
    auto search = [&]() -> int {
        for (int v = 0; v < m_view.size(); ++v)
            if (compareValues(m_rows[m_view[v]][i], value) == 0 && !(m_rows[m_view[v]][i].isNull() != value.isNull()))
                return v;
        return -1;
    };
    int found = search();
    if (found < 0 && canFetchMore()) {
        fetchAll();
        found = search();
    }
    if (found < 0)
        return false;
    setCurrentRow(found);
    return true;
}

void Dataset::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

void Dataset::edit()
{
    if (isEditing())
        return;
    if (!isActive() || m_current < 0)
        throw Error(QStringLiteral("Düzenlenecek kayıt yok"));
    if (isReadOnly())
        throw Error(QStringLiteral("Bu liste değiştirilemez"));
    m_editRow = m_view[m_current];
    m_buffer = m_rows[m_editRow];
    m_modified = false;
    setState(State::Edit);
}

void Dataset::insert()
{
    if (!isActive())
        throw Error(QStringLiteral("Liste açık değil"));
    if (isReadOnly())
        throw Error(QStringLiteral("Bu liste değiştirilemez"));
    if (isEditing())
        post();
    Row row(m_columns.size());
    if (!m_generator.isEmpty()) {
        const QVariant id = Query::scalar(*m_conn, *m_tr, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(m_generator));
        const int ki = fieldIndex(m_key);
        if (ki >= 0)
            row[ki] = id;
    }
    const int pos = static_cast<int>(m_view.size());
    emit rowsAboutToBeAppended(pos, pos);
    m_rows << row;
    m_view << static_cast<int>(m_rows.size()) - 1;
    emit rowsAppended();
    m_editRow = static_cast<int>(m_rows.size()) - 1;
    m_buffer = row;
    m_modified = false;
    m_current = pos;
    setState(State::Insert);
    emit currentRowChanged(pos);
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw Error(QStringLiteral("Alan bulunamadı: %1").arg(field));
    if (!isEditing())
        edit();
    if (m_buffer[i] == value && m_buffer[i].isNull() == value.isNull())
        return;
    m_buffer[i] = value;
    m_modified = true;
    const int v = viewIndexOfRow(m_editRow);
    if (v >= 0)
        emit rowChanged(v);
}

int Dataset::viewIndexOfRow(int row) const
{
    if (m_current >= 0 && m_current < m_view.size() && m_view[m_current] == row)
        return m_current;
    return static_cast<int>(m_view.indexOf(row));
}

void Dataset::bindRowParams(Query &q, const Row &row, const QStringList &cols)
{
    Q_UNUSED(cols);
    for (const QString &name : q.paramNames()) {
        if (name == QStringLiteral("OLD_") + m_key)
            continue;
        const int i = fieldIndex(name);
        q.setParam(name, i >= 0 ? row[i] : m_params.value(name));
    }
}

std::optional<Dataset::Row> Dataset::readRow(const QVariant &key)
{
    buildStatements();
    Query q(*m_conn, *m_tr);
    q.prepare(m_refreshSql);
    for (const QString &name : q.paramNames())
        q.setParam(name, m_params.value(name));
    q.setParam(QStringLiteral("OLD_") + m_key, key);
    q.execute();
    std::optional<Row> r;
    if (q.next())
        r = q.row();
    q.close();
    return r;
}

void Dataset::post()
{
    if (!isEditing())
        return;
    buildStatements();
    const int ki = fieldIndex(m_key);
    const QVariant key = ki >= 0 ? m_buffer[ki] : QVariant();
    const QVariant oldKey = (m_state == State::Edit && ki >= 0) ? m_rows[m_editRow][ki] : key;
    Query q(*m_conn, *m_tr);
    if (m_state == State::Insert) {
        q.prepare(m_insertSql);
    } else {
        if (m_updateSql.isEmpty()) {
            setState(State::Browse);
            return;
        }
        q.prepare(m_updateSql);
    }
    bindRowParams(q, m_buffer, m_listed);
    q.setParam(QStringLiteral("OLD_") + m_key, oldKey);
    q.execute(); // a failure leaves the row in edit with the typed values
    Row stored = m_buffer;
    if (key.isValid() && !key.isNull()) {
        if (auto fresh = readRow(key))
            stored = *fresh;
    }
    m_rows[m_editRow] = stored;
    const int v = viewIndexOfRow(m_editRow);
    m_editRow = -1;
    m_buffer.clear();
    m_modified = false;
    setState(State::Browse);
    if (v >= 0)
        emit rowChanged(v);
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    if (m_state == State::Insert) {
        const int v = viewIndexOfRow(m_editRow);
        const int r = m_editRow;
        m_editRow = -1;
        m_buffer.clear();
        setState(State::Browse);
        if (v >= 0)
            removeRow(v, r);
        const int cur = std::min(m_current, static_cast<int>(m_view.size()) - 1);
        m_current = -2;
        setCurrentRow(cur);
        return;
    }
    const int v = viewIndexOfRow(m_editRow);
    m_editRow = -1;
    m_buffer.clear();
    m_modified = false;
    setState(State::Browse);
    if (v >= 0)
        emit rowChanged(v);
}

void Dataset::removeRow(int viewIndex, int row)
{
    emit rowsAboutToBeRemoved(viewIndex, viewIndex);
    m_view.remove(viewIndex);
    m_rows.remove(row);
    for (int &x : m_view)
        if (x > row)
            --x;
    emit rowsRemoved();
}

void Dataset::deleteRow()
{
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (!isActive() || m_current < 0)
        throw Error(QStringLiteral("Silinecek kayıt yok"));
    if (isReadOnly())
        throw Error(QStringLiteral("Bu liste değiştirilemez"));
    buildStatements();
    Query q(*m_conn, *m_tr);
    q.prepare(m_deleteSql);
    q.setParam(QStringLiteral("OLD_") + m_key, keyValue());
    q.execute();
    const int v = m_current;
    removeRow(v, m_view[v]);
    const int cur = std::min(v, static_cast<int>(m_view.size()) - 1);
    m_current = -2;
    setCurrentRow(cur);
}

void Dataset::refreshRow()
{
    if (!isActive() || m_current < 0 || isEditing())
        return;
    const int r = m_view[m_current];
    if (auto fresh = readRow(keyValue())) {
        m_rows[r] = *fresh;
        emit rowChanged(m_current);
    }
}

} // namespace db
