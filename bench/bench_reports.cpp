// Times the printouts as the operator waits on them, through the program's
// own windows on the offscreen platform:
//   bench_reports FIRM.FDB [ISQL]
// - "Ön İzleme" of an order card: order posted and re-read, the report
//   datasets read in the card's transaction, the pages made and the preview
//   shown (goal 300 ms);
// - the day-end report of at least 5,000 lines: "Raporla" until the preview
//   shows (goal 2 s), and its statement beside isql-fb, in the form that
//   finds the orders first and in the form that starts from every line.
// Run it on a copy of the output of `generate`: the previewed order is
// marked printed.
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "common/WindowRegistry.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/Schema.h"
#include "db/Dataset.h"
#include "db/Error.h"
#include "db/Query.h"
#include "orders/TFrm_Siparis_Kart.h"
#include "orders/Windows.h"
#include "report/ReportData.h"
#include "report/Renderer.h"
#include "report/Templates.h"
#include "reports/TFrm_DataModule_Rapor.h"
#include "reports/TFrm_Rapor_Onizleme.h"
#include "reports/TFrm_Tarih.h"
#include "reports/Windows.h"
#include "app/core/ProgramHome.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

// g_db holds the firm database path from argv[1]; g_isql names the isql program, which argv[2]
// replaces when given. isqlMs reads both.
QString g_db, g_isql = QStringLiteral("isql-fb");

// "Elapsed time" isql reports for one statement.
double isqlMs(const QString &statement)
{
    // The script goes through a temporary file that isql reads with -i. The file is removed when f
    // goes out of scope, after isql has finished.
    QTemporaryFile f;
    f.open();
    // SET STATS ON makes isql print the elapsed time. OUTPUT /dev/null throws the fetched rows
    // away, so printing them stays out of the measure. The semicolon is appended here, so callers
    // pass the statement without one.
    f.write("SET STATS ON;\nSET LIST ON;\nSET HEADING OFF;\nOUTPUT /dev/null;\n" + statement.toUtf8() + ";\nOUTPUT;\n");
    // The buffered bytes must be on disk before isql opens the file by name, or it would read a
    // short script.
    f.flush();
    QProcess p;
    // The connection charset is UTF8 as SYSDBA, the script comes from -i, and the database path is
    // last.
    p.start(g_isql, {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                     QStringLiteral("-i"), f.fileName(), g_db});
    // A timeout of -1 waits however long the statement takes.
    p.waitForFinished(-1);
    static const QRegularExpression re(QStringLiteral("Elapsed time\\s*=\\s*([0-9.]+) sec"));
    // Both streams are joined because the statistics line is searched for in either one.
    const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    const auto m = re.match(out);
    // The captured seconds become milliseconds, so "Elapsed time = 0.125 sec" gives 125. Without a
    // match the result is -1, and it is printed as such.
    return m.hasMatch() ? m.captured(1).toDouble() * 1000 : -1;
}

// Stops the clock when the preview shows and closes it.
class PreviewClock : public QObject {
public:
    // main starts this timer just before each click, so shownMs covers the click until the preview
    // is shown.
    QElapsedTimer timer;
    // shownMs stays -1 until the first preview shows. pages keeps the page count of the latest
    // preview.
    double shownMs = -1;
    int pages = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The filter sees the Show events of every object in the application. Only the preview
        // window class is counted.
        if (e->type() == QEvent::Show)
            if (auto *w = qobject_cast<reports::TFrm_Rapor_Onizleme *>(o)) {
                shownMs = timer.nsecsElapsed() / 1e6;
                pages = int(w->report().pages.size());
                // accept is queued, not called inside the Show handler, so the window finishes
                // showing before it closes and the loop in main can go on.
                QTimer::singleShot(0, w, [w] { w->accept(); });
            }
        // Returning false lets every event, this Show included, reach its target unchanged.
        return false;
    }
};

