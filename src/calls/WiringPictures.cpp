/*
 * Draws the installation diagrams as pixmaps. Each Wiring kind places labelled rounded boxes on a
 * fixed 600 by 250 plan: the wall socket, the caller-ID device, the telephones, the computer and
 * any splitter or exchange. It then joins them with bent cables. The small Canvas helper holds the
 * painter and draws the boxes, the cables and the dashed USB link, and rowY spreads several cable
 * ends evenly down one box. The painter is scaled once, so every coordinate in the cases is in
 * plan units whatever size is asked for.
 */
#include "calls/WiringPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace calls {

namespace {

// Shared colours: the outline and cable colour first, then one fill for each kind of box.
const QColor kLine(40, 40, 40);
const QColor kWall(230, 230, 230);
const QColor kDevice(128, 224, 240);
const QColor kPhone(255, 236, 179);
const QColor kComputer(200, 230, 201);
const QColor kOther(240, 200, 200);

struct Canvas {
    QPainter &p;

    // Draws a rounded box with centred, wrapped text and returns its rectangle so cables can be
    // attached to its edges.
    QRect box(int x, int y, int w, int h, const QColor &fill, const QString &text) const
    {
        const QRect r(x, y, w, h);
        p.setPen(QPen(kLine, 1.5));
        p.setBrush(fill);
        p.drawRoundedRect(r, 6, 6);
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
        return r;
    }
    // A cable from the right edge of a to the left edge of b, bent once.
    void wire(const QRect &a, int ay, const QRect &b, int by, const QString &label = {}) const
    {
        const QPointF from(a.right(), ay), to(b.left(), by);
        // The cable runs level out of a, turns vertically half-way between the two edges, then
        // runs level into b. From the wall at left 20, width 110 (right edge 129), to the device
        // at 240, the bend falls at 184.5.
        const qreal mid = (from.x() + to.x()) / 2;
        QPainterPath path(from);
        path.lineTo(mid, from.y());
        path.lineTo(mid, to.y());
        path.lineTo(to);
        p.setPen(QPen(kLine, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // A filled dot marks the end at b; the brush is set only now because the path itself was
        // drawn without one.
        p.setBrush(kLine);
        p.drawEllipse(to, 3, 3);
        if (!label.isEmpty()) {
            QFont f = p.font();
            f.setPointSizeF(f.pointSizeF() * 0.85);
            // The smaller label font is scoped by save and restore, so later boxes keep the bold
            // 9-point text; the label sits just above the cable's start.
            p.save();
            p.setFont(f);
            p.drawText(QPointF(from.x() + 6, from.y() - 4), label);
            p.restore();
        }
    }
    // The device's cable to the computer, below it.
    void usb(const QRect &device, const QRect &pc) const
    {
        p.setPen(QPen(QColor(30, 90, 200), 2, Qt::DashLine));
        // The computer box is expected to lie below the device: the dashed line drops from the
        // device's bottom centre to the computer's top, with its label half-way down.
        p.drawLine(QPointF(device.center().x(), device.bottom()), QPointF(device.center().x(), pc.top()));
        p.setPen(QColor(30, 90, 200));
        p.drawText(QPointF(device.center().x() + 6, (device.bottom() + pc.top()) / 2.0 + 4), QStringLiteral("USB / Seri"));
    }
};

int rowY(const QRect &r, int i, int n)
{
    // Gives the centre of slot i when the box height is cut into n equal slots. For top 30 and
    // height 110 with n 2, integer arithmetic gives 57 and 112.
    return r.top() + r.height() * (2 * i + 1) / (2 * n);
}

} // namespace

QPixmap wiringPicture(Wiring kind, QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 600 x 250 plan, scaled to the size asked for.
    p.scale(size.width() / 600.0, size.height() / 250.0);
    // The font is set after the scale, so the text shrinks or grows with the picture as well.
    QFont f = p.font();
    f.setPointSize(9);
    f.setBold(true);
    p.setFont(f);
    const Canvas c{p};

    switch (kind) {
    case Wiring::SingleLine:
    case Wiring::TwoLines: {
        // The one- and two-line installs share a layout: n cables run from the socket into the
        // device, and n leave it for n telephones stacked 70 units apart.
        const int n = kind == Wiring::SingleLine ? 1 : 2;
        const QRect wall = c.box(20, 30, 110, 110, kWall, n == 1 ? QStringLiteral("Telefon\nPrizi") : QStringLiteral("Telefon\nPrizleri"));
        const QRect dev = c.box(240, 30, 130, 110, kDevice, QStringLiteral("Caller ID\nCihazı"));
        for (int i = 0; i < n; ++i) {
            const QRect phone = c.box(470, 20 + i * 70, 110, 55, kPhone, QStringLiteral("Telefon %1").arg(i + 1));
            c.wire(wall, rowY(wall, i, n), dev, rowY(dev, i, n), QStringLiteral("Hat %1").arg(i + 1));
            c.wire(dev, rowY(dev, i, n), phone, phone.center().y(), QStringLiteral("Çıkış %1").arg(i + 1));
        }
        c.usb(dev, c.box(240, 185, 130, 50, kComputer, QStringLiteral("Bilgisayar")));
        break;
    }
    case Wiring::FourLines: {
        const QRect wall = c.box(10, 25, 90, 150, kWall, QStringLiteral("Telefon\nPrizleri"));
        const QRect split = c.box(160, 25, 100, 150, kOther, QStringLiteral("Bölücü\nKutu"));
        const QRect dev = c.box(330, 25, 110, 70, kDevice, QStringLiteral("4 Hatlı\nCaller ID"));
        for (int i = 0; i < 4; ++i) {
            c.wire(wall, rowY(wall, i, 4), split, rowY(split, i, 4), QStringLiteral("Hat %1").arg(i + 1));
            const QRect phone = c.box(500, 20 + i * 42, 90, 34, kPhone, QStringLiteral("Telefon %1").arg(i + 1));
            c.wire(split, rowY(split, i, 4), phone, phone.center().y());
            // The device's cable leaves the splitter 3 units above the telephone's, so the two
            // branches taken from one line stay apart.
            c.wire(split, rowY(split, i, 4) - 3, dev, rowY(dev, i, 4));
        }
        c.usb(dev, c.box(330, 190, 110, 45, kComputer, QStringLiteral("Bilgisayar")));
        break;
    }
    case Wiring::Adsl: {
        const QRect wall = c.box(10, 40, 100, 90, kWall, QStringLiteral("Telefon\nPrizi"));
        const QRect splitter = c.box(150, 40, 100, 90, kOther, QStringLiteral("ADSL\nAyırıcı"));
        const QRect modem = c.box(310, 15, 110, 45, kOther, QStringLiteral("ADSL Modem"));
        const QRect dev = c.box(310, 95, 110, 60, kDevice, QStringLiteral("Caller ID\nCihazı"));
        const QRect phone = c.box(480, 100, 100, 50, kPhone, QStringLiteral("Telefon"));
        c.wire(wall, wall.center().y(), splitter, splitter.center().y(), QStringLiteral("Hat"));
        // Slots 0 and 2 of three put the ADSL and phone outputs on the upper and lower parts of
        // the splitter, leaving the middle slot empty.
        c.wire(splitter, rowY(splitter, 0, 3), modem, modem.center().y(), QStringLiteral("ADSL"));
        c.wire(splitter, rowY(splitter, 2, 3), dev, dev.center().y(), QStringLiteral("PHONE"));
        c.wire(dev, dev.center().y(), phone, phone.center().y());
        c.usb(dev, c.box(310, 195, 110, 45, kComputer, QStringLiteral("Bilgisayar")));
        break;
    }
    case Wiring::Pbx: {
        const QRect wall = c.box(10, 30, 100, 110, kWall, QStringLiteral("Dış Hatlar"));
        const QRect dev = c.box(170, 30, 110, 110, kDevice, QStringLiteral("Caller ID\nCihazı"));
        const QRect pbx = c.box(340, 30, 100, 110, kOther, QStringLiteral("Dahili\nSantral\n(PBX)"));
        // Two outside lines pass through the device into the exchange, which then feeds three
        // extensions from its own three slots.
        for (int i = 0; i < 2; ++i) {
            c.wire(wall, rowY(wall, i, 2), dev, rowY(dev, i, 2), QStringLiteral("Hat %1").arg(i + 1));
            c.wire(dev, rowY(dev, i, 2), pbx, rowY(pbx, i, 2));
        }
        for (int i = 0; i < 3; ++i) {
            const QRect phone = c.box(490, 20 + i * 45, 100, 36, kPhone, QStringLiteral("Dahili %1").arg(i + 1));
            c.wire(pbx, rowY(pbx, i, 3), phone, phone.center().y());
        }
        c.usb(dev, c.box(170, 185, 110, 50, kComputer, QStringLiteral("Bilgisayar")));
        // The dark red note goes in a text box beside the computer box.
        p.setPen(QColor(150, 0, 0));
        p.drawText(QRect(300, 185, 290, 55), Qt::AlignLeft | Qt::TextWordWrap,
                   QStringLiteral("Cihaz, dış hatlar ile santral arasına bağlanır; dahili hatlarda numara görünmez."));
        break;
    }
    }
    // A kind outside the five cases comes back as the plain white pixmap.
    return pm;
}

} // namespace calls
