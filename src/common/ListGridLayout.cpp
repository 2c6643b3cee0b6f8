// The column half of the list grid: grouping, column visibility, widths
// and order, and the layout file.
#include "common/ListGrid.h"

#include "common/BandView.h"
#include "common/Command.h"
#include "common/FilterHeader.h"
#include "common/FooterBar.h"
#include "common/GridLayoutState.h"
#include "common/WaitCursor.h"

#include <QHeaderView>

namespace common {

namespace {

// Forwards to the model's static classifier so the lambdas below can tell group rows from data
// rows with a short call.
GridModel::RowKind kindOf(const QModelIndex &index)
{
    return GridModel::kindOf(index);
}

} // namespace

// --- grouping

QStringList ListGrid::grouping() const
{
    // Maps the model's grouped column indexes back to keys, outermost level first.
    QStringList keys;
    for (int c : m_model->grouping())
        keys << columns()[c].key();
    return keys;
}

void ListGrid::setGrouping(const QStringList &keys)
{
    // Unknown keys, columns with an empty field and repeats are dropped. For example, keys {"a",
    // "x", "a"}, where "x" names no column, become just a's index.
    QList<int> cols;
    for (const QString &k : keys) {
        const int c = columnIndex(k);
        if (c >= 0 && !columns()[c].field.isEmpty() && !cols.contains(c))
            cols << c;
    }
    const QList<int> before = m_model->grouping();
    // An unchanged grouping returns here, so no signal is sent and the open and closed groups are
    // kept.
    if (cols == before)
        return;
    // A column leaving the grouping is shown again, even if it was hidden before it was grouped.
    for (int c : before)
        if (!cols.contains(c))
            m_visible[c] = true;
    for (int c : cols)
        m_visible[c] = false;
    // Group paths belong to the old grouping, so both expansion sets start empty.
    m_collapsed.clear();
    m_opened.clear();
    applyColumnVisibility();
    {
        // The wait cursor lasts only as long as the model's regrouping read.
        WaitCursor busy;
        m_model->setGrouping(cols); // reads the groups, or every row
    }
    emit groupingChanged();
}

void ListGrid::addGrouping(const QString &key, int level)
{
    QStringList keys = grouping();
    const int c = columnIndex(key);
    if (c < 0 || keys.contains(columns()[c].key()))
        return;
    keys.insert(std::clamp(level, 0, static_cast<int>(keys.size())), columns()[c].key());
    setGrouping(keys);
}

void ListGrid::removeGrouping(const QString &key)
{
    QStringList keys = grouping();
    const int c = columnIndex(key);
    if (c < 0)
        return;
    keys.removeAll(columns()[c].key());
    setGrouping(keys);
}

void ListGrid::clearGrouping()
{
    setGrouping({});
}

void ListGrid::restoreExpansion()
{
    // The flag is set while groups are opened below, so a call made during that work returns at
    // once.
    if (!m_model->isGrouped() || m_restoring)
        return;
    if (m_model->groupsInDatabase()) {
        // Groups read from the database start closed: opening one reads its
        // rows. Those the operator opened are read again and opened.
        m_restoring = true;
        runCommand(this, [this] {
            // Each pass opens at most one group and then scans again, because opening rebuilds the
            // model. With opened paths A and A/B, pass one opens A, pass two finds A/B and opens
            // it, and pass three finds nothing and ends the loop.
            for (bool again = true; again;) {
                again = false;
                QModelIndex pending;
                m_model->forEachRow([&](const QModelIndex &i) {
                    if (!pending.isValid() && kindOf(i) == GridModel::RowKind::Group && m_opened.contains(m_model->groupPath(i))
                        && m_model->groupNeedsRows(i))
                        pending = i;
                });
                if (pending.isValid()) {
                    m_model->openGroup(pending);
                    again = true;
                }
            }
        });
        m_restoring = false;
        // All three views are collapsed first, then only the paths in m_opened are expanded. This
        // keeps the bands in step.
        for (BandView *v : m_views)
            v->collapseAll();
        m_model->forEachRow([this](const QModelIndex &i) {
            if (kindOf(i) == GridModel::RowKind::Group && m_opened.contains(m_model->groupPath(i)))
                for (BandView *v : m_views)
                    v->expand(i);
        });
        return;
    }
    // Groups held in memory start open, and only the paths the user closed are collapsed again.
    for (BandView *v : m_views)
        v->expandAll();
    if (m_collapsed.isEmpty())
        return;
    m_model->forEachRow([this](const QModelIndex &i) {
        if (kindOf(i) == GridModel::RowKind::Group && m_collapsed.contains(m_model->groupPath(i)))
            for (BandView *v : m_views)
                v->collapse(i);
    });
}

void ListGrid::expandAll()
{
    m_collapsed.clear();
    if (m_model->groupsInDatabase()) {
        // Every group's rows: the whole list is read.
        m_model->forEachRow([this](const QModelIndex &i) {
            if (kindOf(i) == GridModel::RowKind::Group)
                m_opened.insert(m_model->groupPath(i));
        });
        WaitCursor busy;
        restoreExpansion();
        return;
    }
    m_opened.clear();
    for (BandView *v : m_views)
        v->expandAll();
}

void ListGrid::collapseAll()
{
    m_opened.clear();
    // Every current group path is recorded as closed, so a later restoreExpansion keeps it closed.
    m_model->forEachRow([this](const QModelIndex &i) {
        if (kindOf(i) == GridModel::RowKind::Group)
            m_collapsed.insert(m_model->groupPath(i));
    });
    for (BandView *v : m_views)
        v->collapseAll();
}

bool ListGrid::isExpanded(const QModelIndex &groupIndex) const
{
    // Expansion lives on column 0 of a row, and the caption view stands for all three bands.
    return captionView()->isExpanded(groupIndex.siblingAtColumn(0));
}

void ListGrid::setExpanded(const QModelIndex &groupIndex, bool expanded)
{
    const QModelIndex i = groupIndex.siblingAtColumn(0);
    if (!i.isValid() || kindOf(i) != GridModel::RowKind::Group)
        return;
    const QString path = m_model->groupPath(i);
    // m_collapsed is updated in every case, while m_opened is only kept for groups read from the
    // database.
    if (expanded)
        m_collapsed.remove(path);
    else
        m_collapsed.insert(path);
    if (m_model->groupsInDatabase()) {
        if (expanded)
            m_opened.insert(path);
        else
            m_opened.remove(path);
        // The persistent index follows the group through the rebuild. If the read fails, the path
        // is taken out of m_opened again. If the index is gone afterwards, the views are left
        // alone.
        if (expanded && m_model->groupNeedsRows(i)) {
            // Reading the rows rebuilds the model, which opens the group.
            const QPersistentModelIndex keep(i);
            WaitCursor busy;
            if (!runCommand(this, [&] { m_model->openGroup(i); }))
                m_opened.remove(path);
            if (!keep.isValid())
                return;
        }
    }
    for (BandView *v : m_views)
        v->setExpanded(i, expanded);
}

void ListGrid::toggleGroup(const QModelIndex &index)
{
    // Inverts the state the caption view shows.
    setExpanded(index, !isExpanded(index));
}

// --- columns

void ListGrid::applyColumnVisibility()
{
    for (int b = 0; b < 3; ++b) {
        BandView *v = m_views[b];
        for (int c = 0; c < columns().size(); ++c) {
            // A column is hidden in every band but its own, and in its own band too when it is not
            // visible.
            const bool hide = bandIndex(c) != b || !m_visible.value(c);
            if (v->isColumnHidden(c) != hide) {
                v->setColumnHidden(c, hide);
                // A section shown with no width gets the column's last width, or 80 if none is
                // stored.
                if (!hide && v->header()->sectionSize(c) <= 0)
                    v->header()->resizeSection(c, m_widths.value(c, 80));
            }
        }
        // Filter cells are repositioned after sections change.
        v->filterHeader()->positionEditors();
    }
    updateBandWidths();
    updateSortIndicators();
}

void ListGrid::updateBandWidths()
{
    // Only the left and right bands (0 and 2) get a fixed width: content plus a frame on each
    // side. An empty side band is hidden, and the middle band takes the rest.
    for (int b : {0, 2}) {
        BandView *v = m_views[b];
        const int w = v->contentWidth();
        v->setVisible(w > 0);
        if (w > 0)
            v->setFixedWidth(w + 2 * v->frameWidth());
    }
    updateFooters();
}

void ListGrid::updateFooters()
{
    const bool show = m_model->hasFooter();
    for (int b = 0; b < 3; ++b) {
        // Footers appear only when the model has one and their band is visible. The side footers
        // copy their band's width.
        m_footers[b]->setVisible(show && m_views[b]->isVisibleTo(this));
        if (b != 1 && show)
            m_footers[b]->setFixedWidth(m_views[b]->width());
        m_footers[b]->update();
    }
}

void ListGrid::setColumnVisible(int column, bool visible)
{
    // An out-of-range column or an unchanged state returns without the signal.
    if (column < 0 || column >= columns().size() || m_visible[column] == visible)
        return;
    m_visible[column] = visible;
    applyColumnVisibility();
    emit columnVisibilityChanged(column, visible);
}

bool ListGrid::isColumnVisible(int column) const
{
    return m_visible.value(column, false);
}

void ListGrid::setColumnWidth(int column, int width)
{
    // Widths of zero or less are ignored. The stored width is used again when a hidden column is
    // shown.
    if (column < 0 || column >= columns().size() || width <= 0)
        return;
    m_widths[column] = width;
    viewFor(columns()[column].band)->header()->resizeSection(column, width);
    updateBandWidths();
}

int ListGrid::columnWidth(int column) const
{
    return m_widths.value(column, 0);
}

QStringList ListGrid::columnOrder() const
{
    QStringList keys;
    for (int b = 0; b < 3; ++b) {
        QHeaderView *h = m_views[b]->header();
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            // Each header holds every column, but only the sections of its own band are counted,
            // so each key appears once.
            if (logical >= 0 && logical < columns().size() && bandIndex(logical) == b)
                keys << columns()[logical].key();
        }
    }
    return keys;
}

