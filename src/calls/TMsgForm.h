#pragma once
// The call notification: a small topmost window that slides in from an edge
// of the desktop work area without taking the focus, rests, then slides out
// and destroys itself. Every call opens one of its own; the commands are
// signals, answered by whoever opened it.
#include <QImage>
#include <QList>
#include <QTimer>
#include <QWidget>

class QLabel;
class QToolButton;

namespace calls {

class TMsgForm : public QWidget {
    Q_OBJECT
public:
    // Set by the caller before each ShowCallMessage: the edge (0 left,
    // 1 right, 2 top, 3 and anything else bottom right) and how long the
    // window rests, in seconds.
    static int MsgPosition;
    static qint64 MsgDisplaySeconds;

    // Kind 0 unknown caller, 2 unknown (warning look), anything else a
    // registered one. The code is carried, not shown.
    static TMsgForm *ShowCallMessage(const QString &message, const QString &line, const QString &customerName,
                                     int kind, const QString &customerCode, const QString &customerId,
                                     const QString &phone);
    // The notifications on screen, oldest first; closeAll() destroys them
    // (the program's end).
    static QList<TMsgForm *> openWindows();
    static void closeAll();

    QString customerId() const { return m_customerId; }
    void setCustomerId(const QString &id) { m_customerId = id; }
    QString line() const { return m_line; }
    QString phone() const;
    QString kindText() const;
    int position() const { return m_position; }
    bool slidingIn() const { return m_in.isActive(); }
    bool slidingOut() const { return m_out.isActive(); }
    // The rest time, in milliseconds, after clamping.
    int restInterval() const { return m_rest.interval(); }
    // The work area the window moves in.
    static QRect workArea();

public slots:
    // "KAPAT" and the close picture: slide out now.
    void startSlideOut();

signals:
    void newOrderClicked();
    void editCustomerClicked();
    void newCustomerClicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    explicit TMsgForm();
    ~TMsgForm() override;
    void setKind(int kind);
    void placeAtStart();
    void slideInTick();
    void slideOutTick();
    void paintBackground();
    QToolButton *command(const QString &caption, const QIcon &icon, int x);

    int m_position = 3;
    int m_tick = 0;
    QColor m_start{Qt::white}, m_end;
    QImage m_background;
    QTimer m_in, m_rest, m_out;
    QPoint m_dragOffset;
    QString m_customerId, m_line;
    QLabel *m_kindPicture, *lblIcon, *lbtel, *Lbcari, *lblMsg, *LbTarih, *LbSaat, *LbHat, *m_close;
    QWidget *m_separator;
    QList<QToolButton *> m_commands;
};

} // namespace calls
