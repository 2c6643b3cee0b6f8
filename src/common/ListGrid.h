#pragma once
// The one list grid of the program: a read-only view of a db::Dataset with
// a filter row, fixed left and right bands around a scrolling middle, sorting
// by header click, nested grouping with group sums, a footer, row colours and
// a layout that can be stored in and restored from an INI file.
//
// The three bands are three tree views over one model and one selection; the
// left and right ones are as wide as their columns and scroll only
// vertically, together with the middle one.
#include "common/GridColumn.h"
#include "common/GridModel.h"

#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

class QItemSelectionModel;
class QScrollBar;
class QTreeView;


namespace common {

class BandView;
class FooterBar;

class ListGrid : public QWidget {
    Q_OBJECT
public:
    // The hint every filter cell shows.
    static QString filterHint();

    explicit ListGrid(QWidget *parent = nullptr);
    ~ListGrid() override;

    // --- design
    // The designed columns; the layout starts (and resets) to these.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_model->columns(); }
    int columnCount() const { return static_cast<int>(columns().size()); }
    int columnIndex(const QString &key) const { return m_model->columnOf(key); }
    void setDataset(db::Dataset *ds);
    db::Dataset *dataset() const { return m_model->dataset(); }
    // The formats money and quantity columns are shown in. The page that
    // owns the grid passes them on when they change (ListPage does).
    void setNumberFormats(const data::NumberFormat &money, const data::NumberFormat &quantity);
    // Text colour of a whole row (invalid colour: the normal one).
    void setRowColor(GridModel::RowColor fn);
    // Convenience: rows whose field holds the value are drawn in the colour.
    void setRowColorWhen(const QString &field, const QVariant &value, const QColor &color);

    GridModel *model() const { return m_model; }

    // --- filter row
    // Empties every filter cell and lifts the filter.
    virtual void clearFilter();
    // Sets one column's filter text and applies it at once. A filter the
    // database refuses is shown as an error and leaves the rows as they were.
    void setFilterText(const QString &key, const QString &text);
    QString filterText(const QString &key) const;
    // "Kayıt Ara": clears the filter and puts the cursor in the column's cell.
    void focusFilter(const QString &key);
    // The editor of a column's filter cell (null for columns without one).
    QWidget *filterEditor(const QString &key) const;
    // Applies what was typed without waiting for the typing pause.
    void applyPendingFilter();
    // The most characters a column's filter takes: what its dataset column
    // holds for text, a fixed cap for the rest.
    int filterLimit(int column) const;

    // --- sorting (executed by the dataset)
    void sortBy(const QString &key, Qt::SortOrder order);
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // --- grouping: column keys, outermost first. Grouped columns are hidden;
    // a column taken out of the grouping is shown again. Groups a paged
    // list takes from the database start closed; opening one reads its rows.
    void setGrouping(const QStringList &keys);
    QStringList grouping() const;
    // Adds the column at a level (clamped to the levels there are).
    void addGrouping(const QString &key, int level);
    void removeGrouping(const QString &key);
    void clearGrouping();
    void expandAll();
    void collapseAll();
    bool isExpanded(const QModelIndex &groupIndex) const;
    void setExpanded(const QModelIndex &groupIndex, bool expanded);

    // --- columns
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;
    // Moves a column within its band to the position (among that band's columns).
    void moveColumn(const QString &key, int position);
    // Keys of the visible columns as shown: left band, middle, right.
    QStringList shownColumns() const;
    // Every column's key, hidden ones too, in the order of the bands and
    // their on-screen order.
    QStringList columnOrder() const;

    // --- layout
    // Column order, widths, visibility and grouping to/from an INI file.
    // Restoring also reads filter and summary settings; storing writes the
    // layout only. A missing or unreadable file leaves the designed layout;
    // what a file says is clamped to the grid's columns (GridLayoutState).
    virtual bool storeLayout(const QString &file) const;
    virtual bool restoreLayout(const QString &file);
    // Back to the designed columns, no grouping, no filter.
    void resetLayout();

    // --- rows
    // The dataset row under the cursor, -1 when none.
    int currentRow() const;
    // Moves the cursor to a dataset row (reading up to it first) and shows it.
    void goToRow(int row);
    // Footer text under a column ("" when it has none).
    QString footerText(const QString &key) const;
    // The band view that shows the column (for tests and painting helpers).
    QTreeView *viewOf(const QString &key) const;
    QTreeView *middleView() const;

signals:
    // Enter or a double click on a data row.
    void editRequested();
    void groupingChanged();
    void columnVisibilityChanged(int column, bool visible);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class BandView;

    BandView *viewFor(GridColumn::Band band) const;
    int bandIndex(int column) const;
    void applyColumnVisibility();
    void updateBandWidths();
    void createFilterEditors();
    void updateFilterLimits();
    void scheduleFilter();
    void applyFilter();
    QVector<db::Dataset::FilterTerm> filterTerms() const;
    bool restoreRows(const QVector<db::Dataset::FilterTerm> &terms, int row);
    void onHeaderClicked(BandView *view, int logical);
    void onCurrentChanged(const QModelIndex &current);
    void onDatasetRowChanged(int row);
    void onModelRebuilt();
    void toggleGroup(const QModelIndex &index);
    void requestEdit(const QModelIndex &index);
    void syncVertical(int value);
    void fetchIfNeeded();
    void updateSortIndicators();
    void updateFooters();
    QString filterTermText(int column, const QString &typed) const;
    void setFilterEditorText(int column, const QString &text);
    QString choiceValue(int column, const QString &text) const;
    void applyDefaultSort();
    BandView *captionView() const;
    void restoreExpansion();
    void applyOrder(BandView *view, const QStringList &order);

    GridModel *m_model;
    QItemSelectionModel *m_selection;
    BandView *m_views[3];
    FooterBar *m_footers[3];
    QScrollBar *m_vbar;
    QScrollBar *m_hbar;
    QList<GridColumn> m_designed;
    QVector<bool> m_visible;
    QVector<int> m_widths;         // last width of every column, hidden ones too
    QHash<int, QString> m_filters; // column -> text as typed
    QTimer m_filterTimer;
    QSet<QString> m_collapsed;     // group paths the user closed
    QSet<QString> m_opened;        // ... and opened, where groups start closed (read from the database)
    bool m_restoring = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_focusColumn = -1;        // the column the cursor stands in
    bool m_syncing = false;        // cursor moves between views and dataset
    bool m_scrollSync = false;     // scroll positions between views
    bool m_refill = false;         // a failed filter closed the list; the next filter re-reads it
    QMetaObject::Connection m_dsConn;
};

} // namespace common
