/*
 * Gives the grid's small 16 by 16 icons: a theme icon with a fallback, or a tick, a coloured dot
 * or a note sheet painted on transparent pixmaps from canvas(). The tick and the note are each
 * painted once and kept in function statics, and dots are kept per colour.
 */
#include "common/GridIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace common::GridIcons {

namespace {
// Every painted icon starts on this transparent pixmap, so pixels left unpainted stay see-through.
QPixmap canvas()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    return pm;
}
} // namespace

QIcon themed(const QString &name, const QIcon &fallback)
{
    const QIcon icon = QIcon::fromTheme(name);
    return icon.isNull() ? fallback : icon;
}

QIcon tick()
{
    // Painted on the first call only; every later call returns the same icon.
    static const QIcon icon = [] {
        QPixmap pm = canvas();
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor(0x2e, 0x8b, 0x3e), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        QPainterPath path;
        path.moveTo(3, 8.5);
        path.lineTo(6.5, 12);
        path.lineTo(13, 4);
        p.drawPath(path);
        return QIcon(pm);
    }();
    return icon;
}

QIcon dot(const QColor &color)
{
    // Keyed by the colour's RGBA value, so each distinct colour is painted once and then kept for
    // the program's life.
    static QHash<QRgb, QIcon> cache;
    auto it = cache.constFind(color.rgba());
    if (it != cache.constEnd())
        return *it;
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color.darker(140), 1));
    p.setBrush(color);
    p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    p.end();
    const QIcon icon(pm);
    cache.insert(color.rgba(), icon);
    return icon;
}

QIcon note()
{
    static const QIcon icon = [] {
        QPixmap pm = canvas();
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x8a, 0x6d, 0x1f), 1));
        p.setBrush(QColor(0xff, 0xf0, 0x9e));
        p.drawRect(QRectF(3.5, 2.5, 9, 11));
        p.drawLine(QPointF(5.5, 6), QPointF(10.5, 6));
        p.drawLine(QPointF(5.5, 8.5), QPointF(10.5, 8.5));
        p.drawLine(QPointF(5.5, 11), QPointF(9, 11));
        return QIcon(pm);
    }();
    return icon;
}

} // namespace common::GridIcons
