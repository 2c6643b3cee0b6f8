/*
 * Presents a db::Dataset's rows as a Qt item model with one column per GridColumn. Ungrouped,
 * indexes are flat and row r is dataset row r. Grouped, rebuild() fills a GroupTree, and each
 * index's internal id holds its parent node plus one, which childAt() turns back into the tree
 * child. Dataset signals become row insert, remove or change notifications when flat, and a full
 * reset and rebuild when grouped. m_quiet silences them while the model reads rows itself inside a
 * reset it already opened.
 */
#include "common/GridModel.h"

#include "common/Command.h"
#include "common/GridIcons.h"
#include "db/Dataset.h"
#include "db/Decimal.h"
#include "db/Error.h"
#include "db/Values.h"

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <climits>

namespace common {

namespace {

using data::CellFormatter;

// Cells of these kinds are right-aligned.
bool isNumeric(GridColumn::Kind k)
{
    return k == GridColumn::Kind::Money || k == GridColumn::Kind::Quantity || k == GridColumn::Kind::Integer
        || k == GridColumn::Kind::RowNumber;
}

// Flat indexes carry this id; in the tree the same id decodes to parent node -1, the top level.
constexpr quintptr kRoot = 0;
} // namespace

GridModel::GridModel(QObject *parent) : QAbstractItemModel(parent) {}

GridModel::~GridModel() = default;

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    // Labels are rebuilt beside the columns so that m_labels[i] exists for every column index.
    // Fields are resolved before rebuild because rebuild reads values through them.
    beginResetModel();
    m_columns = columns;
    m_labels.clear();
    for (const GridColumn &c : columns) {
        QList<data::ValueLabel> labels;
        for (const GridColumn::MapEntry &e : c.map)
            labels.append({e.value, e.label});
        m_labels.append(labels);
    }
    resolveFields();
    rebuild();
    endResetModel();
}

int GridModel::columnOf(const QString &key) const
{
    // Matched ignoring case; gives -1 when no column has the key.
    const QString k = key.toUpper();
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].key().toUpper() == k)
            return i;
    return -1;
}

void GridModel::setDataset(db::Dataset *ds)
{
    beginResetModel();
    // The old dataset's connections are dropped first so that its signals no longer reach the
    // model once it is replaced.
    for (auto &c : m_conns)
        disconnect(c);
    m_conns.clear();
    m_ds = ds;
    connectDataset();
    chooseGroupSource();
    resolveFields();
    rebuild();
    endResetModel();
    emit rebuilt();
}

void GridModel::connectDataset()
{
    if (!m_ds)
        return;
    m_conns << connect(m_ds, &db::Dataset::aboutToReset, this, &GridModel::onAboutToReset);
    m_conns << connect(m_ds, &db::Dataset::reset, this, &GridModel::onReset);
    m_conns << connect(m_ds, &db::Dataset::rowsAboutToBeAppended, this, &GridModel::onAboutToAppend);
    m_conns << connect(m_ds, &db::Dataset::rowsAppended, this, &GridModel::onAppended);
    m_conns << connect(m_ds, &db::Dataset::rowsAboutToBeRemoved, this, &GridModel::onAboutToRemove);
    m_conns << connect(m_ds, &db::Dataset::rowsRemoved, this, &GridModel::onRemoved);
    m_conns << connect(m_ds, &db::Dataset::rowChanged, this, &GridModel::onRowChanged);
}

