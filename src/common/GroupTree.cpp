/*
 * Builds a grid's grouped view: a tree of group nodes over row indexes, with per-column summaries
 * and footer entries in the groups' child lists. build sorts all held rows by their grouping
 * values, cuts runs of equal values into nested groups, sums them bottom-up and numbers the data
 * rows in display order. buildFromTotals instead takes the groups, counts and sums from database
 * totals and hangs only the held rows under their innermost group. That way counts and row numbers
 * also cover rows not read yet. Nulls sort before everything; texts follow a Turkish collation.
 */
#include "common/GroupTree.h"

#include "db/Decimal.h"
#include "db/Values.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace common {

namespace {

// Turkish alphabetical order (C < Ç, I < İ, ı < i, O < Ö, S < Ş, U < Ü),
// lower case before upper case where the letters are the same, as ICU's
// tr_TR collation orders them in the database.
const QCollator &turkishCollator()
{
    // Built once on first use and then shared. It is case-sensitive, and with numeric mode off
    // digits compare one by one, so "10" sorts before "9".
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Turkish, QLocale::Turkey));
        c.setCaseSensitivity(Qt::CaseSensitive);
        c.setNumericMode(false);
        return c;
    }();
    return collator;
}

int sign(int c)
{
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareText(const QString &a, const QString &b)
{
    const int c = turkishCollator().compare(a, b);
    // Texts the collation holds equal (other Unicode forms of one word)
    // still make groups of their own.
    return c != 0 ? sign(c) : sign(QString::compare(a, b));
}

bool isText(const QVariant &v)
{
    // Only a value of string type counts as text; numbers and dates compare by value.
    return v.typeId() == QMetaType::QString;
}

// One grouping level's values, read once. Texts are ranked in group order
// up front: sorting then compares small numbers, and the collation runs
// once per distinct text rather than once per comparison.
struct Level {
    QVector<QVariant> values;
    QVector<int> rank; // for a level of texts; -1 for empty values
    bool ranked = false;

    // Reads the level's column for every row. The level is ranked only when every non-null value
    // is a string. Each distinct text then gets an id in first-seen order, the ids are sorted by
    // compareText, and each row's id is replaced by its sorted position. Example: Şeker, Ceviz,
    // Çay, Ceviz get ids 0, 1, 2, 1, and the sorted order Ceviz, Çay, Şeker turns them into ranks
    // 2, 0, 1, 0.
    void read(int rows, int column, const GroupTree::ValueOf &valueOf)
    {
        values.resize(rows);
        ranked = true;
        for (int r = 0; r < rows; ++r) {
            values[r] = valueOf(r, column);
            if (!db::isNullValue(values[r]) && !isText(values[r]))
                ranked = false;
        }
        if (!ranked)
            return;
        QHash<QString, int> ids;
        QVector<QString> distinct;
        rank.resize(rows);
        for (int r = 0; r < rows; ++r) {
            if (db::isNullValue(values[r])) {
                // Nulls rank -1, below every text, which matches compare putting nulls first.
                rank[r] = -1;
                continue;
            }
            const QString s = values[r].toString();
            auto it = ids.constFind(s);
            if (it == ids.constEnd()) {
                it = ids.insert(s, static_cast<int>(distinct.size()));
                distinct << s;
            }
            rank[r] = *it;
        }
        QVector<int> order(distinct.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) { return compareText(distinct[a], distinct[b]) < 0; });
        QVector<int> position(distinct.size());
        // position inverts order: it maps a first-seen id to its place in the sorted order.
        for (int i = 0; i < order.size(); ++i)
            position[order[i]] = i;
        for (int &r : rank)
            if (r >= 0)
                r = position[r];
    }

    // Ranks are -1 or small non-negative numbers, so their difference cannot overflow.
    int compare(int a, int b) const
    {
        if (ranked)
            return sign(rank[a] - rank[b]);
        return GroupTree::compare(values[a], values[b]);
    }
};

} // namespace

