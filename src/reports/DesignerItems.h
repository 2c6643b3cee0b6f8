#pragma once
// The designer's page: one item per band and per object, measured in
// millimetres times the scale. Moving and resizing with the mouse is
// reported back on release; the template stays the one truth and the page
// is built again from it after every change.
#include "report/Template.h"

#include <QGraphicsRectItem>
#include <functional>

namespace reports {

// Where an object sits in the template: band index, object index (-1 for
// the band itself).
struct DesignRef {
    int band = -1;
    int object = -1;
    bool isValid() const { return band >= 0; }
    friend bool operator==(const DesignRef &a, const DesignRef &b) { return a.band == b.band && a.object == b.object; }
};

class DesignObjectItem : public QGraphicsRectItem {
public:
    // changed: the new geometry in millimetres within the band (x, y, w, h).
    using Changed = std::function<void(DesignRef, QRectF)>;
    DesignObjectItem(const report::ReportObject &o, DesignRef ref, double scale, const QString &defaultFont, double defaultSize,
                     Changed changed, QGraphicsItem *parent);
    DesignRef ref() const { return m_ref; }

protected:
    void paint(QPainter *p, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override;

private:
    bool nearCorner(const QPointF &p) const;
    report::ReportObject m_obj;
    DesignRef m_ref;
    double m_scale;
    QString m_font;
    double m_size;
    Changed m_changed;
    bool m_resizing = false;
    QPointF m_pressPos;
    QRectF m_startRect;
    QPointF m_startPos;
};

class DesignBandItem : public QGraphicsRectItem {
public:
    // changed: the band's new height in millimetres.
    using Changed = std::function<void(int band, double height)>;
    // dropped: text dropped on the band at a point in millimetres.
    using Dropped = std::function<void(int band, QPointF mm, const QString &text)>;
    DesignBandItem(const report::Band &b, int index, double width, double scale, Changed changed, Dropped dropped);
    int index() const { return m_index; }

protected:
    void paint(QPainter *p, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent *e) override;
    void dropEvent(QGraphicsSceneDragDropEvent *e) override;

private:
    QString m_caption;
    int m_index;
    double m_scale;
    Changed m_changed;
    Dropped m_dropped;
    bool m_resizing = false;
    double m_startHeight = 0;
    QPointF m_pressPos;
};

// Snaps a measure to the designer's half-millimetre grid.
double snapMm(double mm);

} // namespace reports
