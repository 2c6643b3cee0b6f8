// The footer, and grouping a paged list from the database's totals (see
// GridModel.h): the groups' counts and sums, and a group's rows when it is
// opened.
#include "common/GridModel.h"

#include "common/Command.h"
#include "data/CellFormatter.h"
#include "db/Decimal.h"
#include "db/Error.h"
#include "db/Values.h"

namespace common {

using data::CellFormatter;

// True only while the dataset is open, has more rows to fetch and can group on its side. In that
// state the held rows are just part of the list, so sums over them alone would come out short.
bool GridModel::totalsInDatabase() const
{
    // Rows still unread: the database counts and sums them where it can.
    return m_ds && m_ds->isActive() && m_ds->canFetchMore() && m_ds->canGroupInDatabase();
}

// Chooses the grouping mode first, then drops opened groups, totals and the cached database
// footer, and only then fetches rows or loads totals. An inactive dataset stops after the reset,
// which leaves the totals empty.
void GridModel::chooseGroupSource()
{
    // Decided when the rows are read afresh or the grouping changes.
    m_dbGroups = isGrouped() && totalsInDatabase();
    // Opened paths name groups of the previous grouping. Keeping one would make groupNeedsRows
    // treat a new group as already fetched.
    m_openedGroups.clear();
    m_totals.clear();
    m_dbFooterDirty = true;
    if (!m_ds || !m_ds->isActive())
        return;
    if (needsAllRows())
        quietFetchAll();
    if (m_dbGroups)
        loadTotals();
}

// Gets one total per combination of the grouping fields, with the sums of every Sum column the
// dataset has, and stores them indexed by column. sumColumns maps each position in sumFields back
// to its column. Example: with Sum columns 2 and 5, r.sums[1] lands in t.sums[5], and the other
// columns stay invalid.
void GridModel::loadTotals()
{
    m_totals.clear();
    QStringList groupFields, sumFields;
    QVector<int> sumColumns;
    for (int c : std::as_const(m_grouping))
        groupFields << m_columns[c].field;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].groupSummary == GridColumn::Summary::Sum && !m_columns[c].field.isEmpty()
            && m_ds->hasField(m_columns[c].field)) {
            sumFields << m_columns[c].field;
            sumColumns << c;
        }
    }
    try {
        const QVector<db::Dataset::GroupTotal> rows = m_ds->groupTotals(groupFields, sumFields);
        m_totals.reserve(rows.size());
        for (const db::Dataset::GroupTotal &r : rows) {
            GroupTree::Total t;
            t.values = r.values;
            t.count = r.count;
            t.sums.resize(m_columns.size());
            for (int i = 0; i < sumColumns.size(); ++i)
                t.sums[sumColumns[i]] = r.sums.value(i);
            m_totals << t;
        }
    } catch (const db::Error &e) {
        // Inside a model reset, as quietFetchAll.
        m_totals.clear();
        // On failure the totals stay empty and the error is reported through fetchFailed.
        emit fetchFailed(errorText(e));
    }
}

// Follows parent links from the node up to the outermost level, prepending each value so that
// index 0 is the outermost. Example: a level-2 node gives [level 0 value, level 1 value, its own
// value].
QVector<QVariant> GridModel::groupValues(int node) const
{
    QVector<QVariant> values;
    for (; node >= 0; node = m_tree.node(node).parent)
        values.prepend(m_tree.node(node).value);
    return values;
}

// True only in database grouping, for an innermost group that is not yet opened and holds fewer
// rows than its count. Example: a count of 40 with 10 rows held gives 11 children, and 10 < 40, so
// rows are asked for.
bool GridModel::groupNeedsRows(const QModelIndex &index) const
{
    const Child *c = childAt(index);
    if (!m_dbGroups || !c || c->kind != RowKind::Group)
        return false;
    const GroupTree::Node &n = m_tree.node(c->ref);
    if (n.level + 1 < m_grouping.size() || m_openedGroups.contains(groupPath(index)))
        return false;
    return n.children.size() - 1 < n.count; // the last child is the footer
}

// Fetches one innermost group's rows by matching every grouping field to the group's chain of
// values. It then records the path, so a second open does nothing.
void GridModel::openGroup(const QModelIndex &index)
{
    if (!groupNeedsRows(index))
        return;
    const Child *c = childAt(index);
    const QVector<QVariant> values = groupValues(c->ref);
    QStringList fields;
    for (int col : std::as_const(m_grouping))
        fields << m_columns[col].field;
    const QString path = groupPath(index);
    m_ds->fetchGroup(fields, QVariantList(values.begin(), values.end()));
    m_openedGroups.insert(path);
}

