/*
 * Shows a borderless, always-on-top popup for an incoming call that takes no focus, slides in from
 * one edge of the primary screen's work area, waits and slides back out. ShowCallMessage() fills
 * and sizes the window, places it just inside the chosen edge and starts m_in. When m_in has moved
 * it fully in, it starts the single-shot m_rest. m_rest, the close picture or the KAPAT button
 * then start m_out, which moves the window off-screen and closes it, and closing deletes it. Every
 * live window sits in a list guarded by a lock so closeAll() can delete the rest when the
 * application quits.
 */
#include "calls/TMsgForm.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>
#include <cstring>
#include <limits>

namespace calls {

// 0 slides from the left, 1 from the right, 2 from the top and 3 from the bottom. Values outside
// 0..3 are treated as 3 when a window is shown.
int TMsgForm::MsgPosition = 3;
qint64 TMsgForm::MsgDisplaySeconds = 5;

namespace {

// The window and message-area size in pixels, and the animation step interval: one move every 15
// ms.
constexpr int Width = 378;
constexpr int Height = 202;
constexpr int MessageWidth = 253;
constexpr int MessageHeight = 51;
constexpr int TickMs = 15;

// Closed at the program's end from wherever that happens, hence the lock.
QMutex g_lock;
QList<TMsgForm *> g_open;

enum class Picture { Information, Warning, Error, Close, Order, Edit, Add, Quit };

// Our own simple pictures: a round badge with a sign, or a small glyph.
QPixmap picture(Picture p, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, size - 2, size - 2);
    const auto badge = [&](QColor c, const QString &sign) {
        g.setPen(QPen(c.darker(140), 2));
        g.setBrush(c);
        g.drawEllipse(r);
        g.setPen(Qt::white);
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPixelSize(size * 2 / 3);
        g.setFont(f);
        g.drawText(r, Qt::AlignCenter, sign);
    };
    switch (p) {
    case Picture::Information: badge(QColor(40, 120, 210), QStringLiteral("i")); break;
    case Picture::Warning: badge(QColor(230, 170, 20), QStringLiteral("!")); break;
    case Picture::Error: badge(QColor(200, 40, 40), QStringLiteral("?")); break;
    case Picture::Close:
    case Picture::Quit: badge(QColor(150, 150, 150), QStringLiteral("×")); break;
    case Picture::Order: badge(QColor(40, 160, 70), QStringLiteral("+")); break;
    case Picture::Edit: badge(QColor(40, 120, 210), QStringLiteral("✎")); break;
    case Picture::Add: badge(QColor(120, 80, 190), QStringLiteral("+")); break;
    }
    return pm;
}

QLabel *label(QWidget *parent, const QRect &geometry, int pointSize, bool bold, Qt::Alignment align)
{
    auto *l = new QLabel(parent);
    l->setGeometry(geometry);
    QFont f(QStringLiteral("Arial"), pointSize);
    f.setBold(bold);
    l->setFont(f);
    l->setAlignment(align);
    return l;
}

} // namespace

