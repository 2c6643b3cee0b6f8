// Reading a dataset's rows page by page, and the filter and sort that
// decide which rows and in what order.
#include "db/Dataset.h"

#include "db/Decimal.h"
#include "db/Error.h"
#include "db/SqlText.h"
#include "db/Values.h"

#include <QCollator>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>

namespace db {

namespace {
const QString kFirst = QStringLiteral("KRY_FIRST");
const QString kLast = QStringLiteral("KRY_LAST");

// Produces the text the in-memory filter searches. Dates become day.month.year, times hour:minute
// and Decimals use a comma, which are the same forms filterCondition builds in SQL; null or
// invalid values give empty text.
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

// Two nulls count as equal and a null never equals a value; otherwise QVariant equality decides.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = isNullValue(a), bn = isNullValue(b);
    return an || bn ? an == bn : a == b;
}

// The smallest value above every time that reads back as this one.
QVariant justAbove(const QVariant &v)
{
    // Example: 10:15:30.123 becomes 10:15:30.124, and a timestamp at 23:59:59.999 rolls over to
    // 00:00:00.000 on the next day.
    if (v.typeId() == QMetaType::QTime)
        return v.toTime().addMSecs(1);
    const QDateTime t = v.toDateTime();
    // In UTC the step never meets a daylight-saving gap.
    const QDateTime up = QDateTime(t.date(), t.time(), Qt::UTC).addMSecs(1);
    return QDateTime(up.date(), up.time());
}
} // namespace

// Binds the statement's own parameters from m_params, then the filter patterns of a paged list. n
// advances only for terms that have a column expression, which is the same KF numbering
// effectiveSql uses. Each such term gets KFnR, the relaxed pattern, and KFn, the folded
// contains-pattern.
void Dataset::bindSelect(Query &q) const
{
    q.clearParams();
    for (const QString &name : q.paramNames())
        q.setParam(name, m_params.value(name));
    if (m_pageSize <= 0)
        return;
    int n = 0;
    for (const FilterTerm &t : m_filter) {
        if (columnExpression(t.column).isEmpty())
            continue;
        q.setParam(QStringLiteral("KF%1R").arg(n), relaxedPattern(t.text));
        q.setParam(QStringLiteral("KF%1").arg(n++), containsPattern(foldTurkish(t.text)));
    }
}

// Reads one page with q and returns the rows to add plus the cursor advanced past every row read.
// When byKey is set, the statement already starts after the cursor's key values, so numbering
// restarts at 1. Otherwise the window is an absolute offset.
Dataset::Page Dataset::readPage(Query &q, const Cursor &from, int count, bool byKey, const QSet<QString> *held)
{
    bindSelect(q);
    // Offset example: with 50 rows fetched and a count of 50, the window is 51 to 100.
    int first = from.fetched + 1;
    if (byKey) {
        for (int i = 0; i < m_plan.keys.size(); ++i) {
            const QVariant &v = from.last.value(i);
            // A null key value binds nothing, because afterCondition writes IS NULL or IS NOT NULL
            // for it.
            if (isNullValue(v))
                continue;
            q.setParam(QStringLiteral("KK%1").arg(i), v);
            if (i == from.inexactAt)
                q.setParam(QStringLiteral("KK%1U").arg(i), justAbove(v));
        }
        // An inexact key is compared inclusively, so the rows already read at that rounded value
        // are skipped by position: with ties at 3, the window starts at 4.
        first = (from.inexactAt >= 0 ? from.ties : 0) + 1;
    }
    // When count ≤ 0, no window is bound, and the page is taken as the last one.
    if (count > 0) {
        q.setParam(kFirst, qint64(first));
        q.setParam(kLast, qint64(first) + count - 1);
    }
    Page page;
    page.cursor = from;
    const int ki = fieldIndex(m_key);
    // The first page of an open holds nothing yet; what was posted before
    // it belongs to the rows being replaced.
    const bool later = byKey || held || from.fetched > 0;
    q.execute();
    int got = 0;
    while (q.next()) {
        const Row &row = q.row();
        ++got;
        noteRead(page.cursor, row);
        // noteRead runs for every row, including rows dropped here, so the next page starts after
        // them. Only later pages drop rows already held locally or named in held.
        if (!later || (!heldLocally(row) && !(held && ki >= 0 && held->contains(row.value(ki).toString()))))
            page.rows << row;
    }
    q.close();
    page.cursor.fetched += got;
    // A short page means the database has no more rows; for example, 37 rows read out of 50
    // requested marks the end.
    page.cursor.atEnd = count <= 0 || got < count;
    return page;
}