void GridModel::setFormats(const data::NumberFormat &money, const data::NumberFormat &quantity)
{
    // Unchanged formats cost no repaint; otherwise only texts change, so only DisplayRole is
    // announced.
    if (money == m_format.money() && quantity == m_format.quantity())
        return;
    m_format.setFormats(money, quantity);
    markFooterDirty();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void GridModel::setRowColor(RowColor fn)
{
    m_rowColor = std::move(fn);
}

void GridModel::setGrouping(const QList<int> &columns)
{
    QList<int> clean;
    // Out-of-range, repeated and fieldless columns are dropped, e.g. [2, 2, -1, 9] over five
    // columns gives [2].
    for (int c : columns)
        if (c >= 0 && c < m_columns.size() && !clean.contains(c) && !m_columns[c].field.isEmpty())
            clean << c;
    if (clean == m_grouping)
        return;
    // Rows read group by group stand out of the list's order: it is read
    // afresh for any other grouping.
    const bool reread = m_dbGroups && !m_openedGroups.isEmpty() && m_ds && m_ds->isActive();
    beginResetModel();
    m_grouping = clean;
    if (reread) {
        // Quiet, so the dataset's own reset signals do not open a second reset inside this one.
        m_quiet = true;
        try {
            m_ds->reopen();
        } catch (const db::Error &e) {
            // Inside a model reset, as quietFetchAll.
            emit fetchFailed(errorText(e));
        }
        m_quiet = false;
    }
    chooseGroupSource();
    rebuild();
    endResetModel();
    emit rebuilt();
}

bool GridModel::hasFooter() const
{
    return std::any_of(m_columns.begin(), m_columns.end(), [](const GridColumn &c) { return c.footer != GridColumn::Summary::None; });
}

void GridModel::setFooterSummary(int column, GridColumn::Summary summary)
{
    // An unknown column, or the summary it already has, changes nothing.
    if (column < 0 || column >= m_columns.size() || m_columns[column].footer == summary)
        return;
    // Rows are read only when this change is what makes every row needed and the dataset still has
    // unread rows.
    const bool before = needsAllRows();
    m_columns[column].footer = summary;
    m_dbFooterDirty = true;
    if (!before && needsAllRows() && m_ds && m_ds->canFetchMore()) {
        // Rows read quietly arrive without append notifications, so they are shown through a full
        // reset.
        beginResetModel();
        quietFetchAll();
        rebuild();
        endResetModel();
        emit rebuilt();
    }
    markFooterDirty();
}

bool GridModel::needsAllRows() const
{
    // Every row is needed when groups are built in memory, or when a footer has neither database
    // totals nor a usable footer source.
    return (isGrouped() && !m_dbGroups) || (hasFooter() && !totalsInDatabase() && !footerSourceAvailable());
}

void GridModel::resolveFields()
{
    // Every column starts unresolved, so with no active dataset rawValue gives invalid values.
    m_fieldIndex.fill(-1, m_columns.size());
    if (!m_ds || !m_ds->isActive())
        return;
    for (int i = 0; i < m_columns.size(); ++i)
        if (!m_columns[i].field.isEmpty())
            m_fieldIndex[i] = m_ds->fieldIndex(m_columns[i].field);
}

// --- dataset signals

void GridModel::beginRebuild()
{
    // Only the first announcement opens a reset; m_resetOpen records that endRebuild must close
    // it.
    if (!m_resetOpen) {
        m_resetOpen = true;
        beginResetModel();
    }
}

void GridModel::endRebuild()
{
    resolveFields();
    rebuild();
    // When no reset was opened, an empty begin/end pair is still sent after the rebuild so that
    // views drop their old indexes.
    if (m_resetOpen) {
        m_resetOpen = false;
        endResetModel();
    } else {
        beginResetModel();
        endResetModel();
    }
    emit rebuilt();
}

void GridModel::onAboutToReset()
{
    if (m_quiet)
        return;
    beginRebuild();
}

void GridModel::onReset()
{
    if (m_quiet)
        return;
    // A reset dataset may change whether groups come from the database, so the source is chosen
    // again before rebuilding.
    chooseGroupSource();
    endRebuild();
}

void GridModel::onAboutToAppend(int first, int last)
{
    if (m_quiet)
        return;
    // Grouped, new rows may fall into any group, so the tree is rebuilt instead of rows being
    // inserted.
    if (isGrouped())
        beginRebuild();
    else
        beginInsertRows({}, first, last);
}

void GridModel::onAppended()
{
    if (m_quiet)
        return;
    if (isGrouped()) {
        endRebuild();
        return;
    }
    endInsertRows();
    markFooterDirty();
}

void GridModel::onAboutToRemove(int first, int last)
{
    if (m_quiet)
        return;
    if (isGrouped())
        beginRebuild();
    else
        beginRemoveRows({}, first, last);
}

void GridModel::onRemoved()
{
    if (m_quiet)
        return;
    // Database footer totals no longer match once rows are gone.
    m_dbFooterDirty = true;
    if (isGrouped()) {
        endRebuild();
        return;
    }
    endRemoveRows();
    markFooterDirty();
}

void GridModel::onRowChanged(int row)
{
    if (m_quiet)
        return;
    m_dbFooterDirty = true;
    if (isGrouped()) {
        // The value may move the row to another group.
        beginRebuild();
        endRebuild();
        return;
    }
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    markFooterDirty();
}

void GridModel::markFooterDirty()
{
    // The footer is recomputed lazily on its next read; the signal tells views to ask for it
    // again.
    m_footerDirty = true;
    emit footerChanged();
}

// --- fetching

void GridModel::fetchUpTo(int rows)
{
    if (m_ds)
        m_ds->fetchUpTo(rows);
}

void GridModel::quietFetchAll()
{
    // Quiet, because the caller already holds a model reset and the dataset's append signals would
    // nest row inserts inside it.
    m_quiet = true;
    try {
        fetchAllRows();
    } catch (const db::Error &e) {
        // Runs inside a model reset, which must be finished whatever happens:
        // the failure is reported by signal and the rows read so far shown.
        m_quiet = false;
        emit fetchFailed(errorText(e));
        return;
    }
    m_quiet = false;
}

void GridModel::fetchAllRows()
{
    if (!m_ds || !m_ds->canFetchMore())
        return;
    // Big enough for any list, small enough that the window's end cannot overflow.
    fetchUpTo(INT_MAX / 2);
}

// --- grouping

void GridModel::rebuild()
{
    // Any rebuild may change which rows the footer covers, so it is marked for recomputing.
    m_footerDirty = true;
    if (!isGrouped() || !m_ds || !m_ds->isActive()) {
        m_tree.clear();
        return;
    }
    // One group summary per column, indexed like m_columns.
    QVector<GridColumn::Summary> summaries;
    for (const GridColumn &c : m_columns)
        summaries << c.groupSummary;
    if (m_dbGroups) {
        // Database groups are built from the loaded totals and the rows read so far.
        m_tree.buildFromTotals(m_totals, m_ds->rowCount(), m_grouping, summaries,
                               [this](int row, int column) { return rawValue(row, column); });
        return;
    }
    // In-memory groups are built from every row the dataset holds, with values read through
    // rawValue.
    m_tree.build(m_ds->rowCount(), m_grouping, summaries, [this](int row, int column) { return rawValue(row, column); });
}

QVariant GridModel::groupSummaryValue(const QModelIndex &index, int column) const
{
    const Child *c = childAt(index);
    // Data rows carry no group summary.
    if (!c || c->kind == RowKind::Data)
        return {};
    return m_tree.sum(c->ref, column);
}

// --- index plumbing: a child's internal id names its parent node (+1).

const GridModel::Child *GridModel::childAt(const QModelIndex &index) const
{
    if (!index.isValid() || !isGrouped())
        return nullptr;
    // Internal id 0 gives node -1, the top level.
    const int parentNode = static_cast<int>(index.internalId()) - 1;
    if (parentNode >= m_tree.nodeCount())
        return nullptr;
    const QVector<Child> &kids = m_tree.childrenOf(parentNode);
    if (index.row() < 0 || index.row() >= kids.size())
        return nullptr;
    return &kids[index.row()];
}

QModelIndex GridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= m_columns.size())
        return {};
    if (!isGrouped()) {
        // Flat rows have no parent and stop at the dataset's row count.
        if (parent.isValid() || row >= rowCount())
            return {};
        return createIndex(row, column, kRoot);
    }
    int parentNode = -1;
    if (parent.isValid()) {
        const Child *c = childAt(parent);
        // Only group rows have children; a data or footer row as parent gives no index.
        if (!c || c->kind != RowKind::Group)
            return {};
        parentNode = c->ref;
    }
    if (row >= m_tree.childrenOf(parentNode).size())
        return {};
    return createIndex(row, column, quintptr(parentNode + 1));
}