QStringList ListGrid::shownColumns() const
{
    QStringList keys;
    // Same order as columnOrder, without the hidden columns.
    for (const QString &k : columnOrder())
        if (m_visible.value(columnIndex(k)))
            keys << k;
    return keys;
}

void ListGrid::applyOrder(BandView *view, const QStringList &order)
{
    // Sections named in the order first, in that order; then the others in
    // their designed order.
    QList<int> wanted;
    // For example, order {"c", "a"} over columns a, b, c, d gives c, a, b, d. Unknown and repeated
    // keys are skipped.
    for (const QString &k : order) {
        const int c = columnIndex(k);
        if (c >= 0 && !wanted.contains(c))
            wanted << c;
    }
    for (int c = 0; c < columns().size(); ++c)
        if (!wanted.contains(c))
            wanted << c;
    QHeaderView *h = view->header();
    // Header signals are blocked while sections move one by one.
    QSignalBlocker block(h);
    // Positions before v are already settled, so each step moves the wanted section from where it
    // now is to v.
    for (int v = 0; v < wanted.size() && v < h->count(); ++v) {
        const int from = h->visualIndex(wanted[v]);
        if (from != v)
            h->moveSection(from, v);
    }
    view->filterHeader()->positionEditors();
}

void ListGrid::moveColumn(const QString &key, int position)
{
    const int c = columnIndex(key);
    if (c < 0)
        return;
    const int b = bandIndex(c);
    QStringList band;
    // The band's current order is built, then the key is taken out and put back at the clamped
    // position. For example, moving a to 5 in [a, b, c] gives [b, c, a].
    for (const QString &k : columnOrder())
        if (bandIndex(columnIndex(k)) == b)
            band << k;
    band.removeAll(columns()[c].key());
    band.insert(std::clamp(position, 0, static_cast<int>(band.size())), columns()[c].key());
    applyOrder(m_views[b], band);
    m_views[b]->viewport()->update();
    m_footers[b]->update();
}