// Stores the sort-key values of the last row read. It also counts how many rows in a row shared
// those values up to the first non-null inexact key; that count is what an inclusive page must
// skip.
void Dataset::noteRead(Cursor &c, const Row &row) const
{
    const QVector<SortKey> &keys = m_plan.keys;
    if (keys.isEmpty())
        return;
    Row values(keys.size());
    int inexactAt = -1;
    for (int i = 0; i < keys.size(); ++i) {
        values[i] = row.value(keys[i].column);
        if (inexactAt < 0 && keys[i].inexact && !isNullValue(values[i]))
            inexactAt = i;
    }
    bool same = inexactAt >= 0 && inexactAt == c.inexactAt;
    for (int i = 0; same && i <= inexactAt; ++i)
        same = sameValue(values[i], c.last.value(i));
    // Example: three consecutive rows with the same time key give ties of 1, 2 and 3. A row with
    // different values starts again at 1, and rows with no inexact key give 0.
    c.ties = same ? c.ties + 1 : (inexactAt >= 0 ? 1 : 0);
    c.last = values;
    c.inexactAt = inexactAt;
}

bool Dataset::heldLocally(const Row &row) const
{
    // A row posted here is held already; where the database now sorts it
    // is no business of the pages still to come.
    if (m_localKeys.isEmpty())
        return false;
    // Rows are matched by the text of their key column; without a key column, no row counts as
    // held.
    const int ki = fieldIndex(m_key);
    return ki >= 0 && m_localKeys.contains(row.value(ki).toString());
}

void Dataset::appendRows(QVector<Row> rows)
{
    if (rows.isEmpty())
        return;
    // New rows go straight to the end of m_view, bypassing the local filter and sort in
    // rebuildView. Five rows appended at a view size of 20 are announced as 20 to 24.
    const int pos = static_cast<int>(m_view.size());
    emit rowsAboutToBeAppended(pos, pos + static_cast<int>(rows.size()) - 1);
    for (Row &r : rows) {
        m_rows << std::move(r);
        m_view << static_cast<int>(m_rows.size()) - 1;
    }
    emit rowsAppended();
}

bool Dataset::canFetchMore() const
{
    return isActive() && m_pageSize > 0 && !m_cursor.atEnd;
}

// With sort keys, the next page is read through a key condition. A new statement is prepared only
// when the SQL text changes, which happens as the last row's null or inexact keys change. Without
// keys, the page is read by offset through m_select.
void Dataset::fetchMore()
{
    if (!canFetchMore())
        return;
    if (!m_plan.keys.isEmpty()) {
        const QString sql = effectiveSql(true, afterCondition(m_cursor));
        if (!m_pageSelect || m_pageSql != sql) {
            auto q = std::make_unique<Query>(*m_conn, *m_tr);
            try {
                q->prepare(sql);
                m_pageSelect = std::move(q);
                m_pageSql = sql;
            } catch (const Error &) {
                // A statement the key condition does not fit still pages by
                // offset: the first page was read in the same order.
                m_plan.keys.clear();
                // Once keys are cleared, this plan pages by offset from then on.
                m_pageSelect.reset();
                m_pageSql.clear();
            }
        }
    }
    Page page;
    if (!m_plan.keys.isEmpty()) {
        page = readPage(*m_pageSelect, m_cursor, m_pageSize, true);
    } else {
        // Each row posted or deleted here moved the rows after it by one at
        // most: the page starts that many rows early and skips rows held.
        const int overlap = std::min(m_localChanges, m_cursor.fetched);
        QSet<QString> held;
        const int ki = fieldIndex(m_key);
        if (overlap > 0 && ki >= 0)
            for (const Row &r : std::as_const(m_rows))
                held.insert(r.value(ki).toString());
        Cursor from = m_cursor;
        from.fetched -= overlap;
        page = readPage(*m_select, from, m_pageSize + overlap, false, overlap > 0 ? &held : nullptr);
        // The shift is absorbed by this page, so the next offset read starts exactly at the
        // cursor.
        m_localChanges = 0;
    }
    m_cursor = page.cursor;
    appendRows(std::move(page.rows));
}