QModelIndex GridModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || !isGrouped())
        return {};
    const int parentNode = static_cast<int>(child.internalId()) - 1;
    if (parentNode < 0 || parentNode >= m_tree.nodeCount())
        return {};
    const GroupTree::Node &p = m_tree.node(parentNode);
    // The parent index is built from the node's own position and its parent node, in column 0.
    return createIndex(p.rowInParent, 0, quintptr(p.parent + 1));
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (!isGrouped()) {
        if (parent.isValid() || !m_ds || !m_ds->isActive())
            return 0;
        return m_ds->rowCount();
    }
    if (!parent.isValid())
        return static_cast<int>(m_tree.top().size());
    // Only column 0 carries children, as tree views expect.
    if (parent.column() != 0)
        return 0;
    const Child *c = childAt(parent);
    return (c && c->kind == RowKind::Group) ? static_cast<int>(m_tree.node(c->ref).children.size()) : 0;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent);
    return static_cast<int>(m_columns.size());
}

bool GridModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return rowCount() > 0;
    const Child *c = childAt(parent);
    return c && c->kind == RowKind::Group;
}

GridModel::RowKind GridModel::rowKind(const QModelIndex &index) const
{
    const Child *c = childAt(index);
    // Indexes outside the tree, including every flat index, count as data rows.
    return c ? c->kind : RowKind::Data;
}

int GridModel::datasetRow(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    if (!isGrouped())
        return index.row();
    const Child *c = childAt(index);
    // Group and footer rows map to no dataset row.
    return (c && c->kind == RowKind::Data) ? c->ref : -1;
}