// Two nulls are equal and a null comes before any value. Two texts go by compareText.
int GroupTree::compare(const QVariant &a, const QVariant &b)
{
    const bool an = db::isNullValue(a), bn = db::isNullValue(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (isText(a) && isText(b))
        return compareText(a.toString(), b.toString());
    // Numbers by value, dates and times in time order.
    return db::compareValues(a, b);
}

void GroupTree::clear()
{
    m_nodes.clear();
    m_top.clear();
    m_parentOf.clear();
    m_rowInParent.clear();
    m_numberOf.clear();
}

QVariant GroupTree::sum(int node, int column) const
{
    if (node < 0 || node >= m_nodes.size())
        return {};
    return m_nodes[node].sums.value(column);
}

// Groups the first n rows by the grouping columns. Rows are stable-sorted level by level, so rows
// with equal values keep their held order. Each run of equal values at a level becomes a node, and
// the run is split again for the next level; at the last level the run's rows become data
// children. An empty grouping or a negative n leaves a cleared tree. valueOf must answer for every
// row below n.
void GroupTree::build(int n, const QList<int> &grouping, const QVector<GridColumn::Summary> &summaries, const ValueOf &valueOf)
{
    clear();
    if (grouping.isEmpty() || n < 0)
        return;
    QVector<Level> levels(grouping.size());
    for (int l = 0; l < grouping.size(); ++l)
        levels[l].read(n, grouping[l], valueOf);
    QVector<int> rows(n);
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (const Level &level : levels) {
            const int c = level.compare(a, b);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    m_parentOf.fill(-1, n);
    m_rowInParent.fill(0, n);
    m_numberOf.fill(0, n);
    m_nodes.reserve(n / 4 + 8);
    // Children are built in a local vector and moved into the node only after recursion. Appending
    // deeper nodes can reallocate m_nodes, so a reference into it would dangle.
    std::function<void(int, int, int, int, QVector<Child> &)> group = [&](int begin, int end, int level, int parentNode, QVector<Child> &out) {
        int i = begin;
        while (i < end) {
            int j = i + 1;
            while (j < end && levels[level].compare(rows[i], rows[j]) == 0)
                ++j;
            const int node = static_cast<int>(m_nodes.size());
            Node nd;
            nd.parent = parentNode;
            nd.rowInParent = static_cast<int>(out.size());
            nd.level = level;
            nd.value = levels[level].values[rows[i]];
            m_nodes.append(nd);
            out.append({GroupRowKind::Group, node});
            QVector<Child> kids;
            if (level + 1 < levels.size()) {
                group(i, j, level + 1, node, kids);
            } else {
                kids.reserve(j - i);
                for (int k = i; k < j; ++k) {
                    // Each data row records its group and its place in that group, so the row can
                    // be located without a search.
                    m_parentOf[rows[k]] = node;
                    m_rowInParent[rows[k]] = static_cast<int>(kids.size());
                    kids.append({GroupRowKind::Data, rows[k]});
                }
            }
            m_nodes[node].children = std::move(kids);
            i = j;
        }
    };
    group(0, n, 0, -1, m_top);
    sumGroups(summaries, valueOf);
    numberRows();
}

// Fills each node's sums, one per column. Count counts data rows and adds the counts of inner
// groups. Sum adds the decimal data cells and the inner groups' sums, skipping cells that are not
// decimals. Example: an outer group whose inner groups hold 3 and 2 rows counts 5. Groups get a
// footer entry only when some column has a summary, and it is appended last so it is never summed.
void GroupTree::sumGroups(const QVector<GridColumn::Summary> &summaries, const ValueOf &valueOf)
{
    const bool any = std::any_of(summaries.begin(), summaries.end(), [](GridColumn::Summary s) { return s != GridColumn::Summary::None; });
    // Inner groups are made after their parents: going backwards sums the
    // inner ones first.
    for (int node = static_cast<int>(m_nodes.size()) - 1; node >= 0; --node) {
        Node &nd = m_nodes[node];
        nd.sums.resize(summaries.size());
        if (!any)
            continue;
        for (int c = 0; c < summaries.size(); ++c) {
            const GridColumn::Summary s = summaries[c];
            if (s == GridColumn::Summary::None)
                continue;
            qint64 count = 0;
            db::Decimal total;
            for (const Child &ch : nd.children) {
                if (ch.kind == GroupRowKind::Data) {
                    ++count;
                    if (s == GridColumn::Summary::Sum)
                        if (auto d = db::toDecimal(valueOf(ch.ref, c)))
                            total = total + *d;
                } else if (ch.kind == GroupRowKind::Group) {
                    const QVariant sub = m_nodes[ch.ref].sums.value(c);
                    if (s == GridColumn::Summary::Count)
                        count += sub.toLongLong();
                    else if (auto d = db::toDecimal(sub))
                        total = total + *d;
                }
            }
            nd.sums[c] = s == GridColumn::Summary::Count ? QVariant(count) : QVariant::fromValue(total);
        }
        nd.children.append({GroupRowKind::GroupFooter, node});
    }
}

// Numbers data rows from 1 in display order, depth first. Every row of an earlier group, inner
// groups included, comes before any row of a later group.
void GroupTree::numberRows()
{
    // Numbers follow the order shown.
    int number = 0;
    std::function<void(const QVector<Child> &)> walk = [&](const QVector<Child> &kids) {
        for (const Child &ch : kids) {
            if (ch.kind == GroupRowKind::Data)
                m_numberOf[ch.ref] = ++number;
            else if (ch.kind == GroupRowKind::Group)
                walk(m_nodes[ch.ref].children);
        }
    };
    walk(m_top);
}

} // namespace common

namespace common {

namespace {
// One text per combination of values, for finding a row's group.
QString groupKey(const QVector<QVariant> &values)
{
    QString key;
    for (const QVariant &v : values) {
        // A null and a non-null value get different leading marks, so a null never matches a text.
        // The separator after each value keeps the levels apart.
        key += db::isNullValue(v) ? QStringLiteral("\x01") : QStringLiteral("\x02") + v.toString();
        key += QChar(0x1f);
    }
    return key;
}
} // namespace

// Builds the groups from database totals, one per combination of grouping values, each with a
// count and sums, and then hangs the first n held rows under their innermost group. Totals are
// sorted with compare on each level's value, and runs of equal values become nodes. Counts and
// sums come from the totals, not from the held rows.
void GroupTree::buildFromTotals(const QVector<Total> &totals, int n, const QList<int> &grouping,
                                const QVector<GridColumn::Summary> &summaries, const ValueOf &valueOf)
{
    clear();
    if (grouping.isEmpty() || n < 0)
        return;
    const int levels = static_cast<int>(grouping.size());
    QVector<int> order(totals.size());
    std::iota(order.begin(), order.end(), 0);
    auto cmp = [&](int a, int b, int level) { return compare(totals[a].values.value(level), totals[b].values.value(level)); };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (int l = 0; l < levels; ++l)
            if (const int c = cmp(a, b, l); c != 0)
                return c < 0;
        return false;
    });
    QHash<QString, int> innermost;
    std::function<void(int, int, int, int, QVector<Child> &)> group = [&](int begin, int end, int level, int parentNode, QVector<Child> &out) {
        int i = begin;
        while (i < end) {
            int j = i + 1;
            while (j < end && cmp(order[i], order[j], level) == 0)
                ++j;
            const int node = static_cast<int>(m_nodes.size());
            Node nd;
            nd.parent = parentNode;
            nd.rowInParent = static_cast<int>(out.size());
            nd.level = level;
            nd.value = totals[order[i]].values.value(level);
            nd.sums.resize(summaries.size());
            m_nodes.append(nd);
            out.append({GroupRowKind::Group, node});
            if (level + 1 < levels) {
                QVector<Child> kids;
                group(i, j, level + 1, node, kids);
                m_nodes[node].children = std::move(kids);
            } else {
                // One total per combination; should the database give two
                // (values the same to us), they add up.
                for (int k = i; k < j; ++k) {
                    const Total &t = totals[order[k]];
                    m_nodes[node].count += t.count;
                    for (int c = 0; c < summaries.size(); ++c) {
                        if (summaries[c] == GridColumn::Summary::Count) {
                            // A Count column takes the node's running count, which adds up every
                            // total in the run.
                            m_nodes[node].sums[c] = m_nodes[node].count;
                        } else if (summaries[c] == GridColumn::Summary::Sum) {
                            db::Decimal total = db::toDecimal(m_nodes[node].sums[c]).value_or(db::Decimal());
                            if (auto d = db::toDecimal(t.sums.value(c)))
                                total = total + *d;
                            m_nodes[node].sums[c] = QVariant::fromValue(total);
                        }
                    }
                }
                // The key comes from the first total in the run, cut to the grouping depth.
                innermost.insert(groupKey(totals[order[i]].values.mid(0, levels)), node);
            }
            i = j;
        }
    };
    group(0, static_cast<int>(order.size()), 0, -1, m_top);

    // The rows held, under their groups in the order they are held.
    m_parentOf.fill(-1, n);
    m_rowInParent.fill(0, n);
    m_numberOf.fill(0, n);
    QVector<QVariant> values(levels);
    for (int r = 0; r < n; ++r) {
        for (int l = 0; l < levels; ++l)
            values[l] = valueOf(r, grouping[l]);
        // A held row joins a group only if its values produce the same key text as that group's
        // total. A row with no match keeps parent -1 and is placed in no group.
        const int node = innermost.value(groupKey(values), -1);
        if (node < 0)
            continue;
        m_parentOf[r] = node;
        m_rowInParent[r] = static_cast<int>(m_nodes[node].children.size());
        m_nodes[node].children.append({GroupRowKind::Data, r});
    }
    // Outer groups add up their inner ones (made after them: backwards).
    for (int node = static_cast<int>(m_nodes.size()) - 1; node >= 0; --node) {
        Node &nd = m_nodes[node];
        // Innermost counts and sums are already set from the totals and their children are data
        // rows, so only outer nodes add up their children.
        if (nd.level + 1 < levels) {
            for (const Child &ch : nd.children) {
                const Node &sub = m_nodes[ch.ref];
                nd.count += sub.count;
                for (int c = 0; c < summaries.size(); ++c) {
                    if (summaries[c] == GridColumn::Summary::Count) {
                        nd.sums[c] = nd.count;
                    } else if (summaries[c] == GridColumn::Summary::Sum) {
                        db::Decimal total = db::toDecimal(nd.sums[c]).value_or(db::Decimal());
                        if (auto d = db::toDecimal(sub.sums[c]))
                            total = total + *d;
                        nd.sums[c] = QVariant::fromValue(total);
                    }
                }
            }
        }
        // Every group gets a footer entry here, whatever the summaries.
        nd.children.append({GroupRowKind::GroupFooter, node});
    }
    // "#": a group's rows count on from every row of the groups before it.
    qint64 offset = 0;
    // Example: if the first innermost group counts 120 but holds only 50 rows, those are numbered
    // 1 to 50. The next group's held rows then start at 121.
    std::function<void(const QVector<Child> &)> walk = [&](const QVector<Child> &kids) {
        for (const Child &ch : kids) {
            if (ch.kind != GroupRowKind::Group)
                continue;
            const Node &nd = m_nodes[ch.ref];
            if (nd.level + 1 < levels) {
                walk(nd.children);
                continue;
            }
            int k = 0;
            for (const Child &row : nd.children)
                if (row.kind == GroupRowKind::Data)
                    m_numberOf[row.ref] = static_cast<int>(offset) + ++k;
            // The offset grows by the group's full count, not by the number of rows held.
            offset += nd.count;
        }
    };
    walk(m_top);
}

} // namespace common
