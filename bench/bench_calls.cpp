// Times an incoming call as the operator meets it, on the offscreen platform
// (or the display given), through the program's own control, lookup and
// notification:
//   bench_calls FIRM.FDB
// - the caller lookup alone (a known number in TELEFON_1 or TELEFON_2, and
//   an unknown one), goal under 2 ms;
// - an Ethernet unit's datagram, sent on the loopback address, until its
//   notification has painted, 1,000 calls one after another, goal p99 50 ms;
// - 20 calls within one second (one every 45 ms): 20 notifications, none
//   lost.
// Nothing is written to the database.
#include "calls/CallNotifier.h"
#include "calls/CallerIdControl.h"
#include "calls/CallerLookup.h"
#include "calls/TMsgForm.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "db/Error.h"
#include "db/Query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>

namespace {

struct Figures {
    double mean = 0, p50 = 0, p99 = 0, worst = 0;
};

Figures measure(QList<double> ms)
{
    Figures f;
    if (ms.isEmpty())
        return f;
    std::sort(ms.begin(), ms.end());
    for (double m : ms)
        f.mean += m;
    f.mean /= ms.size();
    f.p50 = ms[ms.size() / 2];
    f.p99 = ms[std::min<qsizetype>(ms.size() - 1, (ms.size() * 99) / 100)];
    f.worst = ms.last();
    return f;
}

void report(const char *what, const Figures &f, double goal, bool byP99)
{
    const double judged = byP99 ? f.p99 : f.mean;
    std::printf("%-44s mean %7.3f  p50 %7.3f  p99 %7.3f  worst %7.3f ms   goal %s %.0f ms  %s\n", what, f.mean, f.p50, f.p99,
                f.worst, byP99 ? "p99" : "mean", goal, judged <= goal ? "ok" : "MISSED");
}

// The first paint of every notification, stamped.
class PaintWatch : public QObject {
public:
    QElapsedTimer clock;
    QHash<QObject *, double> painted; // window -> ms on the clock
protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && qobject_cast<calls::TMsgForm *>(o) && !painted.contains(o))
            painted.insert(o, clock.nsecsElapsed() / 1e6);
        return false;
    }
};

