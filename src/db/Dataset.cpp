/*
 * Runs a select through a Query, keeps every fetched row in m_rows, and maps the shown positions
 * onto them through m_view. It writes single-row edits back to one update table. buildStatements
 * derives the insert, update, delete and refresh statements lazily, from a per-database column
 * list that all datasets share; changing the SQL, the update table or the written columns marks
 * them stale. An edit goes through edit or insert, then setValue into m_buffer, then post or
 * cancel, and moving the current row posts a pending edit. A detail dataset reopens when its
 * master's current row changes, and reset and row signals bracket every change to the rows so a
 * model above can follow.
 */
#include "db/Dataset.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/SqlText.h"
#include "db/Transaction.h"
#include "db/Values.h"

#include <QMutex>
#include <algorithm>

namespace db {

namespace {
// Serializes access to g_tableColumns, which every Dataset in the process reads and fills.
QMutex g_columnsLock;
// Column names of each table, keyed by database and upper-case table name; nothing in this file
// removes an entry, so a list stays as first read.
QHash<QString, QStringList> g_tableColumns;
} // namespace

// Keeps pointers to the connection and transaction; every Query the dataset makes uses them, so
// both must outlive it.
Dataset::Dataset(Connection &conn, Transaction &tr, QObject *parent) : QObject(parent), m_conn(&conn), m_tr(&tr) {}

Dataset::~Dataset() = default;

// Trims and upper-cases each name so lists compare with the upper-case catalog names, e.g. " id "
// becomes "ID".
QStringList Dataset::upper(const QStringList &l)
{
    QStringList r;
    for (const QString &s : l)
        r << s.trimmed().toUpper();
    return r;
}

void Dataset::setSelectSql(const QString &sql)
{
    // Replaces any lines added before; marking the statements stale makes the refresh select be
    // rebuilt from the new text.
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
    // Names are stored upper-cased, so "custId" and "CUSTID" are the same parameter; param() folds
    // the lookup the same way.
    m_params.insert(name.toUpper(), value);
}

QVariant Dataset::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

void Dataset::setUpdateTable(const QString &table, const QString &key, const QString &generator)
{
    // Upper-casing matches the catalog names tableColumns queries by and the names used in the
    // generated SQL.
    m_table = table.toUpper();
    m_key = key.toUpper();
    m_generator = generator.toUpper();
    m_stmtsBuilt = false;
}

QStringList Dataset::tableColumns()
{
    // Including the database keeps two connections to different databases from sharing one table's
    // column list.
    const QString cacheKey = m_conn->params().database + u'|' + m_table;
    {
        // The lock covers only the lookup; the catalog query runs unlocked, so two callers may
        // both read it and the later insert just replaces an equal list.
        QMutexLocker lock(&g_columnsLock);
        auto it = g_tableColumns.constFind(cacheKey);
        if (it != g_tableColumns.constEnd())
            return *it;
    }
    QStringList cols;
    Query q(*m_conn, *m_tr);
    // Reads the stored columns in table order and leaves out computed ones, which insert and
    // update cannot write.
    q.prepare(QStringLiteral(
        "select trim(rf.rdb$field_name) from rdb$relation_fields rf "
        "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "where rf.rdb$relation_name = :T and f.rdb$computed_blr is null "
        "order by rf.rdb$field_position"));
    q.setParam(QStringLiteral("T"), m_table);
    q.execute();
    while (q.next())
        cols << q.value(0).toString();
    // An empty result means no relation of that upper-case name; throwing keeps an INSERT with no
    // columns from being built.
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
    // The same condition makes isReadOnly true, so edits are refused before they reach this.
    if (m_table.isEmpty())
        throw Error(QStringLiteral("Bu liste değiştirilemez"));
    // Explicitly written columns replace the table's full list; excluded ones are then removed,
    // e.g. ID, NAME, TOTAL with TOTAL excluded gives ID, NAME.
    QStringList listed = m_written.isEmpty() ? tableColumns() : m_written;
    for (const QString &ex : m_excluded)
        listed.removeAll(ex);
    // Kept for post, which hands it to bindRowParams.
    m_listed = listed;
    // The key as read binds as :OLD_<KEY>, so an update may change the key itself while delete and
    // refresh still find the row.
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
    // When only the key would be set, the update text stays empty and post then ends the edit
    // without writing.
    m_updateSql = sets.isEmpty() ? QString()
                                 : QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4").arg(m_table, sets.join(QStringLiteral(", ")), m_key, oldKey);
    m_deleteSql = QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(m_table, m_key, oldKey);
    // Qualified as TABLE.KEY by default so the name still resolves when a joined table has a
    // column of the same name.
    const QString keyExpr = m_keyExpr.isEmpty() ? m_table + u'.' + m_key : m_keyExpr;
    // The select without its ORDER BY plus the key condition, so readRow gets the row exactly as
    // the list shows it.
    m_refreshSql = addCondition(withoutOrderBy(selectSql()), keyExpr + QStringLiteral(" = ") + oldKey);
    // Statements built while the columns are unknown stay stale, so the update is rebuilt once
    // m_fieldIndex can say which columns the select holds.
    m_stmtsBuilt = !m_columns.isEmpty();
}

// Each accessor builds first, so on first use it may run the catalog query or throw.
QString Dataset::insertSql() { buildStatements(); return m_insertSql; }
QString Dataset::updateSql() { buildStatements(); return m_updateSql; }
QString Dataset::deleteSql() { buildStatements(); return m_deleteSql; }
QString Dataset::refreshSql() { buildStatements(); return m_refreshSql; }

void Dataset::setMaster(Dataset *master, const QString &masterField, const QString &paramName)
{
    // Dropping the old connection keeps a former master from still reopening this dataset.
    if (m_masterConn)
        disconnect(m_masterConn);
    m_master = master;
    m_masterField = masterField;
    m_masterParam = paramName.toUpper();
    if (master)
        m_masterConn = connect(master, &Dataset::currentRowChanged, this, &Dataset::onMasterMoved);
}

// A dataset never opened, or closed since, ignores the master's moves.
void Dataset::onMasterMoved()
{
    // A detail whose last open failed tries again on the next move.
    if (!isActive() && !m_wantOpen)
        return;
    // A master with no current row gives an invalid value, which open then binds as the parameter.
    const QVariant v = m_master->currentRow() >= 0 ? m_master->value(m_masterField) : QVariant();
    if (isActive() && v == param(m_masterParam) && v.isValid())
        return;
    // A pending edit belongs to the old master row, so it is dropped rather than posted.
    if (isEditing())
        cancel();
    try {
        open();
    } catch (...) {
        // The rows of the master's previous row must not stay under this one.
        close();
        // close cleared m_wantOpen, so it is set again for the retry; the error still reaches
        // whoever moved the master.
        m_wantOpen = true;
        throw;
    }
}

void Dataset::setColumns(const QVector<Column> &columns)
{
    // m_columnsSql records which select text these columns describe; open compares it with the
    // current text to know whether they still hold.
    m_columns = columns;
    m_columnsSql = selectSql();
    m_fieldIndex.clear();
    // The first column of a name wins, so a select with two NAME columns resolves NAME to the
    // earlier one.
    for (int i = 0; i < m_columns.size(); ++i)
        if (!m_fieldIndex.contains(m_columns[i].name))
            m_fieldIndex.insert(m_columns[i].name, i);
}

void Dataset::open()
{
    if (m_sqlLines.isEmpty())
        throw Error(QStringLiteral("Sorgu metni boş"));
    // Set before anything can fail, so a failed open still counts as wanted for onMasterMoved.
    m_wantOpen = true;
    // A detail follows its master's row once the master is open; until then
    // its parameter is whatever the caller set.
    if (m_master && m_master->isActive())
        setParam(m_masterParam, m_master->currentRow() >= 0 ? m_master->value(m_masterField) : QVariant());
    // A page size of zero or less reads every row as the first page.
    const bool paged = m_pageSize > 0;
    const QString sql = selectSql();

    // The new statement is read in full before anything held is let go: a
    // failed open leaves an open dataset as it was (a new statement is
    // freed on the way out, never after its connection).
    const Plan oldPlan = m_plan;
    const QVector<Column> oldColumns = m_columns;
    const QString oldColumnsSql = m_columnsSql;
    std::unique_ptr<Query> q;
    // If a statement paged by sort keys fails to prepare, the plan is redone without keys and the
    // offset form prepared instead; any other failure propagates.
    auto prepare = [&] {
        q = std::make_unique<Query>(*m_conn, *m_tr);
        try {
            q->prepare(effectiveSql(paged));
        } catch (const Error &) {
            if (m_plan.keys.isEmpty())
                throw;
            // The order could not be spelled for paging by key: by offset.
            planStatement(false);
            q = std::make_unique<Query>(*m_conn, *m_tr);
            q->prepare(effectiveSql(paged));
        }
    };
    Page first;
    try {
        // The database must filter or sort, but the columns describe another text, so the new text
        // is prepared once just to learn its columns.
        if (paged && (!m_filter.isEmpty() || !m_sortColumn.isEmpty()) && m_columnsSql != sql) {
            // The filter and the sort name columns the statement is built on.
            Query probe(*m_conn, *m_tr);
            probe.prepare(sql);
            setColumns(probe.columns());
        }
        // Planning needs the columns; while they are unknown the first statement is prepared with
        // an empty plan.
        if (paged && m_columnsSql == sql)
            planStatement();
        else
            m_plan = Plan();
        prepare();
        if (paged && m_columnsSql != sql) {
            // Known only now; a first page that needs the unique key in its
            // order is prepared again with it.
            setColumns(q->columns());
            planStatement();
            if (m_plan.rebuilt)
                prepare();
        }
        // Reads from the start; unpaged, a count of -1 reads every row.
        first = readPage(*q, Cursor(), paged ? m_pageSize : -1, false);
    } catch (...) {
        // Plan and columns are put back so the rows still held stay described as before.
        m_plan = oldPlan;
        if (m_columnsSql != oldColumnsSql)
            setColumns(oldColumns);
        m_columnsSql = oldColumnsSql;
        throw;
    }

    const int oldCurrent = m_current;
    const bool wasActive = isActive();
    // aboutToReset and reset bracket the swap so a view drops its rows and reads them again.
    emit aboutToReset();
    m_select = std::move(q);
    // A keyed page statement belongs to the old text and plan, so it is dropped to be rebuilt by
    // the next page read.
    m_pageSelect.reset();
    m_pageSql.clear();
    setColumns(m_select->columns());
    // The columns now come from the new statement, so the modification statements are rebuilt
    // against them.
    m_stmtsBuilt = false;
    m_rows = std::move(first.rows);
    m_cursor = first.cursor;
    m_localKeys.clear();
    // No row held is yet one posted here, so both local records start empty.
    m_localChanges = 0;
    m_view.clear();
    m_buffer.clear();
    m_editRow = -1;
    m_modified = false;
    // With m_current at -1, setCurrentRow below sees a change and emits for row 0.
    m_current = -1;
    m_state = State::Browse;
    rebuildView();
    emit reset();
    emit stateChanged(m_state);
    // An empty result makes setCurrentRow(-1) a no-op, so a listener that had a current row is
    // told here.
    if (wasActive && oldCurrent >= 0 && m_view.isEmpty())
        emit currentRowChanged(-1);
    setCurrentRow(m_view.isEmpty() ? -1 : 0);
}

void Dataset::close()
{
    // Cleared even when already inactive, so a detail whose open failed stops retrying once
    // closed.
    m_wantOpen = false;
    if (m_state == State::Inactive)
        return;
    emit aboutToReset();
    m_select.reset();
    m_pageSelect.reset();
    m_pageSql.clear();
    m_localKeys.clear();
    m_rows.clear();
    m_view.clear();
    m_buffer.clear();
    m_editRow = -1;
    m_current = -1;
    m_state = State::Inactive;
    emit reset();
    emit stateChanged(m_state);
    // Listeners see no current row.
    emit currentRowChanged(-1);
}

void Dataset::reopen()
{
    // The key is taken before open replaces the rows it comes from, and only when the select holds
    // the key column.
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
        // A key not among fetched rows keeps the old position if still in range, e.g. row 7 stays
        // row 7 in a list of at least 8 rows; otherwise open's row 0 stays.
        if (oldRow >= 0 && oldRow < rowCount())
            setCurrentRow(oldRow);
    }
}

