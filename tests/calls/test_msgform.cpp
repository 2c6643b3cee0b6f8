// The call notification's look and movement: where it starts, where it
// rests and how it leaves, for each edge of the work area.
#include "calls/TMsgForm.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using calls::TMsgForm;

namespace {

// Every place the window moved to, in order.
struct MoveLog : QObject {
    // Positions in the order the move events arrived; the test clears the list to measure only the
    // leaving.
    QList<QPoint> moves;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Move)
            moves.append(static_cast<QMoveEvent *>(e)->pos());
        // Returning false lets the window still handle every move event; the filter only records
        // them.
        return false;
    }
};

// Finds a button by its exact caption and returns nullptr when none matches; the tests use the
// result without checking it.
QToolButton *commandButton(TMsgForm *w, const QString &caption)
{
    for (QToolButton *b : w->findChildren<QToolButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

TMsgForm *show(int position, const QString &message = QStringLiteral("Çarşı Sk. 1"), int kind = 1)
{
    // Both values are static and shared by every window, so each call sets them again before
    // ShowCallMessage. The huge display time keeps the window resting until a test closes it.
    TMsgForm::MsgPosition = position;
    TMsgForm::MsgDisplaySeconds = 5000000;
    return TMsgForm::ShowCallMessage(message, QStringLiteral("1"), QStringLiteral("AHMET"), kind, QStringLiteral("000001"),
                                     QStringLiteral("7"), QStringLiteral("05321234567"));
}

} // namespace

class TestMsgForm : public QObject {
    Q_OBJECT
private slots:
    // Closes every notification still open, so the next test starts with an empty openWindows
    // list.
    void cleanup() { TMsgForm::closeAll(); }

    void slidesInAndOut_data()
    {
        QTest::addColumn<int>("position");
        const QRect a = TMsgForm::workArea();
        // r and b are one past the right and bottom edges of the work area. The window is 378×202,
        // so in row "0 left" the start x is a.x()-377: one pixel column is inside the area, and
        // the window rests at a.x().
        const int r = a.x() + a.width(), b = a.y() + a.height();
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("rest");
        QTest::newRow("0 left") << 0 << QPoint(a.x() - 378 + 1, (b - 202) / 2) << QPoint(a.x(), (b - 202) / 2);
        QTest::newRow("1 right") << 1 << QPoint(r - 1, (b - 202) / 2) << QPoint(r - 378, (b - 202) / 2);
        QTest::newRow("2 top") << 2 << QPoint(r - 378, a.y() - 202 + 1) << QPoint(r - 378, a.y());
        QTest::newRow("3 bottom right") << 3 << QPoint(r - 378, b - 1) << QPoint(r - 378, b - 202);
        // Any position other than 0, 1 and 2 is shown in the bottom right, the same as 3.
        QTest::newRow("7 is bottom right") << 7 << QPoint(r - 378, b - 1) << QPoint(r - 378, b - 202);
    }
    void slidesInAndOut()
    {
        QFETCH(int, position);
        QFETCH(QPoint, start);
        QFETCH(QPoint, rest);
        QPointer<TMsgForm> w = show(position);
        MoveLog log;
        // The filter is installed after show, so the first placement is not logged and the steps
        // are measured from start.
        w->installEventFilter(&log);
        QCOMPARE(w->pos(), start);
        QCOMPARE(w->size(), QSize(378, 202));
        QVERIFY(w->slidingIn());
        QTRY_VERIFY_WITH_TIMEOUT(!w->slidingIn(), 5000);
        QCOMPARE(w->pos(), rest);
        // Accelerating: the steps grow (1, 1, 1, 2, ...) and the last one
        // lands on the resting place.
        QList<int> steps;
        QPoint prev = start;
        for (const QPoint &p : std::as_const(log.moves)) {
            // Each move is along one axis, so the Manhattan length is the step in pixels.
            steps.append((p - prev).manhattanLength());
            prev = p;
        }
        QVERIFY(steps.size() > 3);
        QCOMPARE(steps.mid(0, 4), (QList<int>{1, 1, 1, 2}));
        // The last step is left out of the check because it may be shorter, stopping exactly on
        // the resting place.
        for (int i = 1; i < steps.size() - 1; ++i)
            QVERIFY(steps[i] >= steps[i - 1]);

        log.moves.clear();
        commandButton(w, QStringLiteral("KAPAT"))->click();
        // Closing deletes the window, and it leaves the list of open windows.
        QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 5000);
        QVERIFY(TMsgForm::openWindows().isEmpty());
        // Out the way it came, starting fast and slowing down.
        const QPoint last = log.moves.last();
        // For position 3 the rest is at b-202 and the start at b-1, 201 pixels apart; the last
        // logged move lies at least 200 from the rest and within 20 of the start.
        QVERIFY((last - rest).manhattanLength() >= 200);
        QVERIFY((last - start).manhattanLength() <= 20);
    }

    void closeWhileSlidingInReversesAtOnce()
    {
        QPointer<TMsgForm> w = show(3);
        // This waits until the window has risen more than 5 pixels above the bottom, so it is
        // caught halfway in.
        QTRY_VERIFY(w->pos().y() < TMsgForm::workArea().bottom() - 5);
        QVERIFY(w->slidingIn());
        const int y = w->pos().y();
        commandButton(w, QStringLiteral("KAPAT"))->click();
        QVERIFY(!w->slidingIn());
        QVERIFY(w->slidingOut());
        // Moving down again proves the direction reversed at once; the window may already be
        // deleted, which also passes.
        QTRY_VERIFY(w.isNull() || w->pos().y() > y);
        QTRY_VERIFY(w.isNull());
    }

    void kindsAndLongAddress()
    {
        TMsgForm *known = show(3, QStringLiteral("Kısa"), 5);
        // Kinds 0 and 2 both read as unknown calls, and 5 as a known one.
        QCOMPARE(known->kindText(), QStringLiteral("(Kayıtlı Arama)"));
        QCOMPARE(show(3, QString(), 0)->kindText(), QStringLiteral("(Bilinmeyen Arama)"));
        QCOMPARE(show(3, QString(), 2)->kindText(), QStringLiteral("(Bilinmeyen Arama)"));

        // A long address grows the window; it still rests on the bottom edge.
        TMsgForm *tall = show(3, QString(QStringLiteral("Uzun Sokak No 12 Daire 4 ")).repeated(12));
        QVERIFY(tall->height() > 202);
        QTRY_VERIFY_WITH_TIMEOUT(!tall->slidingIn(), 5000);
        const QRect a = TMsgForm::workArea();
        // However tall it grows, the window's bottom still meets the bottom of the work area.
        QCOMPARE(tall->y() + tall->height(), a.y() + a.height());
        // The huge display time is clamped; the window rests until closed.
        QCOMPARE(tall->restInterval(), std::numeric_limits<int>::max());
    }

    void eachWindowKeepsItsOwnCall()
    {
        TMsgForm::MsgPosition = 3;
        // The first call has no address and no name, and its customer id is "-1".
        TMsgForm *first = TMsgForm::ShowCallMessage(QString(), QStringLiteral("1"), QString(), 0, QString(), QStringLiteral("-1"),
                                                    QStringLiteral("111"));
        TMsgForm *second = TMsgForm::ShowCallMessage(QStringLiteral("Adres"), QStringLiteral("2"), QStringLiteral("B"), 1,
                                                     QStringLiteral("000002"), QStringLiteral("42"), QStringLiteral("222"));
        // Windows are listed in the order they were shown.
        QCOMPARE(TMsgForm::openWindows(), (QList<TMsgForm *>{first, second}));
        QCOMPARE(first->line(), QStringLiteral("1"));
        QCOMPARE(first->phone(), QStringLiteral("111"));
        QCOMPARE(first->customerId(), QStringLiteral("-1"));
        QCOMPARE(second->customerId(), QStringLiteral("42"));
        const QList<QLabel *> labels = second->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == QStringLiteral("HAT: 2"); }));
        // The notification appears without taking focus and stays above other windows.
        QVERIFY(first->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(first->windowFlags() & Qt::WindowStaysOnTopHint);
        int orders = 0;
        connect(first, &TMsgForm::newOrderClicked, this, [&] { ++orders; });
        // The caption contains a line break; one click sends newOrderClicked exactly once.
        commandButton(first, QStringLiteral("Sipariş\nEkle"))->click();
        QCOMPARE(orders, 1);
        // A command leaves the window where it is.
        QVERIFY(!first->slidingOut());
    }
};

QTEST_MAIN(TestMsgForm)
#include "test_msgform.moc"
