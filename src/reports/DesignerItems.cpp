/*
 * Draws report bands and their objects on a graphics scene in pixels, which are millimetres times
 * the scale, and turns mouse drags back into millimetres. An object item records its rect and
 * position on press. While dragging, either the base class moves it or its rect is resized from
 * the bottom-right grip. On release the result is snapped to half millimetres and passed to the
 * item's callback with its DesignRef. A band item resizes only its height from its bottom edge,
 * and forwards dropped text with the snapped drop point.
 */
#include "reports/DesignerItems.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace reports {

namespace {
constexpr double kGrip = 6; // pixels around a corner or edge that resize
} // namespace

double snapMm(double mm)
{
    // Rounds to the nearest half: 12.3 gives round(24.6) = 25, and 25 / 2 = 12.5; 12.2 gives 24 /
    // 2 = 12.0.
    return std::round(mm * 2) / 2;
}

DesignObjectItem::DesignObjectItem(const report::ReportObject &o, DesignRef ref, double scale, const QString &defaultFont,
                                   double defaultSize, Changed changed, QGraphicsItem *parent)
    : QGraphicsRectItem(parent), m_obj(o), m_ref(ref), m_scale(scale), m_font(defaultFont), m_size(defaultSize),
      m_changed(std::move(changed))
{
    // A line runs from its origin to (w, h), and w or h may be 0 for a straight line. Its rect is
    // normalized and widened by 2 pixels on each side so it can still be hit and grabbed.
    const bool line = o.kind == report::ReportObject::Kind::Line;
    QRectF r(0, 0, o.w * scale, o.h * scale);
    if (line)
        r = r.normalized().adjusted(-2, -2, 2, 2);
    setRect(r);
    setPos(o.x * scale, o.y * scale);
    setFlags(ItemIsSelectable | ItemIsMovable | ItemIsFocusable);
    setAcceptHoverEvents(true);
    // Text objects show their text in the tool tip, all other kinds their bound field.
    setToolTip(o.kind == report::ReportObject::Kind::Text ? o.text : o.field);
}