int Dataset::fieldIndex(const QString &name) const
{
    // Unknown names give -1, which value(row, column) turns into an invalid QVariant.
    return m_fieldIndex.value(name.toUpper(), -1);
}

QVariant Dataset::value(int row, int column) const
{
    // Out-of-range rows or columns give an invalid value instead of failing.
    if (row < 0 || row >= m_view.size() || column < 0 || column >= m_columns.size())
        return {};
    const int r = m_view[row];
    // The edited row shows the buffer, so views see typed values before post.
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
    // During an edit the buffer answers, being the current row's values plus the typed changes.
    if (isEditing())
        return m_buffer.value(i);
    // With no current row, m_current is -1 and the result is an invalid QVariant.
    return value(m_current, i);
}

QVariant Dataset::keyValue() const
{
    return fieldIndex(m_key) >= 0 ? value(m_key) : QVariant();
}

void Dataset::setCurrentRow(int row)
{
    // Clamped to the view: too large becomes the last row, below -1 becomes -1; an empty view
    // gives -1 either way.
    if (row >= m_view.size())
        row = static_cast<int>(m_view.size()) - 1;
    if (row < -1)
        row = -1;
    if (row == m_current)
        return;
    // If post throws, m_current is unchanged and the row stays in edit.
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
    // A match also needs both values null or both non-null, beyond compareValues saying equal.
    auto search = [&]() -> int {
        for (int v = 0; v < m_view.size(); ++v)
            if (compareValues(m_rows[m_view[v]][i], value) == 0 && !(m_rows[m_view[v]][i].isNull() != value.isNull()))
                return v;
        return -1;
    };
    int found = search();
    // Only when the held rows have no match are the remaining pages read, which reads a big paged
    // list to its end.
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
    // m_editRow indexes m_rows; the stored row is left untouched until post copies the buffer
    // back.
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
    // A pending edit is posted first; if that fails, no row is added.
    if (isEditing())
        post();
    Row row(m_columns.size());
    // The key is drawn from the generator now, so the new row has it before post; a cancelled
    // insert does not give the number back.
    if (!m_generator.isEmpty()) {
        const QVariant id = Query::scalar(*m_conn, *m_tr, QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(m_generator));
        const int ki = fieldIndex(m_key);
        if (ki >= 0)
            row[ki] = id;
    }
    // The new row goes at the end of the view whatever the sort, inside the append signals.
    const int pos = static_cast<int>(m_view.size());
    emit rowsAboutToBeAppended(pos, pos);
    m_rows << row;
    m_view << static_cast<int>(m_rows.size()) - 1;
    emit rowsAppended();
    m_editRow = static_cast<int>(m_rows.size()) - 1;
    m_buffer = row;
    m_modified = false;
    // Set directly with the signal sent by hand, since setCurrentRow would post the edit just
    // opened.
    m_current = pos;
    setState(State::Insert);
    emit currentRowChanged(pos);
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw Error(QStringLiteral("Alan bulunamadı: %1").arg(field));
    // Setting a field starts an edit of the current row, which throws when there is none or the
    // list is read-only.
    if (!isEditing())
        edit();
    // Equal values change nothing, but a null and a non-null that compare equal still count as a
    // change.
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
    // The current row is the usual case and is tried before a linear search; -1 when the row is
    // not shown.
    if (m_current >= 0 && m_current < m_view.size() && m_view[m_current] == row)
        return m_current;
    return static_cast<int>(m_view.indexOf(row));
}

