#pragma once
// The customer groups (CARI_GRUP) as a tree widget: key PR_ID, parent
// PR_PARENT, name PR_NAME, top level -1. The customer page shows it read-only,
// the group editor with names edited in place.
#include <QList>
#include <QString>
#include <QVariant>

class QTreeWidget;
class QTreeWidgetItem;

namespace db { class Dataset; }

namespace customers {

struct GroupRow {
    qint64 id = -1;
    QVariant parent; // null, -1 or another group's id
    QString name;
};

// Every group an open dataset holds (read to the end).
QList<GroupRow> readGroups(db::Dataset &ds);

// Fills the tree: each group under its parent, siblings in PR_ID order. A
// group whose parent is -1, empty or missing, or whose parents lead back to
// itself, stands at the top level, so no group is ever out of sight.
void fillGroupTree(QTreeWidget *tree, const QList<GroupRow> &rows);

// The PR_ID an item shows; -1 for none.
qint64 groupIdOf(const QTreeWidgetItem *item);
QTreeWidgetItem *findGroupItem(QTreeWidget *tree, qint64 id);

} // namespace customers