void DesignObjectItem::paint(QPainter *p, const QStyleOptionGraphicsItem *option, QWidget *)
{
    using K = report::ReportObject::Kind;
    const QRectF r = rect();
    p->save();
    QPen pen(m_obj.color);
    // At least one pixel wide, so that thin lines stay visible at small scales.
    pen.setWidthF(std::max(1.0, m_obj.lineWidth * m_scale));
    p->setPen(pen);
    switch (m_obj.kind) {
    case K::Line:
        // Drawn from the item origin, not from rect(), because a line's rect was widened by 2
        // pixels.
        p->drawLine(QPointF(0, 0), QPointF(m_obj.w * m_scale, m_obj.h * m_scale));
        break;
    case K::Rect:
        if (m_obj.fill.isValid())
            p->setBrush(m_obj.fill);
        p->drawRect(r);
        break;
    case K::Picture:
        p->setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
        p->drawRect(r);
        p->drawText(r, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Resim\n") + m_obj.field);
        break;
    case K::CheckBox: {
        // A square of the smaller side, at the left edge and centred vertically.
        const double s = std::min(r.width(), r.height());
        p->drawRect(QRectF(r.x(), r.y() + (r.height() - s) / 2, s, s)); // its field shows as the tool tip
        break;
    }
    case K::Text: {
        if (m_obj.fill.isValid())
            p->fillRect(r, m_obj.fill);
        // An empty family uses the designer's default, and so does a font size of zero or less.
        // For example, 10 pt at scale 4 is 10 × 25.4 / 72 ≈ 3.53 mm, times 4 ≈ 14.1, and adding
        // 0.5 before truncating gives 14 pixels.
        QFont f(m_obj.fontFamily.isEmpty() ? m_font : m_obj.fontFamily);
        // points on paper: the page is drawn at scale pixels per millimetre
        f.setPixelSize(std::max(1, int((m_obj.fontSize > 0 ? m_obj.fontSize : m_size) * 25.4 / 72 * m_scale + 0.5)));
        f.setBold(m_obj.bold);
        f.setItalic(m_obj.italic);
        f.setUnderline(m_obj.underline);
        p->setFont(f);
        int flags = m_obj.align == report::ReportObject::Align::Right    ? Qt::AlignRight
                    : m_obj.align == report::ReportObject::Align::Center ? Qt::AlignHCenter
                                                                         : Qt::AlignLeft;
        flags |= m_obj.valign == report::ReportObject::VAlign::Top      ? Qt::AlignTop
                 : m_obj.valign == report::ReportObject::VAlign::Bottom ? Qt::AlignBottom
                                                                        : Qt::AlignVCenter;
        if (m_obj.wordWrap)
            flags |= Qt::TextWordWrap;
        // Two pixels of padding on the left and right.
        p->drawText(r.adjusted(2, 0, -2, 0), flags, m_obj.text);
        if (m_obj.frame)
            p->drawRect(r);
        else {
            // An unframed text box still gets a faint dotted outline so it can be found and
            // grabbed.
            p->setPen(QPen(QColor(170, 170, 220), 0, Qt::DotLine));
            p->drawRect(r);
        }
        break;
    }
    }
    // Selection adds a dashed outline and a filled handle at the bottom-right corner, where
    // nearCorner allows resizing.
    if (option->state & QStyle::State_Selected) {
        p->setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(r);
        p->setBrush(QColor(0, 120, 215));
        p->drawRect(QRectF(r.right() - 4, r.bottom() - 4, 6, 6));
    }
    p->restore();
}

bool DesignObjectItem::nearCorner(const QPointF &p) const
{
    const QRectF r = rect();
    // Only the bottom-right corner resizes; p is in item coordinates.
    return std::abs(p.x() - r.right()) < kGrip && std::abs(p.y() - r.bottom()) < kGrip;
}

void DesignObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent *e)
{
    setCursor(nearCorner(e->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
}

void DesignObjectItem::mousePressEvent(QGraphicsSceneMouseEvent *e)
{
    m_pressPos = e->scenePos();
    m_startRect = rect();
    m_startPos = pos();
    // Only a left-button press at the grip starts a resize; any other press goes to the base
    // class, which moves the item because it is ItemIsMovable.
    m_resizing = e->button() == Qt::LeftButton && nearCorner(e->pos());
    QGraphicsRectItem::mousePressEvent(e);
}

void DesignObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent *e)
{
    if (!m_resizing) {
        QGraphicsRectItem::mouseMoveEvent(e);
        return;
    }
    // The delta is measured in scene coordinates from the press point, so the size follows the
    // whole drag instead of adding up per-move steps. Width and height never go below 4 pixels.
    const QPointF d = e->scenePos() - m_pressPos;
    prepareGeometryChange();
    setRect(QRectF(m_startRect.topLeft(), QSizeF(std::max(4.0, m_startRect.width() + d.x()), std::max(4.0, m_startRect.height() + d.y()))));
}

void DesignObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *e)
{
    QGraphicsRectItem::mouseReleaseEvent(e);
    // A plain click changes neither position nor rect, so nothing is reported.
    const bool moved = pos() != m_startPos;
    const bool resized = rect() != m_startRect;
    if (!moved && !resized)
        return;
    // The position is converted to millimetres, clamped at 0 and snapped. Without a resize, the
    // template's own w and h are passed on unchanged.
    QRectF mm(snapMm(std::max(0.0, pos().x() / m_scale)), snapMm(std::max(0.0, pos().y() / m_scale)), m_obj.w, m_obj.h);
    if (resized) {
        mm.setWidth(snapMm(rect().width() / m_scale));
        // A horizontal line with h 0 keeps height 0; otherwise its widened rect would report about
        // 4 / scale millimetres.
        mm.setHeight(m_obj.kind == report::ReportObject::Kind::Line && m_obj.h == 0 ? 0 : snapMm(rect().height() / m_scale));
    }
    // the page is built again from the template: hand the change on later
    auto changed = m_changed;
    // Locals are used because the callback can rebuild the page and remove this item.
    const DesignRef ref = m_ref;
    if (changed)
        changed(ref, mm);
}

