#pragma once
// The groups of a grouped list: one level per grouping column, the rows of
// a dataset under the innermost groups, and per group the sums and counts
// its footer row shows. Widget-free; the grid model reads it.
//
// A group is one value exactly as stored: "Celik Ofis" and "ÇELİK OFİS" are
// two groups (the filter folds case and Turkish letters, grouping does not).
// Groups follow Turkish alphabetical order, the order the database's tr_TR
// collation sorts in; numbers and dates go by value, empty values first.
#include "common/GridColumn.h"

#include <QVariant>
#include <QVector>
#include <functional>

namespace common {

enum class GroupRowKind { Data, Group, GroupFooter };

class GroupTree {
public:
    struct Child {
        GroupRowKind kind;
        int ref; // data: dataset row; group: node; footer: the group's node
    };
    struct Node {
        int parent = -1; // node index, -1 for top level
        int rowInParent = 0;
        int level = 0;
        QVariant value;
        QVector<Child> children;
        QVector<QVariant> sums; // per column: db::Decimal sum or qint64 count
        qint64 count = 0;       // rows in the group, held or not
    };
    // A group's count and sums as the database gave them: values outermost
    // first, sums per grid column (invalid where none).
    struct Total {
        QVector<QVariant> values;
        qint64 count = 0;
        QVector<QVariant> sums;
    };
    // The value of a dataset row under a grid column.
    using ValueOf = std::function<QVariant(int row, int column)>;

    // Groups rows 0..rows-1 by the grouping columns (outermost first) and
    // sums, per group, every column whose summary asks for it.
    void build(int rows, const QList<int> &grouping, const QVector<GridColumn::Summary> &summaries, const ValueOf &valueOf);
    // The groups the database counted, one total per innermost group. The
    // rows held are placed under their groups (a row of no group is left
    // out); "#" numbers them as if every group before them were read.
    void buildFromTotals(const QVector<Total> &totals, int rows, const QList<int> &grouping,
                         const QVector<GridColumn::Summary> &summaries, const ValueOf &valueOf);
    void clear();

    const QVector<Child> &top() const { return m_top; }
    const QVector<Child> &childrenOf(int node) const { return node < 0 ? m_top : m_nodes[node].children; }
    int nodeCount() const { return static_cast<int>(m_nodes.size()); }
    const Node &node(int n) const { return m_nodes[n]; }
    // Where a dataset row stands: its group node, its row in that group and
    // the number "#" shows for it (-1 / 0 when the row is not in the tree).
    int parentOf(int row) const { return m_parentOf.value(row, -1); }
    int rowInParent(int row) const { return m_rowInParent.value(row, 0); }
    int numberOf(int row) const { return m_numberOf.value(row, 0); }
    bool holds(int row) const { return row >= 0 && row < m_parentOf.size() && m_parentOf[row] >= 0; }
    // The sum or count a group shows under a column; invalid when none.
    QVariant sum(int node, int column) const;

    // Group order of two values: -1, 0 or 1; 0 only for the same value.
    static int compare(const QVariant &a, const QVariant &b);

private:
    void sumGroups(const QVector<GridColumn::Summary> &summaries, const ValueOf &valueOf);
    void numberRows();

    QVector<Node> m_nodes;
    QVector<Child> m_top;
    QVector<int> m_parentOf;
    QVector<int> m_rowInParent;
    QVector<int> m_numberOf;
};

} // namespace common