QModelIndex GridModel::indexOfDatasetRow(int row, int column) const
{
    if (!m_ds || row < 0 || row >= m_ds->rowCount())
        return {};
    if (!isGrouped())
        return index(row, column);
    // A dataset row the tree does not place gets no index.
    if (!m_tree.holds(row))
        return {};
    return createIndex(m_tree.rowInParent(row), column, quintptr(m_tree.parentOf(row) + 1));
}

int GridModel::groupLevel(const QModelIndex &index) const
{
    const Child *c = childAt(index);
    if (!c)
        return 0;
    switch (c->kind) {
    case RowKind::Group:
    case RowKind::GroupFooter:
        return m_tree.node(c->ref).level;
    case RowKind::Data:
        // Data rows sit one level below the innermost group, e.g. at level 2 under two grouping
        // columns.
        return static_cast<int>(m_grouping.size());
    }
    return 0;
}

QString GridModel::groupCaption(const QModelIndex &index) const
{
    const Child *c = childAt(index);
    if (!c || c->kind != RowKind::Group)
        return {};
    const GroupTree::Node &n = m_tree.node(c->ref);
    // The node's level picks the grouping column it was made from; a level past the grouping gives
    // no caption.
    const int col = m_grouping.value(n.level, -1);
    if (col < 0)
        return {};
    return m_columns[col].caption + QStringLiteral(" : ") + formatValue(col, n.value);
}

QString GridModel::groupPath(const QModelIndex &index) const
{
    const Child *c = childAt(index);
    if (!c || c->kind != RowKind::Group)
        return {};
    QStringList parts;
    // Walks from the group up to the top and prepends each value, so the outermost value comes
    // first.
    for (int node = c->ref; node >= 0; node = m_tree.node(node).parent)
        parts.prepend(m_tree.node(node).value.toString());
    return parts.join(QChar(0x1f));
}

int GridModel::rowNumber(const QModelIndex &index) const
{
    const int r = datasetRow(index);
    if (r < 0)
        return 0;
    // Flat numbers are 1-based dataset rows; grouped numbers come from the tree.
    if (!isGrouped())
        return r + 1;
    return m_tree.numberOf(r);
}

void GridModel::forEachRow(const std::function<void(const QModelIndex &)> &fn) const
{
    // Recursive, so nested groups are walked depth first whatever a view has expanded.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        const int n = rowCount(parent);
        for (int r = 0; r < n; ++r) {
            const QModelIndex i = index(r, 0, parent);
            fn(i);
            if (hasChildren(i))
                walk(i);
        }
    };
    walk({});
}

// --- values and texts

QVariant GridModel::rawValue(int datasetRow, int column) const
{
    if (!m_ds || column < 0 || column >= m_columns.size())
        return {};
    // A column whose field the dataset lacks has index -1 and gives an invalid value.
    const int fi = m_fieldIndex.value(column, -1);
    return fi >= 0 ? m_ds->value(datasetRow, fi) : QVariant();
}

QString GridModel::formatValue(int column, const QVariant &v) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    return m_format.text(m_columns[column].formatKind(), v, m_labels[column]);
}

QString GridModel::displayText(int datasetRow, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const GridColumn &col = m_columns[column];
    if (col.kind == GridColumn::Kind::RowNumber) {
        // The number comes from the row's place in the model, so it follows the grouping.
        const int n = rowNumber(indexOfDatasetRow(datasetRow));
        return n > 0 ? QString::number(n) : QString();
    }
    if (col.kind == GridColumn::Kind::Check || col.kind == GridColumn::Kind::Notes)
        return {}; // drawn as a box or a marker
    const QVariant v = rawValue(datasetRow, column);
    if (!col.unit.isEmpty() && col.kind == GridColumn::Kind::Integer) {
        // The whole-number format ends in a blank, which the unit follows.
        if (const auto d = db::toDecimal(v))
            return data::NumberFormat(0).format(*d) + col.unit;
    }
    return formatValue(column, v);
}

