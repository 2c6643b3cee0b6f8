#pragma once
// The model behind a list grid: one column per GridColumn over the rows of a
// db::Dataset, display texts made on demand for the cells a view paints.
//
// Ungrouped, the model is flat: row r is the dataset's row r, and rows are
// fetched page by page as views scroll. Grouped, it is a tree of group rows
// (one level per grouping column), the data rows under the innermost groups
// and, when some column sums per group, a footer row closing each group.
// Grouping and footer sums cover every row: a paged dataset that can take
// them from the database does (each group's count and sums, a group's rows
// read when it is opened); any other is read to its end (one statement).
#include "common/GridColumn.h"
#include "common/GroupTree.h"
#include "data/CellFormatter.h"
#include "data/NumberFormat.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QPointer>
#include <QSet>
#include <QVector>
#include <functional>

#include "db/Dataset.h"

namespace common {

class GridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using RowKind = GroupRowKind;
    enum Role {
        RowKindRole = Qt::UserRole + 100, // int(RowKind)
        DatasetRowRole,                   // dataset row of a data row, else -1
        GroupLevelRole,                   // 0 for outermost groups and their rows
        GroupCaptionRole                  // "Durumu : Yeni Çağrı"
    };
    using RowColor = std::function<QColor(const db::Dataset &ds, int row)>;

    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    int columnOf(const QString &key) const;

    void setDataset(db::Dataset *ds);
    db::Dataset *dataset() const { return m_ds; }

    void setFormats(const data::NumberFormat &money, const data::NumberFormat &quantity);
    const data::NumberFormat &moneyFormat() const { return m_format.money(); }
    const data::NumberFormat &quantityFormat() const { return m_format.quantity(); }
    // What turns the columns' values into texts, and the labels a mapped
    // column's values are shown as.
    const data::CellFormatter &formatter() const { return m_format; }
    const QList<data::ValueLabel> &labels(int column) const { return m_labels[column]; }

    void setRowColor(RowColor fn);

    // Grouping by column indexes, outermost first. A paged list that has
    // more rows than it holds is grouped in the database (its groups' counts
    // and sums; a group's rows read by openGroup); any other reads every row.
    void setGrouping(const QList<int> &columns);
    // Whether groups are read from the database, their rows when opened.
    bool groupsInDatabase() const { return m_dbGroups; }
    // Whether opening this group row must read its rows first.
    bool groupNeedsRows(const QModelIndex &index) const;
    // Reads the rows of an innermost group (the model is rebuilt).
    void openGroup(const QModelIndex &index);
    const QList<int> &grouping() const { return m_grouping; }
    bool isGrouped() const { return !m_grouping.isEmpty(); }
    // Whether the footer has anything to show.
    bool hasFooter() const;
    // Changes what the footer shows under a column (a stored layout may say).
    void setFooterSummary(int column, GridColumn::Summary summary);
    // Footer figures the page can give without every row being read (one
    // aggregate over the rows its statement selects): `available` says
    // whether it can now (not while the filter row narrows the rows),
    // `value` gives a column's figure by field. While it can and rows are
    // still unread, the footer needs no more rows than the screen.
    struct FooterSource {
        std::function<bool()> available;
        std::function<QVariant(const QString &field)> value;
    };
    void setFooterSource(FooterSource source);

    // --- what cells show
    QVariant rawValue(int datasetRow, int column) const;
    QString displayText(int datasetRow, int column) const;
    // A value of the column's field in the column's display format.
    QString formatValue(int column, const QVariant &value) const;
    // The footer: a db::Decimal sum or a row count (qint64); invalid if none.
    QVariant footerValue(int column) const;
    QString footerText(int column) const;

    // --- rows
    RowKind rowKind(const QModelIndex &index) const;
    // The kind of row an index of this model stands on, read through its data.
    static RowKind kindOf(const QModelIndex &index) { return static_cast<RowKind>(index.data(RowKindRole).toInt()); }
    int datasetRow(const QModelIndex &index) const;
    QModelIndex indexOfDatasetRow(int row, int column = 0) const;
    int groupLevel(const QModelIndex &index) const;
    QString groupCaption(const QModelIndex &index) const;
    // A stable name of a group row ("value/value"), to keep it collapsed
    // across re-reads.
    QString groupPath(const QModelIndex &index) const;
    // The sum (db::Decimal) or count (qint64) a group footer row shows
    // under a column; invalid when the column sums nothing.
    QVariant groupSummaryValue(const QModelIndex &footer, int column) const;
    // The number shown under "#" for a data row.
    int rowNumber(const QModelIndex &index) const;
    // Every row as shown with all groups expanded, depth first.
    void forEachRow(const std::function<void(const QModelIndex &)> &fn) const;

    // --- fetching
    // The next page of a paged dataset, when the list is not grouped.
    bool canFetchMoreRows() const;
    void fetchMoreRows();
    // Makes sure the dataset holds at least this many rows (one statement).
    void fetchUpTo(int rows);
    void fetchAllRows();

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // After the rows were rebuilt from scratch (views restore expansion).
    void rebuilt();
    void footerChanged();
    // Reading the rest of the rows for grouping or the footer failed.
    void fetchFailed(const QString &message);

private:
    using Child = GroupTree::Child;

    void connectDataset();
    void onAboutToReset();
    void onReset();
    void onAboutToAppend(int first, int last);
    void onAppended();
    void onAboutToRemove(int first, int last);
    void onRemoved();
    void onRowChanged(int row);
    void beginRebuild();
    void endRebuild();
    void rebuild();
    const Child *childAt(const QModelIndex &index) const;
    bool needsAllRows() const;
    bool footerSourceAvailable() const;
    bool footerFromSource() const;
    bool totalsInDatabase() const;
    void chooseGroupSource();
    void loadTotals();
    void loadFooterTotals() const;
    QVector<QVariant> groupValues(int node) const;
    void resolveFields();
    void markFooterDirty();
    void quietFetchAll();
    QVariant cellData(int datasetRow, int column, int role) const;
    QVariant groupRowData(const Child &child, const QModelIndex &index, int role) const;

    QList<GridColumn> m_columns;
    QVector<QList<data::ValueLabel>> m_labels; // per column, from its map
    QVector<int> m_fieldIndex; // dataset column of each grid column, -1 when missing
    QPointer<db::Dataset> m_ds;
    QList<QMetaObject::Connection> m_conns;
    data::CellFormatter m_format{data::NumberFormat(2), data::NumberFormat(0)};
    RowColor m_rowColor;

    QList<int> m_grouping;
    GroupTree m_tree;
    bool m_dbGroups = false;               // groups from the database
    QVector<GroupTree::Total> m_totals;    // ... their counts and sums
    QSet<QString> m_openedGroups;          // paths of groups whose rows were read
    mutable bool m_dbFooterDirty = true;   // the footer's totals from the database
    mutable QVector<QVariant> m_dbFooter;

    bool m_quiet = false;       // our own fetching while rebuilding
    bool m_resetOpen = false;   // beginResetModel called, end pending
    mutable bool m_footerDirty = true;
    mutable QVector<QVariant> m_footer;
    FooterSource m_footerSource;
};

} // namespace common
