#pragma once
// How a list grid's cells are drawn: one row height for every band, check
// boxes and note markers in the middle of their cells.
#include <QStyledItemDelegate>

namespace common {

class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every band must have the same row height, whatever its cells hold, or
    // the rows of the bands would drift apart.
    static int rowHeight(const QWidget *view);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace common
