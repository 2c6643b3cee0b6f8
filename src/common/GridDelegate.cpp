/*
 * Draws list-grid cells with one row height taken from the font. Cells with a check state, or with
 * horizontally centred alignment, are drawn by hand: the style first paints the background,
 * selection and focus with no text, icon or indicator; then a check box, or else the cell's icon,
 * is centred in the cell. All other cells go to the default painting.
 */
#include "common/GridDelegate.h"

#include <QApplication>
#include <QPainter>

namespace common {

int GridDelegate::rowHeight(const QWidget *view)
{
    // A font 13 px high gives max(19, 20) = 20 px. Only a taller font raises the row.
    return std::max(view->fontMetrics().height() + 6, 20);
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // option.widget can be null; the delegate's parent widget is used then.
    s.setHeight(rowHeight(option.widget ? option.widget : qobject_cast<QWidget *>(parent())));
    return s;
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant check = index.data(Qt::CheckStateRole);
    const int align = index.data(Qt::TextAlignmentRole).toInt();
    if (!check.isValid() && !(align & Qt::AlignHCenter)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    const QIcon icon = opt.icon;
    // Without stripping these, the style would also draw the indicator and icon at their usual
    // left position, next to the centred ones.
    opt.features &= ~(QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration);
    opt.text.clear();
    opt.icon = QIcon();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    if (check.isValid()) {
        QStyleOptionViewItem box(opt);
        const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &box, w),
                         style->pixelMetric(QStyle::PM_IndicatorHeight, &box, w));
        box.rect = QRect(QPoint(0, 0), size);
        box.rect.moveCenter(option.rect.center());
        // Focus is removed from the box state, so the focus frame stays around the cell and not
        // around the indicator.
        box.state = box.state & ~QStyle::State_HasFocus;
        // Only Qt::Checked draws as on; a partial state draws as off.
        box.state |= check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
    } else if (!icon.isNull()) {
        // The icon is drawn at the option's decoration size, centred on the cell.
        QRect r(QPoint(0, 0), opt.decorationSize);
        r.moveCenter(option.rect.center());
        icon.paint(painter, r);
    }
}

} // namespace common