// Passing no group fields asks for a single total over the whole statement; value(0) gives an
// empty total if none comes back. Count columns take its count. Sum columns take its sum, and a
// null sum becomes a default-constructed decimal.
void GridModel::loadFooterTotals() const
{
    m_dbFooter = QVector<QVariant>(m_columns.size());
    QStringList sumFields;
    QVector<int> sumColumns;
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].footer == GridColumn::Summary::Sum && m_fieldIndex.value(c, -1) >= 0) {
            sumFields << m_columns[c].field;
            sumColumns << c;
        }
    try {
        const auto totals = m_ds->groupTotals({}, sumFields);
        const db::Dataset::GroupTotal t = totals.value(0);
        for (int c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].footer == GridColumn::Summary::Count)
                m_dbFooter[c] = t.count;
        for (int i = 0; i < sumColumns.size(); ++i)
            m_dbFooter[sumColumns[i]] = QVariant::fromValue(db::toDecimal(t.sums.value(i)).value_or(db::Decimal()));
    } catch (const db::Error &) {
        // Painting must not fail: the footer stays empty.
    }
    // Cleared even after a failure, so painting does not query again until the footer is marked
    // dirty.
    m_dbFooterDirty = false;
}

// --- footer

void GridModel::setFooterSource(FooterSource source)
{
    m_footerSource = std::move(source);
    markFooterDirty();
}

bool GridModel::footerSourceAvailable() const
{
    return m_footerSource.available && m_footerSource.value && m_footerSource.available();
}

bool GridModel::footerFromSource() const
{
    return m_ds && m_ds->isActive() && m_ds->canFetchMore() && footerSourceAvailable();
}

// Out-of-range columns and a missing dataset give an invalid value. The source path and the local
// path share m_footer and m_footerDirty, while the database path keeps its own cache and flag.
QVariant GridModel::footerValue(int column) const
{
    if (column < 0 || column >= m_columns.size() || !m_ds)
        return {};
    // The page's own aggregate comes first; then the database's totals of
    // the list's statement; else the rows held are added up.
    if (footerFromSource()) {
        if (m_footerDirty) {
            m_footer = QVector<QVariant>(m_columns.size());
            for (int c = 0; c < m_columns.size(); ++c)
                if (m_columns[c].footer != GridColumn::Summary::None)
                    m_footer[c] = m_footerSource.value(m_columns[c].field);
            m_footerDirty = false;
        }
        return m_footer.value(column);
    }
    if (totalsInDatabase()) {
        // The rows not read yet count too.
        if (m_dbFooterDirty)
            loadFooterTotals();
        return m_dbFooter.value(column);
    }
    if (m_footerDirty) {
        m_footer = QVector<QVariant>(m_columns.size());
        // An inactive dataset counts as no rows, so Count gives 0 and Sum a default-constructed
        // decimal.
        const int n = m_ds->isActive() ? m_ds->rowCount() : 0;
        for (int c = 0; c < m_columns.size(); ++c) {
            switch (m_columns[c].footer) {
            case GridColumn::Summary::None:
                break;
            case GridColumn::Summary::Count:
                m_footer[c] = qint64(n);
                break;
            case GridColumn::Summary::Sum: {
                db::Decimal sum;
                const int fi = m_fieldIndex.value(c, -1);
                // A Sum column with no dataset field keeps the default decimal. Cells that do not
                // convert to a decimal are skipped.
                if (fi >= 0)
                    for (int r = 0; r < n; ++r)
                        if (auto d = db::toDecimal(m_ds->value(r, fi)))
                            sum = sum + *d;
                m_footer[c] = QVariant::fromValue(sum);
                break;
            }
            }
        }
        m_footerDirty = false;
    }
    return m_footer.value(column);
}

// Returns empty text for a null footer and prints counts as whole numbers. Money and Quantity
// columns use the column's own formatting; other summaries use the money format.
QString GridModel::footerText(int column) const
{
    const QVariant v = footerValue(column);
    if (CellFormatter::isNull(v))
        return {};
    if (m_columns[column].footer == GridColumn::Summary::Count)
        return QString::number(v.toLongLong());
    if (m_columns[column].kind == GridColumn::Kind::Money || m_columns[column].kind == GridColumn::Kind::Quantity)
        return formatValue(column, v);
    return m_format.money().format(v.value<db::Decimal>());
}

} // namespace common