QVariant GridModel::cellData(int row, int column, int role) const
{
    // Callers pass a column already checked against m_columns and a set dataset; nothing is
    // checked here.
    const GridColumn &col = m_columns[column];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(row, column);
    case Qt::EditRole:
        return rawValue(row, column);
    case Qt::DecorationRole: {
        // The column's own decoration callback comes first; a null icon from it falls back to the
        // icon of the column's kind.
        if (col.decoration) {
            const QIcon icon = col.decoration(*m_ds, row);
            if (!icon.isNull())
                return icon;
        }
        switch (col.kind) {
        case GridColumn::Kind::Map: {
            // Shows the icon of the map entry whose value matches; nothing when no entry matches
            // or that entry has no icon.
            const int i = CellFormatter::labelIndex(m_labels[column], rawValue(row, column));
            return (i < 0 || col.map[i].icon.isNull()) ? QVariant() : QVariant(col.map[i].icon);
        }
        case GridColumn::Kind::Flag:
            return CellFormatter::isTrue(rawValue(row, column)) ? QVariant(GridIcons::tick()) : QVariant();
        case GridColumn::Kind::Notes:
            // The note marker appears only for a value with visible text; blank notes show
            // nothing.
            return rawValue(row, column).toString().trimmed().isEmpty() ? QVariant() : QVariant(GridIcons::note());
        default:
            return {};
        }
    }
    case Qt::CheckStateRole:
        if (col.kind == GridColumn::Kind::Check)
            return CellFormatter::isTrue(rawValue(row, column)) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        // An explicit alignment is kept and always centred vertically.
        if (col.alignment)
            return int(*col.alignment | Qt::AlignVCenter);
        if (isNumeric(col.kind))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (col.kind == GridColumn::Kind::Check || col.kind == GridColumn::Kind::Notes)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // An invalid colour from the callback leaves the view's default text colour.
        if (m_rowColor) {
            const QColor c = m_rowColor(*m_ds, row);
            if (c.isValid())
                return QBrush(c);
        }
        return {};
    case Qt::ToolTipRole:
        if (col.kind == GridColumn::Kind::Notes || col.kind == GridColumn::Kind::Text) {
            const QString s = rawValue(row, column).toString();
            // Notes always show their text as a tooltip; plain text does so only when it spans
            // several lines.
            if (col.kind == GridColumn::Kind::Notes || s.contains(u'\n'))
                return s.isEmpty() ? QVariant() : QVariant(s);
        }
        return {};
    default:
        return {};
    }
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds || index.column() >= m_columns.size())
        return {};
    if (!isGrouped()) {
        // Flat lists answer the row roles without the tree: every row is a data row at level 0.
        if (role == RowKindRole)
            return int(RowKind::Data);
        if (role == DatasetRowRole)
            return index.row();
        if (role == GroupLevelRole)
            return 0;
        return cellData(index.row(), index.column(), role);
    }
    const Child *c = childAt(index);
    // An index that no longer names a tree child shows nothing.
    if (!c)
        return {};
    if (role == RowKindRole)
        return int(c->kind);
    if (role == DatasetRowRole)
        return c->kind == RowKind::Data ? c->ref : -1;
    if (role == GroupLevelRole)
        return groupLevel(index);
    if (c->kind == RowKind::Data)
        return cellData(c->ref, index.column(), role);
    return groupRowData(*c, index, role);
}

QVariant GridModel::groupRowData(const Child &c, const QModelIndex &index, int role) const
{
    if (c.kind == RowKind::Group) {
        // Group rows show their caption in column 0 only, or in any column through
        // GroupCaptionRole.
        if (role == GroupCaptionRole || (role == Qt::DisplayRole && index.column() == 0))
            return groupCaption(index);
        return {};
    }
    const GridColumn &col = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        // Footer rows show the group's figure per column; a null figure leaves the cell blank.
        const QVariant v = m_tree.sum(c.ref, index.column());
        if (CellFormatter::isNull(v))
            return {};
        // Counts are shown as plain integers, not in the column's number format.
        if (col.groupSummary == GridColumn::Summary::Count)
            return QString::number(v.toLongLong());
        return formatValue(index.column(), v);
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::FontRole: {
        QFont f;
        f.setBold(true);
        return f;
    }
    case Qt::BackgroundRole:
        // The palette's button brush sets footer rows apart from data rows.
        return QGuiApplication::palette().brush(QPalette::Button);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].caption;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Grouped views are told which rows are leaves, so they need not ask for their children.
    if (isGrouped() && !hasChildren(index))
        f |= Qt::ItemNeverHasChildren;
    return f;
}

bool GridModel::canFetchMore(const QModelIndex &) const
{
    // Tree views fetch once more on every layout, whatever is on screen;
    // the grid asks for rows itself when its rows run out (fetchMoreRows).
    return false;
}

void GridModel::fetchMore(const QModelIndex &) {}

bool GridModel::canFetchMoreRows() const
{
    // No paging while grouped or while the model is reading rows itself.
    return !isGrouped() && !m_quiet && m_ds && m_ds->isActive() && m_ds->canFetchMore();
}

void GridModel::fetchMoreRows()
{
    if (canFetchMoreRows())
        m_ds->fetchMore();
}

} // namespace common
