/*
 * One band of the list grid: a QTreeView over the shared grid model, set up to act as a flat,
 * single-selection list whose sorting, grouping and editing are decided by the owning ListGrid.
 * Group rows are recognised through GridModel::kindOf and painted across the whole band. They are
 * expanded or collapsed only by calling the grid's toggleGroup, whether from Enter, the arrows,
 * plus and minus, a click on the branch mark or a double click. Data rows ask the grid for an edit
 * on Enter or a double click. scrollTo and the mouse handling keep the cursor's column steady when
 * bands show different parts of one row.
 */
#include "common/BandView.h"

#include "common/FilterHeader.h"
#include "common/GridDelegate.h"
#include "common/GridModel.h"
#include "common/ListGrid.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace common {

namespace {

// Horizontal step per group level. A level-n group's mark starts at 4 + n × 16 and its caption 16
// px further right; for example, level 2 puts the mark at x = 36 and the caption at 52.
constexpr int kGroupIndent = 16;

GridModel::RowKind kindOf(const QModelIndex &index)
{
    return GridModel::kindOf(index);
}

} // namespace

BandView::BandView(ListGrid *grid, GridColumn::Band band) : QTreeView(grid), m_grid(grid), m_band(band)
{
    setHeader(new FilterHeader(this));
    setUniformRowHeights(true);
    // The tree draws no indentation or expand decorations of its own: group rows paint their own
    // branch mark in drawRow, and expanding goes through the grid.
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setAllColumnsShowFocus(true);
    // The band shows no scroll bars, but its horizontal bar still holds the position that scrollTo
    // saves and restores.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setFrameShape(QFrame::NoFrame);
    setTextElideMode(Qt::ElideRight);
    setItemDelegate(new GridDelegate(this));
    // The grid sorts through its dataset, not the view; turning the view's
    // own sorting off also makes the header unclickable, so clicks are
    // switched back on for the grid's header-click sort.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    // Even rows on the tool-tip colour.
    QPalette p = palette();
    p.setColor(QPalette::AlternateBase, p.color(QPalette::ToolTipBase));
    setPalette(p);
}

FilterHeader *BandView::filterHeader() const
{
    return static_cast<FilterHeader *>(header());
}

int BandView::contentWidth() const
{
    // Hidden sections add nothing, so a band whose columns are all hidden has width 0 and
    // hasVisibleColumns is false. For example, sections of 80, 120 (hidden) and 50 give 130.
    int w = 0;
    for (int i = 0; i < header()->count(); ++i)
        if (!header()->isSectionHidden(i))
            w += header()->sectionSize(i);
    return w;
}

void BandView::layoutNow()
{
    // Qt normally lays items out later; forcing it here gives correct row positions and scroll
    // ranges to code that reads them right after a change.
    executeDelayedItemsLayout();
    updateGeometries();
}

void BandView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    if (!header()->isSectionHidden(index.column())) {
        QTreeView::scrollTo(index, hint);
        return;
    }
    // For a hidden column, the row is reached through the first visible column in visual order,
    // falling back to the index's own column when none is visible. The horizontal value is then
    // put back, so only the vertical scroll takes effect.
    const int h = horizontalScrollBar()->value();
    int col = -1;
    for (int v = 0; v < header()->count() && col < 0; ++v)
        if (!header()->isSectionHidden(header()->logicalIndex(v)))
            col = header()->logicalIndex(v);
    if (col < 0)
        col = index.column();
    QTreeView::scrollTo(index.siblingAtColumn(col), hint);
    horizontalScrollBar()->setValue(h);
}

