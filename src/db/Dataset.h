#pragma once
#include "db/Query.h"

#include <QLocale>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace db {

class Connection;
class Transaction;

// A cached result of one select statement that can also edit the one table
// it updates. Modification statements follow one rule:
//  - insert writes every listed column from the parameter of the same name;
//  - update sets every listed column except the key, for the row whose key
//    equals :OLD_<KEY>;
//  - delete removes the row whose key equals :OLD_<KEY>;
//  - refresh is the dataset's own select, restricted to that row.
// Listed columns are all columns of the table unless set otherwise.
// post() executes at once in the dataset's transaction and re-reads the row,
// so values the database derives show immediately.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    struct FilterTerm {
        QString column;
        QString text;
    };

    Dataset(Connection &conn, Transaction &tr, QObject *parent = nullptr);
    ~Dataset() override;

    // --- statement
    QString selectSql() const { return m_sqlLines.join(u'\n'); }
    const QStringList &sqlLines() const { return m_sqlLines; }
    void setSelectSql(const QString &sql);
    void clearSql();
    void addSql(const QString &line);
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;

    // --- updating
    void setUpdateTable(const QString &table, const QString &key = QStringLiteral("ID"),
                        const QString &generator = {});
    // Columns written by insert and update; empty means every column of the table.
    void setWrittenColumns(const QStringList &columns) { m_written = upper(columns); m_stmtsBuilt = false; }
    void setExcludedColumns(const QStringList &columns) { m_excluded = upper(columns); m_stmtsBuilt = false; }
    void setReadOnly(bool ro) { m_readOnly = ro; }
    bool isReadOnly() const { return m_readOnly || m_table.isEmpty(); }
    QString updateTable() const { return m_table; }
    QString keyField() const { return m_key; }
    QString generator() const { return m_generator; }
    // The key as the select must spell it in the refresh condition (default TABLE.KEY).
    void setKeyExpression(const QString &expr) { m_keyExpr = expr; m_stmtsBuilt = false; }
    QString insertSql();
    QString updateSql();
    QString deleteSql();
    QString refreshSql();

    // --- master-detail: the parameter follows the master's current row
    void setMaster(Dataset *master, const QString &masterField, const QString &paramName);

    // --- fetching: 0 reads every row at open; otherwise pages of n rows are
    // read as the view asks. The first page is a ROWS window; each next page
    // starts after the last row read, by its sort keys and the unique key
    // (where the order is made of plain columns and the update table's key,
    // unique in the result, is among them), so page n costs what page 1
    // costs. Other orders fall back to a ROWS window at the offset. Rows
    // posted or deleted here never show twice or push a row out of sight.
    void setPageSize(int rows) { m_pageSize = rows; }
    int pageSize() const { return m_pageSize; }
    bool canFetchMore() const;
    void fetchMore();
    // Makes sure at least this many rows are held, reading the stretch in
    // one statement rather than page after page.
    void fetchUpTo(int rows);
    void fetchAll();
    // Whether the open statement pages by key (false: by offset).
    bool pagesByKey() const { return !m_plan.keys.isEmpty(); }

    // --- filter and sort. Paged datasets let the database do both; the
    // others filter and sort the rows they hold. Matching is "contains",
    // case-insensitive and Turkish-aware. A failed change throws and leaves
    // the rows, the filter and the sort as they were.
    void setFilter(const QVector<FilterTerm> &terms);
    const QVector<FilterTerm> &filter() const { return m_filter; }
    void setSort(const QString &column, Qt::SortOrder order);
    void clearSort();
    QString sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // Whether a sort by this column is possible: a paged dataset does not
    // sort by a blob in the database (true while the columns are unknown).
    bool canSortBy(const QString &column) const;
    // The collation a database sort by a text column uses ("" = the
    // column's own). Ignored while the database does not define it. Rows
    // sorted in memory follow the locale's alphabet.
    void setTextCollation(const QString &collation) { m_textCollation = collation.toUpper(); }
    QString textCollation() const { return m_textCollation; }
    void setSortLocale(const QLocale &locale) { m_sortLocale = locale; }

    // --- grouping in the database. A paged list is not read whole to be
    // grouped: the database counts and sums each group, and a group's rows
    // are read when it is opened.
    struct GroupTotal {
        QVector<QVariant> values; // one per grouping column
        qint64 count = 0;
        QVector<QVariant> sums;   // one per summed column (db::Decimal)
    };
    // Whether the open statement can be grouped so: a paged dataset whose
    // columns have names of their own.
    bool canGroupInDatabase() const;
    // One total per distinct combination of the columns' values among the
    // rows the statement and the filter give, in no order; with no columns,
    // one total of every row.
    QVector<GroupTotal> groupTotals(const QStringList &columns, const QStringList &sumColumns);
    // Reads the rows whose columns hold these values, in the list's order,
    // and appends those not held yet.
    void fetchGroup(const QStringList &columns, const QVariantList &values);

    // --- life cycle
    void open();
    void close();
    void reopen(); // keeps the current row by key when it is still there
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // --- rows and fields
    int rowCount() const { return static_cast<int>(m_view.size()); }
    bool isEmpty() const { return m_view.isEmpty(); }
    const QVector<Column> &columns() const { return m_columns; }
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &field) const;
    // Current row, with pending edits.
    QVariant value(const QString &field) const;
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    bool first() { if (isEmpty()) return false; setCurrentRow(0); return true; }
    bool locate(const QString &field, const QVariant &value);
    QVariant keyValue() const;

    // --- editing
    void edit();
    // Appends a row, takes its key from the generator at once.
    void insert();
    void setValue(const QString &field, const QVariant &value);
    void post();
    void cancel();
    void deleteRow();
    void refreshRow();
    // Whether the open edit changed anything.
    bool isModified() const { return m_modified; }

    // --- the definition, for a window's own copy of a shared dataset
    QStringList writtenColumns() const { return m_written; }
    QStringList excludedColumns() const { return m_excluded; }
    QString keyExpression() const { return m_keyExpr; }

