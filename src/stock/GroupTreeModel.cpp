/*
 * Turns a flat dataset of stock groups, linked by PR_ID and PR_PARENT, into a one-column tree for
 * item views. rebuild makes one node per dataset row and links each node to its parent node, then
 * sorts each level by key. The dataset's aboutToReset and reset signals wrap every rebuild in a
 * model reset. Each index carries its node number as its internal id. Names are read live from the
 * dataset row, so only the structure is cached.
 */
#include "stock/GroupTreeModel.h"

#include "db/Dataset.h"

#include <QIcon>
#include <algorithm>

namespace stock {

GroupTreeModel::GroupTreeModel(db::Dataset *groups, QObject *parent) : QAbstractItemModel(parent), m_ds(groups)
{
    connect(groups, &db::Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(groups, &db::Dataset::reset, this, [this] {
        rebuild();
        endResetModel();
    });
    rebuild();
}

void GroupTreeModel::rebuild()
{
    m_nodes.clear();
    m_top.clear();
    m_byKey.clear();
    m_byRow.clear();
    if (!m_ds || !m_ds->isActive())
        return;
    const int rows = m_ds->rowCount();
    // A NULL parent is stored as -1, which marks a top-level group. A duplicate PR_ID keeps the
    // last row in this map and in m_byKey.
    QHash<qint64, qint64> parentOf;
    for (int r = 0; r < rows; ++r) {
        Node n;
        n.row = r;
        n.key = m_ds->value(r, QStringLiteral("PR_ID")).toLongLong();
        const QVariant p = m_ds->value(r, QStringLiteral("PR_PARENT"));
        parentOf.insert(n.key, p.isNull() ? -1 : p.toLongLong());
        m_byKey.insert(n.key, static_cast<int>(m_nodes.size()));
        m_byRow.insert(r, static_cast<int>(m_nodes.size()));
        m_nodes << n;
    }
    for (int i = 0; i < m_nodes.size(); ++i) {
        Node &n = m_nodes[i];
        const qint64 p = parentOf.value(n.key, -1);
        // Walk up: a missing parent or a loop puts the group at the top.
        bool reachesRoot = false;
        qint64 at = p;
        // The walk is capped at one step per node, so a cycle that does not pass through this
        // group still ends, and the group goes to the top. Example: group 5 with parent 3, and 3
        // with a NULL parent, reaches -1 and hangs under 3. Group 1 with parent 2, and 2 with
        // parent 1, comes back to key 1 and is placed at the top.
        for (int steps = 0; steps <= m_nodes.size(); ++steps) {
            if (at == -1) {
                reachesRoot = true;
                break;
            }
            if (!m_byKey.contains(at) || at == n.key)
                break;
            at = parentOf.value(at, -1);
        }
        n.parent = (reachesRoot && p != -1) ? m_byKey.value(p) : -1;
    }
    for (int i = 0; i < m_nodes.size(); ++i)
        (m_nodes[i].parent < 0 ? m_top : m_nodes[m_nodes[i].parent].children) << i;
    // Siblings are ordered by PR_ID, not by name or dataset row.
    auto byKey = [this](int a, int b) { return m_nodes[a].key < m_nodes[b].key; };
    std::sort(m_top.begin(), m_top.end(), byKey);
    for (Node &n : m_nodes)
        std::sort(n.children.begin(), n.children.end(), byKey);
}

int GroupTreeModel::datasetRow(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    // The internal id is the node number, not the dataset row.
    return m_nodes[static_cast<int>(index.internalId())].row;
}

QModelIndex GroupTreeModel::indexOfRow(int datasetRow) const
{
    const auto it = m_byRow.constFind(datasetRow);
    if (it == m_byRow.cend())
        return {};
    const int node = it.value();
    const QVector<int> &siblings = childrenOf(m_nodes[node].parent);
    // The row of an index is its position among its sorted siblings, found by a linear search.
    return createIndex(static_cast<int>(siblings.indexOf(node)), 0, static_cast<quintptr>(node));
}

QModelIndex GroupTreeModel::indexOfKey(qint64 key) const
{
    const auto it = m_byKey.constFind(key);
    return it == m_byKey.cend() ? QModelIndex() : indexOfRow(m_nodes[it.value()].row);
}

QModelIndex GroupTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    const QVector<int> &children = childrenOf(parent.isValid() ? static_cast<int>(parent.internalId()) : -1);
    if (column != 0 || row < 0 || row >= children.size())
        return {};
    return createIndex(row, 0, static_cast<quintptr>(children[row]));
}

QModelIndex GroupTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const int p = m_nodes[static_cast<int>(child.internalId())].parent;
    if (p < 0)
        return {};
    const QVector<int> &siblings = childrenOf(m_nodes[p].parent);
    return createIndex(static_cast<int>(siblings.indexOf(p)), 0, static_cast<quintptr>(p));
}

int GroupTreeModel::rowCount(const QModelIndex &parent) const
{
    // Only column 0 has children, as Qt's tree model rules require.
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(childrenOf(parent.isValid() ? static_cast<int>(parent.internalId()) : -1).size());
}

int GroupTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant GroupTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds)
        return {};
    const Node &n = m_nodes[static_cast<int>(index.internalId())];
    // The name is read from the dataset each time, so edits that do not reset the dataset still
    // show, but the tree structure does not change until the next reset.
    if (role == Qt::DisplayRole)
        return m_ds->value(n.row, QStringLiteral("PR_NAME"));
    if (role == Qt::DecorationRole)
        return QIcon::fromTheme(QStringLiteral("folder"));
    return {};
}

QVariant GroupTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral(" Gruplar");
    return {};
}

} // namespace stock
