/*
 * Presents a flat dataset of groups, each row holding a key, a parent key and a name, as a
 * one-column Qt tree. rebuild reads every row into a Node vector, maps keys and dataset rows to
 * node indexes, lets shownGroupParents choose each group's displayed parent, and sorts siblings by
 * key. Every model index carries its node index as the internal id. The dataset's reset, append
 * and remove signals wrap rebuild in a single model reset; a changed row either resets the whole
 * model or just signals dataChanged. Renames are handed to the caller's callback.
 */
#include "common/GroupTableModel.h"

#include "db/Dataset.h"

#include <QIcon>
#include <QSet>
#include <algorithm>

namespace common {

namespace {
const QString Key = QStringLiteral("PR_ID");
const QString Parent = QStringLiteral("PR_PARENT");
const QString Name = QStringLiteral("PR_NAME");

// An invalid or NULL parent reads as -1, the root, so such a row is placed at the top.
qint64 parentKeyOf(const QVariant &v)
{
    return (v.isValid() && !v.isNull()) ? v.toLongLong() : -1;
}
} // namespace

// Example: from {1:-1, 2:1, 4:9, 7:4, 5:6, 6:5} it gives 1 at the top and 2 under 1. 4 goes to the
// top because 9 has no entry. 7 stays under 4, since its chain stops at the absent 9. 5 and 6 both
// go to the top because their chain loops.
QHash<qint64, qint64> shownGroupParents(const QHash<qint64, qint64> &namedParent)
{
    // A chain that ends at a missing group counts as reaching the root: only
    // the group naming the missing one goes to the top, its subtree stays.
    auto reachesRoot = [&](qint64 key) {
        QSet<qint64> seen;
        // Walks up from the key and stops at -1 or at a key with no entry. A repeated key means a
        // loop. Each call costs one step per ancestor.
        for (qint64 at = key; at != -1 && namedParent.contains(at); at = namedParent.value(at)) {
            if (seen.contains(at))
                return false;
            seen.insert(at);
        }
        return true;
    };
    QHash<qint64, qint64> shown;
    shown.reserve(namedParent.size());
    for (auto it = namedParent.cbegin(); it != namedParent.cend(); ++it) {
        const qint64 p = it.value();
        // A group naming itself, -1 or a key with no entry goes to the top.
        const bool under = p != -1 && p != it.key() && namedParent.contains(p) && reachesRoot(it.key());
        shown.insert(it.key(), under ? p : -1);
    }
    return shown;
}

GroupTableModel::GroupTableModel(db::Dataset *ds, Rename rename, QObject *parent)
    : QAbstractItemModel(parent), m_ds(ds), m_rename(std::move(rename))
{
    // Dataset signals arrive as begin/end pairs. The flag keeps at most one model reset open at a
    // time. end always rebuilds, but it closes a reset only if begin opened one.
    auto begin = [this] {
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    };
    auto end = [this] {
        rebuild();
        if (m_resetting) {
            m_resetting = false;
            endResetModel();
        }
    };
    connect(ds, &db::Dataset::aboutToReset, this, begin);
    connect(ds, &db::Dataset::reset, this, end);
    connect(ds, &db::Dataset::rowsAboutToBeAppended, this, begin);
    connect(ds, &db::Dataset::rowsAppended, this, end);
    connect(ds, &db::Dataset::rowsAboutToBeRemoved, this, begin);
    connect(ds, &db::Dataset::rowsRemoved, this, end);
    connect(ds, &db::Dataset::rowChanged, this, &GroupTableModel::onRowChanged);
    rebuild();
}

// Reads each dataset row into a Node and fills the key-to-node and row-to-node maps. It then
// attaches each node under the node of its shown parent, or to m_top, and sorts every sibling list
// by key. An inactive or destroyed dataset leaves an empty tree. When a key repeats, the later row
// wins in m_byKey and in the parent map.
void GroupTableModel::rebuild()
{
    m_nodes.clear();
    m_top.clear();
    m_byKey.clear();
    m_byRow.clear();
    if (!m_ds || !m_ds->isActive())
        return;
    const int rows = m_ds->rowCount();
    m_nodes.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        Node n;
        n.row = r;
        n.key = m_ds->value(r, Key).toLongLong();
        n.parentKey = parentKeyOf(m_ds->value(r, Parent));
        m_byKey.insert(n.key, static_cast<int>(m_nodes.size()));
        m_byRow.insert(r, static_cast<int>(m_nodes.size()));
        m_nodes << n;
    }
    QHash<qint64, qint64> named;
    for (const Node &n : std::as_const(m_nodes))
        named.insert(n.key, n.parentKey);
    const QHash<qint64, qint64> shown = shownGroupParents(named);
    for (int i = 0; i < m_nodes.size(); ++i) {
        Node &n = m_nodes[i];
        const qint64 p = shown.value(n.key, -1);
        if (p == -1) {
            m_top << i;
        } else {
            // shownGroupParents keeps only parents that have an entry, so this lookup finds a
            // node.
            n.parent = m_byKey.value(p);
            m_nodes[n.parent].children << i;
        }
    }
    auto byKey = [this](int a, int b) { return m_nodes[a].key < m_nodes[b].key; };
    std::sort(m_top.begin(), m_top.end(), byKey);
    for (Node &n : m_nodes)
        std::sort(n.children.begin(), n.children.end(), byKey);
}

