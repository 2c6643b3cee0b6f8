#pragma once
#include "db/Query.h"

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
    // read as the view asks, each by its own ROWS window.
    void setPageSize(int rows) { m_pageSize = rows; }
    int pageSize() const { return m_pageSize; }
    bool canFetchMore() const;
    void fetchMore();
    // Makes sure at least this many rows are held, reading the stretch in
    // one statement rather than page after page.
    void fetchUpTo(int rows);
    void fetchAll();

    // --- filter and sort. Paged datasets let the database do both; the
    // others filter and sort the rows they hold. Matching is "contains",
    // case-insensitive and Turkish-aware.
    void setFilter(const QVector<FilterTerm> &terms);
    const QVector<FilterTerm> &filter() const { return m_filter; }
    void setSort(const QString &column, Qt::SortOrder order);
    void clearSort();
    QString sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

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
    static QStringList upper(const QStringList &l);
    void buildStatements();
    QStringList tableColumns();
    QString effectiveSql(bool paged) const;
    static QString filterCondition(const QString &expr, Column::Kind kind, const QString &param, const QString &text);
    static QString relaxedPattern(const QString &text);
    void chooseJoins();
    void runSelect(int fromRow, int count);
    void rebuildView();
    int viewIndexOfRow(int row) const;
    void removeRow(int viewIndex, int row);
    void bindRowParams(Query &q, const Row &row, const QStringList &cols);
    std::optional<Row> readRow(const QVariant &key);
    void setState(State s);
    void onMasterMoved();
    bool wrappedMode() const;
    QString columnExpression(const QString &column) const;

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
    bool m_atEnd = true;
    int m_fetched = 0;         // rows read from the server so far
    QVector<FilterTerm> m_filter;
    struct KeyFilter {
        QString relation;
        QStringList keys;
    };
    QHash<int, KeyFilter> m_keyFilters; // filter terms answered by the keys of a joined table
    static constexpr int kFewMatches = 100;
    QString m_sortColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;

    QVector<Column> m_columns;
    QHash<QString, int> m_fieldIndex;
    QVector<Row> m_rows;       // everything fetched
    QVector<int> m_view;       // rows shown, after a local filter and sort
    int m_current = -1;        // index into m_view

    State m_state = State::Inactive;
    Row m_buffer;
    int m_editRow = -1;        // index into m_rows
    bool m_modified = false;

    std::unique_ptr<Query> m_select;
};

} // namespace db