TMsgForm::TMsgForm() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setWindowTitle(QStringLiteral("Uyarı"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    resize(Width, Height);
    const QRect screen = workArea();
    // Starts well outside the work area. ShowCallMessage() moves it to its start place before
    // showing it.
    move(-300, screen.bottom() + 1 + 300);

    m_kindPicture = new QLabel(this);
    m_kindPicture->setGeometry(8, 8, 64, 64);
    lblIcon = label(this, QRect(80, 6, 256, 24), 14, true, Qt::AlignCenter);
    lbtel = label(this, QRect(80, 30, 256, 24), 14, true, Qt::AlignLeft | Qt::AlignVCenter);
    Lbcari = label(this, QRect(80, 54, 290, 24), 14, true, Qt::AlignLeft | Qt::AlignVCenter);
    lblMsg = label(this, QRect(80, 80, MessageWidth, MessageHeight), 9, true, Qt::AlignLeft | Qt::AlignTop);
    lblMsg->setWordWrap(true);
    lblMsg->setTextFormat(Qt::PlainText);
    // Plain text keeps names, numbers and messages from being read as markup.
    for (QLabel *l : {lbtel, Lbcari, lblIcon})
        l->setTextFormat(Qt::PlainText);
    LbTarih = label(this, QRect(2, 76, 76, 16), 8, false, Qt::AlignCenter);
    LbSaat = label(this, QRect(2, 92, 76, 16), 8, false, Qt::AlignCenter);
    LbHat = label(this, QRect(2, 110, 76, 18), 9, true, Qt::AlignCenter);
    LbHat->setStyleSheet(QStringLiteral("color: red"));
    LbHat->setTextFormat(Qt::PlainText);
    m_close = new QLabel(this);
    m_close->setGeometry(Width - 38, 4, 32, 32);
    m_close->setPixmap(picture(Picture::Close, 32));
    m_close->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the release on it is caught in eventFilter().
    m_close->installEventFilter(this);
    m_separator = new QWidget(this);
    m_separator->setGeometry(4, 140, Width - 8, 2);
    m_separator->setStyleSheet(QStringLiteral("background: #777777"));

    // Buttons are 91 pixels wide, placed 93 apart from x = 4, so the last ends at 374, inside the
    // 378-pixel window.
    QToolButton *order = command(QStringLiteral("Sipariş\nEkle"), picture(Picture::Order, 24), 4);
    QToolButton *edit = command(QStringLiteral("Cari\nDüzenle"), picture(Picture::Edit, 24), 97);
    QToolButton *add = command(QStringLiteral("Cari\nEkle"), picture(Picture::Add, 24), 190);
    QToolButton *quit = command(QStringLiteral("KAPAT"), picture(Picture::Quit, 24), 283);
    connect(order, &QToolButton::clicked, this, &TMsgForm::newOrderClicked);
    connect(edit, &QToolButton::clicked, this, &TMsgForm::editCustomerClicked);
    connect(add, &QToolButton::clicked, this, &TMsgForm::newCustomerClicked);
    connect(quit, &QToolButton::clicked, this, &TMsgForm::startSlideOut);

    for (QTimer *t : {&m_in, &m_out})
        t->setInterval(TickMs);
    m_rest.setSingleShot(true);
    connect(&m_in, &QTimer::timeout, this, &TMsgForm::slideInTick);
    connect(&m_out, &QTimer::timeout, this, &TMsgForm::slideOutTick);
    connect(&m_rest, &QTimer::timeout, this, &TMsgForm::startSlideOut);

    // Registering under the lock pairs with the destructor's removal, so the list holds only live
    // windows.
    QMutexLocker lock(&g_lock);
    g_open.append(this);
}

TMsgForm::~TMsgForm()
{
    QMutexLocker lock(&g_lock);
    g_open.removeAll(this);
}

QToolButton *TMsgForm::command(const QString &caption, const QIcon &icon, int x)
{
    auto *b = new QToolButton(this);
    // Two lines of 11 pt under the picture need all the room below the
    // separator: no padding, a picture of 20 pixels.
    b->setGeometry(x, 143, 91, 58);
    b->setText(caption);
    b->setIcon(icon);
    b->setIconSize(QSize(20, 20));
    b->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; margin: 0px; }"));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    QFont f = b->font();
    f.setPointSize(11);
    f.setBold(true);
    b->setFont(f);
    m_commands.append(b);
    return b;
}

QRect TMsgForm::workArea()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 800, 600);
}

QList<TMsgForm *> TMsgForm::openWindows()
{
    QMutexLocker lock(&g_lock);
    return g_open;
}

// The list is copied and the lock released before deleting, because each destructor takes the same
// lock to remove itself.
void TMsgForm::closeAll()
{
    QList<TMsgForm *> open;
    {
        QMutexLocker lock(&g_lock);
        open = g_open;
    }
    for (TMsgForm *w : open)
        delete w;
}

QString TMsgForm::phone() const { return lbtel->text(); }
QString TMsgForm::kindText() const { return lblIcon->text(); }