// A changed key or parent can move the group anywhere in the tree, so the whole model is reset.
// Any other change can only touch the name, which a single dataChanged covers. Rows unknown to the
// tree are ignored.
void GroupTableModel::onRowChanged(int row)
{
    const int node = m_byRow.value(row, -1);
    if (node < 0 || !m_ds)
        return;
    if (parentKeyOf(m_ds->value(row, Parent)) != m_nodes[node].parentKey
        || m_ds->value(row, Key).toLongLong() != m_nodes[node].key) {
        beginResetModel();
        rebuild();
        endResetModel();
        return;
    }
    const QModelIndex i = indexOfNode(node);
    emit dataChanged(i, i);
}

QModelIndex GroupTableModel::indexOfNode(int node) const
{
    if (node < 0)
        return {};
    // An index's row is its place among its siblings, found by a linear search of the parent's
    // child list.
    const int position = static_cast<int>(childrenOf(m_nodes[node].parent).indexOf(node));
    return createIndex(position, 0, quintptr(node));
}

int GroupTableModel::datasetRow(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    const int node = static_cast<int>(index.internalId());
    return node < m_nodes.size() ? m_nodes[node].row : -1;
}

QModelIndex GroupTableModel::indexOfRow(int datasetRow) const
{
    return indexOfNode(m_byRow.value(datasetRow, -1));
}

qint64 GroupTableModel::keyOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    return m_nodes[static_cast<int>(index.internalId())].key;
}

QModelIndex GroupTableModel::indexOfKey(qint64 key) const
{
    return indexOfNode(m_byKey.value(key, -1));
}

QModelIndex GroupTableModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    // An invalid parent means the top-level list. Any other index's internal id is its node index.
    const int p = parent.isValid() ? static_cast<int>(parent.internalId()) : -1;
    const QVector<int> &children = childrenOf(p);
    if (row >= children.size())
        return {};
    return createIndex(row, 0, quintptr(children[row]));
}

QModelIndex GroupTableModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    // A top-level node's parent is -1, which indexOfNode turns into an invalid index.
    return indexOfNode(m_nodes[static_cast<int>(child.internalId())].parent);
}

int GroupTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(childrenOf(parent.isValid() ? static_cast<int>(parent.internalId()) : -1).size());
}

int GroupTableModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant GroupTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_ds->value(datasetRow(index), Name).toString();
    if (role == Qt::DecorationRole)
        return QIcon::fromTheme(QStringLiteral("folder"));
    return {};
}

bool GroupTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_rename)
        return false;
    // Nothing is stored here. The callback receives the dataset row and the new text, and its
    // result is returned as is.
    return m_rename(datasetRow(index), value.toString());
}

Qt::ItemFlags GroupTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_rename)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant GroupTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Gruplar");
    return {};
}

} // namespace common
