/*
 * Paints the footer strip under one band of a list grid: for each visible column, in the header's
 * visual order, it draws a separator and the model's bold footer text, right-aligned. Cell x
 * positions come from the band's header viewport positions, so the strip follows scrolling. It
 * keeps no state beyond the two pointers. Header resize and move signals and the band's horizontal
 * scroll bar trigger repaints.
 */
#include "common/FooterBar.h"

#include "common/BandView.h"
#include "common/ListGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

namespace common {

FooterBar::FooterBar(ListGrid *grid, BandView *view) : QWidget(grid), m_grid(grid), m_view(view)
{
    // Each cell is inset 2 px at top and bottom, leaving the text about 6 px above the font
    // height.
    setFixedHeight(fontMetrics().height() + 10);
    QHeaderView *h = view->header();
    connect(h, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
    connect(h, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

void FooterBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(rect().topLeft(), rect().topRight());
    QHeaderView *h = m_view->header();
    GridModel *m = m_grid->model();
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    for (int v = 0; v < h->count(); ++v) {
        // The loop runs over visual positions so separators and texts come out left to right as
        // the columns are shown.
        const int logical = h->logicalIndex(v);
        if (h->isSectionHidden(logical))
            continue;
        const QString text = m->footerText(logical);
        const QRect cell(h->sectionViewportPosition(logical), 2, h->sectionSize(logical), height() - 4);
        p.setPen(palette().color(QPalette::Mid));
        // The separator is drawn even for a column with no footer text, so the strip's lines keep
        // matching the columns.
        p.drawLine(cell.topRight(), cell.bottomRight());
        if (text.isEmpty())
            continue;
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    }
}

} // namespace common