void Dataset::bindRowParams(Query &q, const Row &row, const QStringList &cols)
{
    Q_UNUSED(cols);
    // Each parameter naming a column is bound from the row, any other from the dataset's
    // parameters; :OLD_<KEY> is left to the caller.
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
    // The refresh select carries the list's own parameters first, then the key.
    for (const QString &name : q.paramNames())
        q.setParam(name, m_params.value(name));
    q.setParam(QStringLiteral("OLD_") + m_key, key);
    q.execute();
    std::optional<Row> r;
    // Only the first row is taken; none means the row no longer satisfies the select.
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
    // For an edit, oldKey is the stored value so a changed key still finds the row; for an insert
    // both are the new key.
    const QVariant key = ki >= 0 ? m_buffer[ki] : QVariant();
    const QVariant oldKey = (m_state == State::Edit && ki >= 0) ? m_rows[m_editRow][ki] : key;
    Query q(*m_conn, *m_tr);
    if (m_state == State::Insert) {
        q.prepare(m_insertSql);
    } else {
        // With no column to set, the edit only ends; the typed values are no longer shown.
        if (m_updateSql.isEmpty()) {
            setState(State::Browse);
            return;
        }
        q.prepare(m_updateSql);
    }
    bindRowParams(q, m_buffer, m_listed);
    q.setParam(QStringLiteral("OLD_") + m_key, oldKey);
    q.execute(); // a failure leaves the row in edit with the typed values
    // Remembered as strings so later pages skip a row already held.
    if (key.isValid() && !key.isNull())
        m_localKeys.insert(key.toString());
    ++m_localChanges;
    Row stored = m_buffer;
    // Reading back shows values the database fills in; a row the select no longer returns keeps
    // the typed values.
    if (key.isValid() && !key.isNull()) {
        if (auto fresh = readRow(key))
            stored = *fresh;
    }
    m_rows[m_editRow] = stored;
    // The view index is taken while m_editRow is still set, and rowChanged comes last, once the
    // buffer is gone.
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
    // Cancelling an insert removes the appended row altogether.
    if (m_state == State::Insert) {
        const int v = viewIndexOfRow(m_editRow);
        const int r = m_editRow;
        m_editRow = -1;
        m_buffer.clear();
        setState(State::Browse);
        if (v >= 0)
            removeRow(v, r);
        // The current row keeps its position or becomes the new last row; m_current at -2 makes
        // setCurrentRow emit even when the index is unchanged.
        const int cur = std::min(m_current, static_cast<int>(m_view.size()) - 1);
        m_current = -2;
        setCurrentRow(cur);
        return;
    }
    // The stored row was never touched; rowChanged makes views show it again instead of the
    // buffer.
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
    // Rows after the removed one move down in m_rows, so view entries above it drop by one, e.g.
    // view [0,3,2] removing row 2 becomes [0,2].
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
    // A row still being inserted never reached the database, so cancelling it is the delete.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // A pending edit is dropped, not posted, before the delete.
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
    ++m_localChanges;
    const int v = m_current;
    removeRow(v, m_view[v]);
    // Same clamp and forced emit as in cancel.
    const int cur = std::min(v, static_cast<int>(m_view.size()) - 1);
    m_current = -2;
    setCurrentRow(cur);
}

void Dataset::refreshRow()
{
    // Skipped while editing so the typed values are not overwritten.
    if (!isActive() || m_current < 0 || isEditing())
        return;
    const int r = m_view[m_current];
    // A row the refresh select no longer returns is left as held.
    if (auto fresh = readRow(keyValue())) {
        m_rows[r] = *fresh;
        emit rowChanged(m_current);
    }
}

} // namespace db