DesignBandItem::DesignBandItem(const report::Band &b, int index, double width, double scale, Changed changed, Dropped dropped)
    : m_index(index), m_scale(scale), m_changed(std::move(changed)), m_dropped(std::move(dropped))
{
    // The rect is in pixels. The caption joins the kind's caption, ": " with the dataset if there
    // is one, and the condition in brackets if there is one.
    setRect(0, 0, width * scale, b.height * scale);
    m_caption = report::bandKindCaption(b.kind);
    if (!b.dataset.isEmpty())
        m_caption += QStringLiteral(": ") + b.dataset;
    if (!b.condition.isEmpty())
        m_caption += QStringLiteral("  (") + b.condition + u')';
    setAcceptDrops(true);
    setAcceptHoverEvents(true);
    setFlag(ItemIsSelectable);
    // z -1 puts the band behind sibling items, which keep the default z of 0.
    setZValue(-1);
}

void DesignBandItem::paint(QPainter *p, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QRectF r = rect();
    p->fillRect(r, Qt::white);
    p->setPen(QPen(QColor(150, 150, 150), 0, Qt::DashLine));
    p->drawLine(r.bottomLeft(), r.bottomRight());
    // the band's name in a strip above it
    const QRectF strip(r.left(), r.top() - 14, r.width(), 14);
    // A selected band's strip is tinted blue; otherwise it is grey.
    p->fillRect(strip, (option->state & QStyle::State_Selected) ? QColor(190, 215, 245) : QColor(225, 228, 235));
    p->setPen(Qt::black);
    QFont f = p->font();
    f.setPixelSize(10);
    p->setFont(f);
    p->drawText(strip.adjusted(4, 0, 0, 0), Qt::AlignVCenter, m_caption);
}

void DesignBandItem::hoverMoveEvent(QGraphicsSceneHoverEvent *e)
{
    setCursor(std::abs(e->pos().y() - rect().bottom()) < kGrip ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

void DesignBandItem::mousePressEvent(QGraphicsSceneMouseEvent *e)
{
    // The grip is the bottom edge, within kGrip pixels; a press elsewhere only selects the band.
    m_resizing = std::abs(e->pos().y() - rect().bottom()) < kGrip;
    m_startHeight = rect().height();
    m_pressPos = e->scenePos();
    QGraphicsRectItem::mousePressEvent(e);
}

void DesignBandItem::mouseMoveEvent(QGraphicsSceneMouseEvent *e)
{
    // Outside a resize, the move is not passed to the base class, so the band itself never moves.
    if (!m_resizing)
        return;
    prepareGeometryChange();
    // The height follows the vertical drag from the press point and never goes below 2 pixels.
    setRect(QRectF(rect().topLeft(), QSizeF(rect().width(), std::max(2.0, m_startHeight + e->scenePos().y() - m_pressPos.y()))));
}

void DesignBandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *e)
{
    QGraphicsRectItem::mouseReleaseEvent(e);
    // Reported only when a resize really changed the height, in snapped millimetres. For example,
    // 123 px at scale 4 is 30.75 mm; 61.5 rounds to 62, giving 31.0.
    if (m_resizing && rect().height() != m_startHeight && m_changed) {
        m_resizing = false;
        auto changed = m_changed;
        changed(m_index, snapMm(rect().height() / m_scale));
    }
    m_resizing = false;
}

void DesignBandItem::dragEnterEvent(QGraphicsSceneDragDropEvent *e)
{
    // Only drags that carry text are accepted, and the text is handed to m_dropped as it is.
    e->setAccepted(e->mimeData()->hasText());
}

void DesignBandItem::dropEvent(QGraphicsSceneDragDropEvent *e)
{
    if (m_dropped)
        m_dropped(m_index, QPointF(snapMm(e->pos().x() / m_scale), snapMm(e->pos().y() / m_scale)), e->mimeData()->text());
    e->acceptProposedAction();
}

} // namespace reports