// --- layout file

bool ListGrid::storeLayout(const QString &file) const
{
    // Writes, in on-screen order, each column's key, band, width and visibility, plus the
    // grouping. Filters and summaries are not stored.
    GridLayoutState state;
    state.grouping = grouping();
    for (const QString &key : columnOrder()) {
        const int c = columnIndex(key);
        state.columns.append({key, columns()[c].band, m_widths.value(c), m_visible.value(c)});
    }
    return state.write(file);
}

bool ListGrid::restoreLayout(const QString &file)
{
    const std::optional<GridLayoutState> state = GridLayoutState::read(file, columns());
    // A file that cannot be read returns false before anything changes.
    if (!state)
        return false;
    QStringList order;
    for (const GridLayoutState::Column &c : state->columns) {
        order << c.key;
        const int i = columnIndex(c.key);
        // Only values present in the file override the current width and visibility.
        if (c.width) {
            m_widths[i] = *c.width;
            viewFor(columns()[i].band)->header()->resizeSection(i, *c.width);
        }
        if (c.visible)
            m_visible[i] = *c.visible;
    }
    // The same order goes to all three views, and each one shows only its own band's columns.
    for (BandView *v : m_views)
        applyOrder(v, order);
    // Grouping hides its columns; the file's visibility has the last word.
    QList<int> groupCols;
    for (const QString &k : state->grouping)
        groupCols << columnIndex(k);
    // m_visible is saved around the model's regrouping and then put back, so the file's visibility
    // wins.
    const QVector<bool> visible = m_visible;
    m_collapsed.clear();
    m_opened.clear();
    {
        WaitCursor busy;
        m_model->setGrouping(groupCols); // reads every row first
    }
    m_visible = visible;
    applyColumnVisibility();
    for (auto it = state->summaries.cbegin(); it != state->summaries.cend(); ++it)
        m_model->setFooterSummary(columnIndex(it.key()), it.value());
    if (!state->filters.isEmpty()) {
        // Each filter text is cut to the cell's limit. The filter is applied once, after every
        // cell is filled.
        for (auto it = state->filters.cbegin(); it != state->filters.cend(); ++it) {
            const int c = columnIndex(it.key());
            // No more than the cell could have taken.
            const QString text = it.value().left(filterLimit(c));
            m_filters.insert(c, text);
            setFilterEditorText(c, text);
        }
        applyFilter();
    }
    // The signal is sent even when the grouping is unchanged.
    emit groupingChanged();
    updateFooters();
    return true;
}

void ListGrid::resetLayout()
{
    // The filter is cleared first. Then visibility, width, footer summary and section size return
    // to the designed values.
    clearFilter();
    for (int c = 0; c < m_designed.size(); ++c) {
        m_visible[c] = m_designed[c].visible;
        m_widths[c] = m_designed[c].width;
        m_model->setFooterSummary(c, m_designed[c].footer);
        viewFor(m_designed[c].band)->header()->resizeSection(c, m_designed[c].width);
    }
    for (BandView *v : m_views)
        applyOrder(v, {});
    const QVector<bool> visible = m_visible;
    m_collapsed.clear();
    m_opened.clear();
    // Grouping is cleared directly on the model, keeping the designed visibility taken just
    // before.
    m_model->setGrouping({});
    m_visible = visible;
    applyColumnVisibility();
    emit groupingChanged();
}

} // namespace common