// isql takes no bound parameters, so each :p1 and :p2 is replaced by a quoted ISO date. For
// example, 1 March 2024 becomes '2024-03-01'.
QString dayEndIsql(const QString &select, const QDate &from, const QDate &to)
{
    QString s = select;
    s.replace(QStringLiteral(":p1"), QStringLiteral("'%1'").arg(from.toString(Qt::ISODate)));
    s.replace(QStringLiteral(":p2"), QStringLiteral("'%1'").arg(to.toString(Qt::ISODate)));
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    // An offscreen platform is set only when no platform was chosen, so the bench needs no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_reports FIRM.FDB [ISQL]\n");
        return 2;
    }
    g_db = QString::fromLocal8Bit(argv[1]);
    if (argc > 2)
        g_isql = QString::fromLocal8Bit(argv[2]);
    common::ScriptedPrompt::installNew(true);
    common::RecordingShell::installNew();
    // The program home points at a temporary folder, so settings written during the run are
    // deleted at exit.
    QTemporaryDir home;
    app::ProgramHome::setHome(home.path());
    reports::TFrm_DataModule_Rapor::installTemplates();
    try {
        // The database is brought to the firm schema before any connection opens.
        data::prepareDatabase(g_db, data::Credentials(), data::firmSchema());
        db::ConnectionParams p;
        p.database = g_db;

        // The day-end period: back from the newest order until 5,000 lines.
        QDate from, to;
        qint64 lines = 0;
        qint64 orderId = -1;
        {
            // This connection lives only inside the braces, so it is closed before isql, a
            // separate process, opens the file.
            db::Connection c;
            c.open(p);
            db::Transaction tr(c);
            to = db::Query::scalar(c, tr, QStringLiteral("select max(tarih) from siparis")).toDate();
            from = to;
            // Days are added from the newest back until the lines reach 5,000. from is decremented
            // once past the last day counted. For example, 3,000 lines on `to` and 2,500 on the
            // day before give 5,500 lines and from = to - 2, and the step below returns from to to
            // - 1.
            for (; lines < 5000; from = from.addDays(-1))
                lines += db::Query::scalar(c, tr, QStringLiteral("select count(*) from siparis join siparis_stok on siparis_stok.siparis_id = siparis.id "
                                                                 "where siparis.tarih = :d"),
                                           {{QStringLiteral("d"), from}})
                             .toLongLong();
            from = from.addDays(1);
            // a recent order with the most lines
            orderId = db::Query::scalar(c, tr, QStringLiteral("select first 1 siparis_id from siparis_stok where siparis_id > (select max(id) - 5000 from siparis) "
                                                              "group by siparis_id order by count(*) desc, siparis_id desc"))
                          .toLongLong();
        }
        std::printf("database: %s\norder %lld; day-end %s .. %s: %lld lines\n\n", qPrintable(g_db), orderId,
                    qPrintable(from.toString(Qt::ISODate)), qPrintable(to.toString(Qt::ISODate)), lines);

        // isql first: an embedded file admits one process at a time.
        const double isqlFast = isqlMs(dayEndIsql(report::dayEndSelect(), from, to));
        const double isqlLines = isqlMs(dayEndIsql(report::dayEndSelectByLines(), from, to));

        data::TFrm_DataModule dm;
        dm.connectTo(p);
        dm.Tbl_Tanimlar->open();
        for (db::Transaction *tr : {&dm.IBTransaction, &dm.Tr_Tanim, &dm.Tr_Kayit})
            tr->ensureStarted();
        dm.Para_Ondalik();
        dm.Miktar_Ondalik();
        // The firm source is replaced by one row that holds UNVANI, so reports get a firm name
        // without reading one.
        reports::TFrm_DataModule_Rapor::setFirmSource([] {
            report::DataSet firm;
            firm.fields = QStringList{QStringLiteral("UNVANI")};
            firm.rows << QVector<QVariant>{QStringLiteral("Deneme Bayii")};
            return firm;
        });

        QWidget main;
        main.resize(1200, 800);
        main.show();
        common::Navigator nav(&dm, &main);
        common::WindowRegistry registry;
        orders::registerWindows(registry);
        reports::registerWindows(registry);
        // The registry handlers let nav.openOrderCard and the report buttons find their windows.
        nav.setHandlers(registry.handlers());
        PreviewClock clock;
        // The filter is installed on the application, so it sees events of windows made later.
        app.installEventFilter(&clock);

        // 1. "Ön İzleme" of an order card
        nav.openOrderCard(orderId);
        orders::TFrm_Siparis_Kart *card = orders::TFrm_Siparis_Kart::current();
        // A missing card throws db::Error, which the catch below prints before exiting with 1.
        if (!card)
            throw db::Error(QStringLiteral("the order card did not open"));
        QList<double> times;
        // There are 11 clicks, and the first is only printed. Once sorted, the 10 kept times give
        // times[5] as the median.
        for (int i = 0; i < 11; ++i) {
            clock.timer.start();
            card->btnOnIzleme->click();
            if (i > 0) // the first one loads fonts and the template once
                times << clock.shownMs;
            else
                std::printf("order preview, first:      %8.1f ms\n", clock.shownMs);
        }
        std::sort(times.begin(), times.end());
        std::printf("order preview, median:     %8.1f ms (max %.1f ms, %d page(s); goal 300 ms)\n", times[times.size() / 2], times.last(),
                    clock.pages);
        // its parts
        {
            QElapsedTimer t;
            t.start();
            // The same work is timed without a window. The datasets are read in the card's own
            // transaction, then template Rp1 is read and rendered.
            report::ReportData d = reports::TFrm_DataModule_Rapor::baseData(dm);
            report::readOrder(dm.IBDatabase, card->session().transaction(), orderId, d);
            const double readMs = t.nsecsElapsed() / 1e6;
            t.restart();
            const report::Template tpl = report::templateFor(reports::TFrm_DataModule_Rapor::folder(), QStringLiteral("Rp1"));
            const report::RenderedReport r = report::render(tpl, d);
            const double renderMs = t.nsecsElapsed() / 1e6;
            std::printf("  of which: datasets read %.1f ms, template read and pages made %.1f ms\n", readMs, renderMs);
        }
        card->onIptal();
        // No event loop runs here, so the widgets that closing the card scheduled for deletion are
        // deleted now, before the next measure.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // 2. the day-end report
        {
            QElapsedTimer t;
            t.start();
            // The day-end statement runs through the program's own client, and every row is
            // fetched and counted. The time covers prepare, execute and fetch.
            db::Query q(dm.IBDatabase, dm.IBTransaction);
            q.prepare(report::dayEndSelect());
            q.setParam(QStringLiteral("p1"), from);
            q.setParam(QStringLiteral("p2"), to);
            q.execute();
            int n = 0;
            while (q.next())
                ++n;
            std::printf("\nday-end statement, orders first: program %.1f ms (%d rows), isql %.1f ms\n", t.nsecsElapsed() / 1e6, n, isqlFast);
            std::printf("day-end statement, from every line:              isql %.1f ms\n", isqlLines);
        }
        times.clear();
        // Each of the 3 runs uses a new date window, which is destroyed at the end of the
        // iteration. times[1] is the median of the 3.
        for (int i = 0; i < 3; ++i) {
            reports::TFrm_Tarih w(dm, &main);
            w.cxDateEdit1->setDate(from);
            w.cxDateEdit2->setDate(to);
            clock.timer.start();
            w.btnRaporla->click();
            times << clock.shownMs;
        }
        std::sort(times.begin(), times.end());
        std::printf("day-end report of %lld lines, \"Raporla\" to preview: median %.1f ms (max %.1f ms, %d pages; goal 2000 ms)\n", lines,
                    times[1], times.last(), clock.pages);
        {
            report::ReportData d = reports::TFrm_DataModule_Rapor::baseData(dm);
            // Tbl_Rapor is as the last "Raporla" left it. It is loaded under the name Rp1, and
            // template Rp10 is rendered from it to time the page making alone.
            d.set(report::DataSet::fromDataset(*dm.Tbl_Rapor, QStringLiteral("Rp1")));
            QElapsedTimer t;
            t.start();
            const report::RenderedReport r = report::render(report::shippedTemplate(QStringLiteral("Rp10")), d);
            std::printf("  of which pages made: %.1f ms\n", t.nsecsElapsed() / 1e6);
        }
    } catch (const db::Error &e) {
        // A database error is printed with its user text, and the run exits with 1.
        std::fprintf(stderr, "%s\n", qPrintable(e.userText()));
        return 1;
    }
    return 0;
}
