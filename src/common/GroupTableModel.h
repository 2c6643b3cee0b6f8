#pragma once
// A group table (key PR_ID, parent PR_PARENT, caption PR_NAME; -1 is the
// root) shown as a tree over the dataset that holds it. Siblings follow
// their PR_ID, that is the order they were made in. A group whose parent is
// missing (or that would make a loop) is shown at the top, so it can still
// be reached. The one column is the name. Without a rename callback the
// tree is read-only; with one, setData hands a new name to the owner, which
// posts it.
#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QVector>
#include <functional>

namespace db { class Dataset; }

namespace common {

// Where each group of a table stands in its tree, from the parent each
// names (-1 for none): under that parent while the chain of parents reaches
// the root, at the top (-1) when the parent is missing or the chain comes
// back round to itself.
QHash<qint64, qint64> shownGroupParents(const QHash<qint64, qint64> &namedParent);

class GroupTableModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using Rename = std::function<bool(int datasetRow, const QString &name)>;

    explicit GroupTableModel(db::Dataset *ds, Rename rename = {}, QObject *parent = nullptr);

    // The dataset row of an index (-1 for none) and back; a group's key and
    // the index of a key (-1 / invalid for none).
    int datasetRow(const QModelIndex &index) const;
    QModelIndex indexOfRow(int datasetRow) const;
    qint64 keyOf(const QModelIndex &index) const;
    QModelIndex indexOfKey(qint64 key) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Node {
        int row = -1;           // dataset row
        qint64 key = 0;
        qint64 parentKey = -1;  // as stored; -1 also for NULL
        int parent = -1;        // node index, -1 for top level
        QVector<int> children;  // node indexes, by key
    };
    void rebuild();
    void onRowChanged(int row);
    const QVector<int> &childrenOf(int node) const { return node < 0 ? m_top : m_nodes[node].children; }
    QModelIndex indexOfNode(int node) const;

    QPointer<db::Dataset> m_ds;
    Rename m_rename;
    QVector<Node> m_nodes;
    QVector<int> m_top;
    QHash<qint64, int> m_byKey;
    QHash<int, int> m_byRow;
    bool m_resetting = false;
};

} // namespace common