signals:
    void aboutToReset();
    void reset();
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended();
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved();
    void rowChanged(int row);
    void currentRowChanged(int row);
    void stateChanged(db::Dataset::State state);

private:
    using Row = QVector<QVariant>;
    // One key of the order a paged statement reads in.
    struct SortKey {
        int column = -1;       // where a read row holds its value
        QString expr;          // as the statement's conditions spell it
        QString collate;       // collation of a text key, empty for none
        QString nullsClause;   // an explicit NULLS FIRST/LAST of the statement
        bool desc = false;
        bool nullsFirst = true;
        bool inexact = false;  // read back rounded (times): compared inclusively
    };
    struct KeyFilter {
        QString relation;
        QStringList keys;
    };
    // How the open statement filters, orders and pages; decided at open.
    struct Plan {
        QHash<int, KeyFilter> keyFilters; // filter terms answered by the keys of a joined table
        QVector<SortKey> keys;            // empty: pages by offset
        bool rebuilt = false;             // the statement is rebuilt around the select
        bool wrapped = false;             // ... as a derived table
        bool keysFirst = false;           // ... sorted as keys, the page's rows joined after
        QString order;                    // ORDER BY of a rebuilt statement
    };
    // Where the last page ended.
    struct Cursor {
        int fetched = 0;       // rows read from the server
        Row last;              // sort-key values of the last row read
        int inexactAt = -1;    // first key of `last` read back rounded
        int ties = 0;          // rows read that share `last`'s rounded key prefix
        bool atEnd = true;
    };
    struct Page {
        QVector<Row> rows;
        Cursor cursor;
    };

    static QStringList upper(const QStringList &l);
    void buildStatements();
    QStringList tableColumns();
    void setColumns(const QVector<Column> &columns);
    // statement text (DatasetSql.cpp)
    void planStatement(bool withKeys = true);
    QString effectiveSql(bool paged, const QString &after = {}) const;
    QString afterCondition(const Cursor &c) const;
    QString filterCondition(const QString &expr, Column::Kind kind, const QString &param, const QString &text) const;
    static QString relaxedPattern(const QString &text);
    void chooseJoins();
    static QString keyFilterCondition(const KeyFilter &kf);
    bool planKeys(int userCol, const QString &collate);
    bool collationDefined();
    bool wrappedMode() const;
    QString columnExpression(const QString &column) const;
    QString columnSql(int column, bool wrapped) const;
    // groups (DatasetGroups.cpp)
    QString slimSelect(const QSet<int> &needed) const;
    QString filteredRows(const QString &inner) const;
    QString groupSource(const QSet<int> &needed) const;
    // pages (DatasetPaging.cpp)
    Page readPage(Query &q, const Cursor &from, int count, bool byKey, const QSet<QString> *held = nullptr);
    void bindSelect(Query &q) const;
    void noteRead(Cursor &c, const Row &row) const;
    bool heldLocally(const Row &row) const;
    void appendRows(QVector<Row> rows);
    void rebuildView();
    void applyQueryChange(const std::function<void()> &change);
    int viewIndexOfRow(int row) const;
    void removeRow(int viewIndex, int row);
    void bindRowParams(Query &q, const Row &row, const QStringList &cols);
    std::optional<Row> readRow(const QVariant &key);
    void setState(State s);
    void onMasterMoved();

    Connection *m_conn;
    Transaction *m_tr;
    QStringList m_sqlLines;
    QHash<QString, QVariant> m_params;

    QString m_table, m_key = QStringLiteral("ID"), m_generator, m_keyExpr;
    QStringList m_written, m_excluded, m_listed;
    bool m_readOnly = false;
    bool m_stmtsBuilt = false;
    QString m_insertSql, m_updateSql, m_deleteSql, m_refreshSql;

    Dataset *m_master = nullptr;
    QString m_masterField, m_masterParam;
    QMetaObject::Connection m_masterConn;

    int m_pageSize = 0;
    Cursor m_cursor;
    Plan m_plan;
    QSet<QString> m_localKeys; // keys of rows posted here since the open
    int m_localChanges = 0;    // rows posted or deleted here since the last page read by offset
    QVector<FilterTerm> m_filter;
    static constexpr int kFewMatches = 100;
    QString m_sortColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QString m_textCollation;
    QLocale m_sortLocale{QLocale::Turkish, QLocale::Turkey};
    bool m_wantOpen = false;   // opened and not closed since, even if the open failed

    QVector<Column> m_columns;
    QString m_columnsSql;      // the select the columns describe
    QHash<QString, int> m_fieldIndex;
    QVector<Row> m_rows;       // everything fetched
    QVector<int> m_view;       // rows shown, after a local filter and sort
    int m_current = -1;        // index into m_view

    State m_state = State::Inactive;
    Row m_buffer;
    int m_editRow = -1;        // index into m_rows
    bool m_modified = false;

    std::unique_ptr<Query> m_select;     // first page, and pages by offset
    std::unique_ptr<Query> m_pageSelect; // pages by key
    QString m_pageSql;
};

} // namespace db