void BandView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (kindOf(index) != GridModel::RowKind::Group) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    // A group row fills the viewport's full width, not just its cell, so the fill and the bottom
    // line run across the band.
    const QRect r(0, option.rect.y(), viewport()->width(), option.rect.height());
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    painter->save();
    painter->fillRect(r, selected ? palette().highlight() : palette().button());
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    // Only the caption band draws the branch mark and the text; other bands show just the filled
    // bar, so each caption appears once per row.
    if (m_grid->captionView() == this) {
        const int level = index.data(GridModel::GroupLevelRole).toInt();
        QStyleOption branch;
        branch.initFrom(this);
        branch.rect = QRect(4 + level * kGroupIndent, r.y(), 12, r.height());
        branch.state = QStyle::State_Children | QStyle::State_Item | QStyle::State_Enabled;
        if (isExpanded(index))
            branch.state |= QStyle::State_Open;
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, this);
        QFont f = font();
        f.setBold(true);
        painter->setFont(f);
        painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
        // The text starts right after the 16 px taken by the mark and is elided to the space left
        // over.
        const QRect text = r.adjusted(4 + level * kGroupIndent + 16, 0, -4, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(index.data(GridModel::GroupCaptionRole).toString(), Qt::ElideRight, text.width()));
    }
    painter->restore();
}

void BandView::keyPressEvent(QKeyEvent *e)
{
    const QModelIndex cur = currentIndex();
    // Enter on a group toggles it, and on a data row asks for an edit. Either way the key is
    // consumed, so QTreeView never handles Enter.
    const bool group = cur.isValid() && kindOf(cur) == GridModel::RowKind::Group;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (group)
            m_grid->toggleGroup(cur);
        else if (cur.isValid())
            m_grid->requestEdit(cur);
        return e->accept();
    case Qt::Key_Left:
    case Qt::Key_Minus:
        // Left or minus collapses an expanded group, and right or plus expands a collapsed one.
        // Every other case, data rows included, falls through to QTreeView's own handling.
        if (group && isExpanded(cur)) {
            m_grid->toggleGroup(cur);
            return e->accept();
        }
        break;
    case Qt::Key_Right:
    case Qt::Key_Plus:
        if (group && !isExpanded(cur)) {
            m_grid->toggleGroup(cur);
            return e->accept();
        }
        break;
    default:
        break;
    }
    QTreeView::keyPressEvent(e);
}

void BandView::mousePressEvent(QMouseEvent *e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (idx.isValid() && e->button() == Qt::LeftButton) {
        if (kindOf(idx) == GridModel::RowKind::Group && m_grid->captionView() == this) {
            const int level = idx.data(GridModel::GroupLevelRole).toInt();
            const int x = static_cast<int>(e->position().x());
            // The hit zone for the mark runs from level × 16 for 20 px; for example, level 1
            // covers x 16 to 35, around the mark drawn at 20 to 31.
            if (x >= level * kGroupIndent && x < level * kGroupIndent + 20) {
                // The group becomes current before it is toggled, so the cursor stays on it.
                selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                m_grid->toggleGroup(idx);
                setFocus(Qt::MouseFocusReason);
                return e->accept();
            }
        }
        const QList<GridColumn> &cols = m_grid->columns();
        // A click on a non-focusable column selects the row but keeps the grid's remembered
        // column. When none is set (m_focusColumn below 0), it uses the clicked column.
        if (idx.column() < cols.size() && !cols[idx.column()].focusable) {
            // The row takes the cursor; the column keeps the one it had.
            const int col = m_grid->m_focusColumn >= 0 ? m_grid->m_focusColumn : idx.column();
            selectionModel()->setCurrentIndex(idx.siblingAtColumn(col),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            setFocus(Qt::MouseFocusReason);
            return e->accept();
        }
    }
    QTreeView::mousePressEvent(e);
}

void BandView::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    // A double click off a row or with another button keeps Qt's behaviour. Otherwise QTreeView
    // never sees it, so it cannot expand or collapse a row on its own.
    if (!idx.isValid() || e->button() != Qt::LeftButton) {
        QTreeView::mouseDoubleClickEvent(e);
        return;
    }
    if (kindOf(idx) == GridModel::RowKind::Group)
        m_grid->toggleGroup(idx);
    else if (kindOf(idx) == GridModel::RowKind::Data)
        m_grid->requestEdit(idx);
    e->accept();
}

} // namespace common
