#pragma once
// One band of a list grid: a tree view over the grid's model that shows the
// band's columns. The left and right bands are as wide as their columns;
// all three share one selection and scroll together. Group rows span the
// band, their caption drawn in the band that shows the captions.
#include "common/GridColumn.h"

#include <QTreeView>

namespace common {

class FilterHeader;
class ListGrid;

class BandView : public QTreeView {
public:
    BandView(ListGrid *grid, GridColumn::Band band);

    FilterHeader *filterHeader() const;
    GridColumn::Band band() const { return m_band; }
    // Width of the visible columns.
    int contentWidth() const;
    bool hasVisibleColumns() const { return contentWidth() > 0; }
    // Lays the rows out and sets the scroll range now rather than later.
    void layoutNow();

    // Views share the cursor; a column another band shows must not scroll
    // this one sideways.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    ListGrid *m_grid;
    GridColumn::Band m_band;
};

} // namespace common