QByteArray datagram(int line, const QString &number)
{
    return "^^<U>000001<S>654321$0" + QByteArray::number(line) + " I S 0000 G A1 12/13 09:15 AM " + number.toLatin1()
        + "    BENCH";
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The offscreen platform's notice for every raise() of the main window.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &m) {
        if (type != QtWarningMsg || !m.contains(QLatin1String("does not support")))
            std::fprintf(stderr, "%s\n", qPrintable(m));
    });
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_calls FIRM.FDB\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    common::ScriptedPrompt::installNew();
    try {
        const data::UpgradeResult up = data::prepareDatabase(file, data::Credentials(), data::firmSchema());
        if (up.from != up.to)
            std::printf("schema upgraded from version %d to %d\n", up.from, up.to);
        db::ConnectionParams p;
        p.database = file;
        data::TFrm_DataModule dm;
        dm.connectTo(p);
        dm.IBTransaction.ensureStarted();
        const qint64 customers =
            db::Query::scalar(dm.IBDatabase, dm.IBTransaction, QStringLiteral("select max(id) from cari")).toLongLong();
        std::printf("database: %s, customers up to id %lld\n\n", qPrintable(file), customers);
        // The numbers generate gives: "05" and the id in TELEFON_1, "0212"
        // and the id in TELEFON_2 of every fifth customer.
        auto known = [&](int i) {
            const qint64 id = (qint64(i) * 7907) % customers + 1;
            return i % 4 == 0 && id % 5 == 0 ? QStringLiteral("0212%1").arg(id, 7, 10, QChar(u'0'))
                                             : QStringLiteral("05%1").arg(id, 9, 10, QChar(u'0'));
        };
        auto unknown = [](int i) { return QStringLiteral("0999%1").arg(i, 7, 10, QChar(u'0')); };

        // 1. the lookup alone
        {
            QList<double> hit, miss;
            int found = 0;
            for (int i = 0; i < 20; ++i) // warm the statement cache and pages
                calls::lookUpCaller(dm, known(i));
            for (int i = 0; i < 2000; ++i) {
                QElapsedTimer t;
                t.start();
                const calls::Caller c = calls::lookUpCaller(dm, known(i + 100));
                hit.append(t.nsecsElapsed() / 1e6);
                found += c.known();
                t.start();
                calls::lookUpCaller(dm, unknown(i));
                miss.append(t.nsecsElapsed() / 1e6);
            }
            report("lookup, known number (2,000)", measure(hit), 2, false);
            // The same numbers again: their pages are in the cache now.
            QList<double> again;
            for (int i = 0; i < 2000; ++i) {
                QElapsedTimer t;
                t.start();
                calls::lookUpCaller(dm, known(i + 100));
                again.append(t.nsecsElapsed() / 1e6);
            }
            report("lookup, the same numbers again", measure(again), 2, false);
            report("lookup, unknown number (2,000)", measure(miss), 2, false);
            std::printf("  known numbers found: %d of 2000\n\n", found);
        }

        // The control with the Ethernet back end alone, on a free port.
        QTemporaryDir dir;
        quint16 port = 0;
        {
            QUdpSocket probe;
            probe.bind(QHostAddress::LocalHost, 0);
            port = probe.localPort();
        }
        const QString ini = dir.filePath(QStringLiteral("CallerId.ini"));
        {
            QFile f(ini);
            f.open(QIODevice::WriteOnly);
            f.write(QStringLiteral("[Simulator]\nEtkin=false\n[Ethernet]\nEtkin=true\nPort=%1\nAdresler=127.0.0.1\n").arg(port).toUtf8());
        }
        QWidget main;
        main.resize(1200, 800);
        main.show();
        common::Navigator nav(&dm, &main);
        calls::CallNotifier notifier(dm, nav);
        calls::CallerIdControl control(ini);
        QObject::connect(&control, &calls::CallerIdControl::OnCallerID, &notifier,
                         [&](const QString &a, const QString &b, const QString &c, const QString &d, const QString &e) {
                             notifier.CallerIDEvent(a, b, c, d, e);
                         });
        control.Start();
        PaintWatch watch;
        watch.clock.start();
        app.installEventFilter(&watch);
        QUdpSocket sender;

        // 2. datagram to painted notification, one call at a time
        {
            QList<double> ms;
            int lost = 0;
            for (int i = 0; i < 1000 + 20; ++i) {
                const QString number = i % 10 == 9 ? unknown(i) : known(i + 5000);
                const double t0 = watch.clock.nsecsElapsed() / 1e6;
                sender.writeDatagram(datagram(i % 4 + 1, number), QHostAddress::LocalHost, port);
                QElapsedTimer wait;
                wait.start();
                while (watch.painted.isEmpty() && wait.elapsed() < 2000)
                    app.processEvents(QEventLoop::AllEvents, 5);
                if (watch.painted.isEmpty()) {
                    ++lost;
                } else if (i >= 20) { // the first ones warm up
                    ms.append(watch.painted.cbegin().value() - t0);
                }
                calls::TMsgForm::closeAll();
                watch.painted.clear();
            }
            report("datagram to notification painted (1,000)", measure(ms), 50, true);
            std::printf("  calls without a notification: %d\n\n", lost);
        }

        // 3. twenty calls within one second
        {
            QList<double> sent(20);
            int next = 0;
            QTimer every;
            every.setInterval(45);
            QObject::connect(&every, &QTimer::timeout, [&] {
                sent[next] = watch.clock.nsecsElapsed() / 1e6;
                sender.writeDatagram(datagram(next % 4 + 1, known(90000 + next)), QHostAddress::LocalHost, port);
                if (++next == 20)
                    every.stop();
            });
            const double start = watch.clock.nsecsElapsed() / 1e6;
            every.start();
            QElapsedTimer wait;
            wait.start();
            while ((next < 20 || watch.painted.size() < 20) && wait.elapsed() < 5000)
                app.processEvents(QEventLoop::AllEvents, 5);
            const QList<calls::TMsgForm *> open = calls::TMsgForm::openWindows();
            QSet<QString> phones;
            for (calls::TMsgForm *w : open)
                phones.insert(w->phone());
            QList<double> painted = watch.painted.values();
            std::sort(painted.begin(), painted.end());
            std::printf("20 calls sent over %.0f ms: %lld notifications open, %lld distinct numbers, %lld painted, "
                        "last painted %.1f ms after the last datagram  %s\n",
                        sent[19] - sent[0], qlonglong(open.size()), qlonglong(phones.size()), qlonglong(painted.size()),
                        painted.isEmpty() ? -1.0 : painted.last() - sent[19],
                        open.size() == 20 && phones.size() == 20 ? "ok (none lost)" : "LOST");
            Q_UNUSED(start);
            calls::TMsgForm::closeAll();
        }
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