TMsgForm *TMsgForm::ShowCallMessage(const QString &message, const QString &line, const QString &customerName, int kind,
                                    const QString &customerCode, const QString &customerId, const QString &phone)
{
    Q_UNUSED(customerCode);
    // Connects closeAll() to aboutToQuit once per process, on the first call, and only if an
    // application object exists at that moment.
    static const bool hooked = [] {
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, &TMsgForm::closeAll);
        return true;
    }();
    Q_UNUSED(hooked);

    auto *w = new TMsgForm();
    w->lblMsg->setText(message);
    w->setKind(kind);
    w->m_position = MsgPosition >= 0 && MsgPosition <= 3 ? MsgPosition : 3;
    w->LbHat->setText(QStringLiteral("HAT: ") + line);
    w->Lbcari->setText(customerName);
    w->lbtel->setText(phone);
    w->m_customerId = customerId;
    w->m_line = line;

    // A long address grows the window downwards.
    const int needed = w->lblMsg->fontMetrics()
                           .boundingRect(QRect(0, 0, MessageWidth, 0), Qt::TextWordWrap, message)
                           .height();
    if (needed > MessageHeight) {
        const int grow = needed - MessageHeight;
        w->lblMsg->resize(MessageWidth, needed);
        w->m_separator->move(w->m_separator->x(), w->m_separator->y() + grow);
        for (QToolButton *b : std::as_const(w->m_commands))
            b->move(b->x(), b->y() + grow);
        w->resize(Width, Height + grow);
    }

    w->placeAtStart();
    w->show();
    w->raise();
    const qint64 ms = MsgDisplaySeconds * 1000;
    // A time the timer cannot hold means: until the operator closes it.
    w->m_rest.setInterval(ms > 0 && ms <= std::numeric_limits<int>::max() ? int(ms) : std::numeric_limits<int>::max());
    const QDateTime now = QDateTime::currentDateTime();
    // Only the text before the first space of the long time format is kept.
    w->LbSaat->setText(QLocale().toString(now.time(), QLocale::LongFormat).section(QLatin1Char(' '), 0, 0));
    w->LbTarih->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
    w->m_in.start();
    return w;
}

// 0 gives the error badge, 2 the warning badge, and any other value a known-caller display. Each
// sets the end colour of the background gradient.
void TMsgForm::setKind(int kind)
{
    if (kind == 0) {
        m_kindPicture->setPixmap(picture(Picture::Error, 64));
        lblIcon->setText(QStringLiteral("(Bilinmeyen Arama)"));
        m_end = QColor(240, 128, 128);
    } else if (kind == 2) {
        m_kindPicture->setPixmap(picture(Picture::Warning, 64));
        lblIcon->setText(QStringLiteral("(Bilinmeyen Arama)"));
        m_end = QColor(224, 240, 128);
    } else {
        m_kindPicture->setPixmap(picture(Picture::Information, 64));
        lblIcon->setText(QStringLiteral("(Kayıtlı Arama)"));
        m_end = QColor(128, 224, 240);
    }
    paintBackground();
    update();
}

// Example at the bottom with a work area of (0, 0, 1920, 1040) and height 202: the window goes to
// y = 1039, so its top row is the work area's last row. The left and right cases centre vertically
// with (bottom - h) / 2.
void TMsgForm::placeAtStart()
{
    // W's right and bottom are the first pixels outside it; one pixel of
    // the window starts inside.
    const QRect a = workArea();
    const int right = a.x() + a.width(), bottom = a.y() + a.height();
    const int w = width(), h = height();
    switch (m_position) {
    case 0: move(a.x() - w + 1, (bottom - h) / 2); break;
    case 1: move(right - 1, (bottom - h) / 2); break;
    case 2: move(right - w, a.y() - h + 1); break;
    default: move(right - w, bottom - 1); break;
    }
}

