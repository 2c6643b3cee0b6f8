/*
 * Reads the customer groups out of an open dataset into GroupRow values and lays them out in a
 * tree widget. Each item keeps its PR_ID under Qt::UserRole. groupIdOf and findGroupItem read that
 * role back, which lets callers go from an item to a group id and from an id to an item.
 */
#include "customers/GroupTree.h"

#include "common/GroupTableModel.h"
#include "db/Dataset.h"

#include <QHash>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>

namespace customers {

QList<GroupRow> readGroups(db::Dataset &ds)
{
    // The dataset is read to its end first, so the loop covers every group rather than only the
    // rows read so far.
    ds.fetchAll();
    QList<GroupRow> rows;
    for (int r = 0; r < ds.rowCount(); ++r) {
        GroupRow g;
        g.id = ds.value(r, QStringLiteral("PR_ID")).toLongLong();
        g.parent = ds.value(r, QStringLiteral("PR_PARENT"));
        g.name = ds.value(r, QStringLiteral("PR_NAME")).toString();
        rows << g;
    }
    return rows;
}

void fillGroupTree(QTreeWidget *tree, const QList<GroupRow> &rows)
{
    // Signals stay blocked while the tree is cleared and refilled, so no cursor or item signal
    // fires for a half-built tree; the blocker releases them on return.
    const QSignalBlocker quiet(tree);
    tree->clear();
    QList<GroupRow> sorted = rows;
    // Each child is appended in loop order, so sorting by id here is what puts siblings in PR_ID
    // order.
    std::sort(sorted.begin(), sorted.end(), [](const GroupRow &a, const GroupRow &b) { return a.id < b.id; });
    QHash<qint64, qint64> named;
    for (const GroupRow &g : sorted)
        named.insert(g.id, g.parent.isNull() ? -1 : g.parent.toLongLong());
    // This gives the parent each group is shown under; -1, which is also the default below, puts a
    // group at the top level.
    const QHash<qint64, qint64> shown = common::shownGroupParents(named);
    QHash<qint64, QTreeWidgetItem *> items;
    for (const GroupRow &g : sorted) {
        auto *item = new QTreeWidgetItem(QStringList{g.name});
        item->setData(0, Qt::UserRole, g.id);
        items.insert(g.id, item);
    }
    for (const GroupRow &g : sorted) {
        const qint64 p = shown.value(g.id, -1);
        if (p == -1)
            tree->addTopLevelItem(items[g.id]);
        else
            items[p]->addChild(items[g.id]);
    }
    tree->expandAll();
}

qint64 groupIdOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toLongLong() : -1;
}

QTreeWidgetItem *findGroupItem(QTreeWidget *tree, qint64 id)
{
    // Walks every item at every depth and returns the first match, so the cost grows with the size
    // of the tree.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (groupIdOf(*it) == id)
            return *it;
    return nullptr;
}

} // namespace customers
