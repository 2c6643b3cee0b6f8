#pragma once
// The product groups of the tab as a read-only tree over the list's
// dataset (key PR_ID, parent PR_PARENT, caption PR_NAME; -1 is the root).
// Siblings follow their key. A group whose parent is missing, or that
// would close a loop, is shown at the top so it can still be reached.
#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QVector>

namespace db { class Dataset; }

namespace stock {

class GroupTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit GroupTreeModel(db::Dataset *groups, QObject *parent = nullptr);

    // The dataset row of an index (-1 for none) and back.
    int datasetRow(const QModelIndex &index) const;
    QModelIndex indexOfRow(int datasetRow) const;
    QModelIndex indexOfKey(qint64 key) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Node {
        int row = -1;
        qint64 key = 0;
        int parent = -1;
        QVector<int> children;
    };
    void rebuild();
    const QVector<int> &childrenOf(int node) const { return node < 0 ? m_top : m_nodes[node].children; }

    QPointer<db::Dataset> m_ds;
    QVector<Node> m_nodes;
    QVector<int> m_top;
    QHash<qint64, int> m_byKey;
    QHash<int, int> m_byRow;
};

} // namespace stock