void TMsgForm::slideInTick()
{
    ++m_tick;
    // The step grows as the slide goes on: tick 1 moves 1 pixel, tick 11 moves 4 and tick 22 moves
    // 7.
    const int step = m_tick * 3 / 11 + 1;
    const QRect a = workArea();
    const int right = a.x() + a.width(), bottom = a.y() + a.height();
    int x = this->x(), y = this->y();
    bool resting = false;
    switch (m_position) {
    // Each case tests the position from before this tick's move, and the move is clamped to the
    // edge. So the window stops exactly at the edge, and the next tick sees it resting and starts
    // m_rest.
    case 0: resting = x >= a.x(); x = std::min(x + step, a.x()); break;
    case 1: resting = x <= right - width(); x = std::max(x - step, right - width()); break;
    case 2: resting = y >= a.y(); y = std::min(y + step, a.y()); break;
    default: resting = y + height() <= bottom; y = std::max(y - step, bottom - height()); break;
    }
    if (resting) {
        m_in.stop();
        m_rest.start();
        return;
    }
    move(x, y);
}

// The guard keeps a second request, e.g. the rest timeout after a click, from restarting the
// slide-out. m_tick carries over from the slide-in, so the slide-out starts at the slide-in's
// final speed.
void TMsgForm::startSlideOut()
{
    m_in.stop();
    m_rest.stop();
    if (!m_out.isActive())
        m_out.start();
}

void TMsgForm::slideOutTick()
{
    // Counting m_tick down makes the slide-out slow towards a step of 1, never below it.
    if (m_tick > 0)
        --m_tick;
    const int step = m_tick * 3 / 11 + 1;
    const QRect a = workArea();
    const int right = a.x() + a.width(), bottom = a.y() + a.height();
    int x = this->x(), y = this->y();
    bool gone = false;
    switch (m_position) {
    // The window is treated as gone while a pixel or two may still touch the work area. It is then
    // closed, which deletes it.
    case 0: x -= step; gone = x <= a.x() - width() + 2; break;
    case 1: x += step; gone = x >= right - 2; break;
    case 2: y -= step; gone = y <= a.y() - height() + 1; break;
    default: y += step; gone = y >= bottom - 2; break;
    }
    move(x, y);
    if (gone) {
        m_out.stop();
        close(); // deletes the window, which leaves the list
    }
}

// Each column x gets start + (end - start) * x / w per channel, so the middle column is halfway
// between the two colours. The first row is computed once and copied to every other row, and a
// one-pixel grey frame is drawn on top.
void TMsgForm::paintBackground()
{
    const int w = width(), h = height();
    m_background = QImage(w, h, QImage::Format_RGB888);
    for (int x = 0; x < w; ++x) {
        const QColor c(m_start.red() + (m_end.red() - m_start.red()) * x / w,
                       m_start.green() + (m_end.green() - m_start.green()) * x / w,
                       m_start.blue() + (m_end.blue() - m_start.blue()) * x / w);
        m_background.setPixelColor(x, 0, c);
    }
    for (int y = 1; y < h; ++y)
        memcpy(m_background.scanLine(y), m_background.constScanLine(0), size_t(m_background.bytesPerLine()));
    QPainter p(&m_background);
    p.setPen(QColor(119, 119, 119));
    p.drawRect(0, 0, w - 1, h - 1);
}

void TMsgForm::resizeEvent(QResizeEvent *)
{
    // m_end is an invalid colour until setKind() runs, so the resize in the constructor paints
    // nothing yet.
    if (m_end.isValid())
        paintBackground();
}

void TMsgForm::paintEvent(QPaintEvent *)
{
    // WA_OpaquePaintEvent promises this image covers the whole window, which paintBackground()
    // keeps true at every size.
    QPainter(this).drawImage(0, 0, m_background);
}

bool TMsgForm::eventFilter(QObject *watched, QEvent *e)
{
    // Releasing over the close picture starts the slide-out, and the event is consumed.
    if (watched == m_close && e->type() == QEvent::MouseButtonRelease) {
        startSlideOut();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void TMsgForm::mousePressEvent(QMouseEvent *e)
{
    // Labels and pictures pass the press on: the whole window is a handle.
    if (e->button() == Qt::LeftButton)
        m_dragOffset = e->globalPosition().toPoint() - pos();
}

void TMsgForm::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() & Qt::LeftButton)
        move(e->globalPosition().toPoint() - m_dragOffset);
}

} // namespace calls