// Enlarges the page so that one fetch brings rowCount up to rows, unless the data ends first. The
// page size is restored on return or exception. Example: 30 rows held, a page of 50 and a request
// for 200 give one fetch of 170.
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

void Dataset::applyQueryChange(const std::function<void()> &change)
{
    const QVector<FilterTerm> filter = m_filter;
    const QString sortColumn = m_sortColumn;
    const Qt::SortOrder sortOrder = m_sortOrder;
    // If reopen throws, the previous filter and sort are restored before the exception goes on, so
    // a failed change leaves the earlier settings in place.
    change();
    // A dataset whose last open failed is read again: clearing the filter
    // that failed it brings the list back.
    if (!isActive() && !m_wantOpen)
        return;
    try {
        reopen();
    } catch (...) {
        m_filter = filter;
        m_sortColumn = sortColumn;
        m_sortOrder = sortOrder;
        throw;
    }
}

void Dataset::setFilter(const QVector<FilterTerm> &terms)
{
    // Terms with empty text are dropped. A paged list queries the database again. A fully loaded
    // list filters in memory between aboutToReset and reset, and the current row then moves to the
    // first visible row, or -1 when none is visible.
    QVector<FilterTerm> clean;
    for (const FilterTerm &t : terms)
        if (!t.text.isEmpty())
            clean << t;
    if (m_pageSize > 0) {
        applyQueryChange([&] { m_filter = clean; });
        return;
    }
    m_filter = clean;
    if (!isActive())
        return;
    emit aboutToReset();
    rebuildView();
    emit reset();
    setCurrentRow(m_view.isEmpty() ? -1 : 0);
}

void Dataset::setSort(const QString &column, Qt::SortOrder order)
{
    if (m_pageSize > 0) {
        // On a paged list, a blob column is refused before any setting changes; an empty column
        // clears the sort.
        if (!column.isEmpty() && !canSortBy(column))
            throw Error(QStringLiteral("Liste uzun metin alanına göre sıralanamaz: %1").arg(column));
        applyQueryChange([&] {
            m_sortColumn = column.toUpper();
            m_sortOrder = order;
        });
        return;
    }
    m_sortColumn = column.toUpper();
    m_sortOrder = order;
    if (!isActive())
        return;
    // On a loaded list, the current row is kept through the re-sort by its key value. If locate
    // cannot find it, the first row becomes current, or -1 when the view is empty.
    const QVariant key = currentRow() >= 0 ? keyValue() : QVariant();
    emit aboutToReset();
    rebuildView();
    emit reset();
    if (!key.isValid() || !locate(m_key, key))
        setCurrentRow(m_view.isEmpty() ? -1 : 0);
}

void Dataset::clearSort()
{
    setSort(QString(), Qt::AscendingOrder);
}

// Rebuilds m_view, the visible order over every loaded row. Filtering and sorting happen here only
// when m_pageSize is 0; otherwise every row is kept in load order. Filter terms naming unknown
// columns are skipped.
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
            // Every term must appear in the row's folded display text, so the terms combine with
            // AND.
            if (!foldTurkish(displayText(m_rows[r][t.first])).contains(t.second)) {
                ok = false;
                break;
            }
        }
        if (ok)
            m_view << r;
    }
    if (!local || m_sortColumn.isEmpty())
        return;
    const int si = fieldIndex(m_sortColumn);
    if (si < 0)
        return;
    // Texts (notes held as text too) in the locale's alphabet, the order
    // the database's collation gives a paged list; the rest by value.
    QCollator collator(m_sortLocale);
    const bool desc = m_sortOrder == Qt::DescendingOrder;
    // stable_sort keeps rows with equal sort values in load order. Two non-null strings go through
    // the collator; any other pair, nulls included, goes through compareValues.
    std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
        const QVariant &x = m_rows[a][si], &y = m_rows[b][si];
        int c;
        if (!isNullValue(x) && !isNullValue(y) && x.typeId() == QMetaType::QString && y.typeId() == QMetaType::QString)
            c = collator.compare(x.toString(), y.toString());
        else
            c = compareValues(x, y);
        // Equal values return false in both directions, so descending order still keeps ties
        // stable.
        return desc ? c > 0 : c < 0;
    });
}

} // namespace db
