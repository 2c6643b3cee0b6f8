// Times the two order tabs as the operator meets them, on a big firm:
//   bench_orderlists FIRM.FDB [isql-fb]
// opening the order page and the daily order lines page (today's rows),
// "Sorgula" for one day and for a year (to the first screen), grouping a
// year by "Durum" and then "Kaynak" (with the peak memory), and filter-row
// keystrokes over a year; each beside isql-fb's time for the statement the
// program runs, with its values written in (measured first: an embedded
// file admits one process at a time). Runs offscreen unless a display is
// chosen. Run it on a copy of the output of `generate`.
#include "common/ListGrid.h"
#include "common/Navigator.h"
#include "data/Bootstrap.h"
#include "data/DataModule.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "orders/DailyOrderPage.h"
#include "orders/OrderListPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

QString g_db, g_isql = QStringLiteral("isql-fb");

// ru_maxrss is the process's peak resident size in kilobytes on Linux, so dividing by 1024 gives
// whole megabytes, rounded down (307500 KB gives 300). Since it is a peak, a later call never
// reports less than an earlier one.
long peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// Mean "Elapsed time" isql reports for one statement run `reps` times
// (after one run that warms the cache).
double isqlMs(const QString &statement, int reps)
{
    QTemporaryFile f;
    f.open();
    // SET STATS ON makes isql print an "Elapsed time" line after each statement, which the
    // expression below collects. The statement is written reps + 1 times so the first run can warm
    // the cache.
    QByteArray script = "SET STATS ON;\nSET LIST ON;\nSET HEADING OFF;\nSET COUNT ON;\n";
    for (int r = 0; r < reps + 1; ++r)
        script += statement.toUtf8() + ";\n";
    f.write(script);
    f.flush();
    QProcess p;
    p.start(g_isql, {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                     QStringLiteral("SYSDBA"), QStringLiteral("-i"), f.fileName(), g_db});
    p.waitForFinished(-1);
    // Standard error is appended so that the first 400 characters printed on failure include
    // isql's own error text.
    const QString out = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    static const QRegularExpression re(QStringLiteral("Elapsed time\\s*=\\s*([0-9.]+) sec"));
    QList<double> times;
    for (auto it = re.globalMatch(out); it.hasNext();)
        times << it.next().captured(1).toDouble() * 1000.0;
    // Fewer than two timings means at most the warm-up ran, so -1 is returned, and report prints
    // it as the isql figure.
    if (times.size() < 2) {
        std::fprintf(stderr, "isql: %s\n", qPrintable(out.left(400)));
        return -1;
    }
    // The warm-up time is dropped and the rest averaged over the count actually found. With reps
    // 5, six times are parsed and the last five are averaged.
    times.removeFirst();
    double sum = 0;
    for (double t : times)
        sum += t;
    return sum / times.size();
}

// Three event passes let posted layout and model updates run. grab() then paints the widget into a
// pixmap, so a timed step includes rendering even offscreen.
void settle(QWidget *w)
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    w->grab();
}

// Runs reps + 1 rounds, with prepare and its settle left out of the timing. The first timed round
// is discarded as warm-up, so reps 3 gives four rounds, and the last three are summed and divided
// by 3.
double meanMs(int reps, const std::function<void()> &prepare, const std::function<void()> &action, QWidget *page)
{
    double total = 0;
    for (int i = 0; i < reps + 1; ++i) {
        prepare();
        settle(page);
        QElapsedTimer t;
        t.start();
        action();
        settle(page);
        if (i > 0)
            total += t.nsecsElapsed() / 1e6;
    }
    return total / reps;
}

void report(const char *what, double program, double isql, double target)
{
    // Padding through QString counts characters rather than UTF-8 bytes, so labels with "ı" or "Ü"
    // still line up. Only the program's mean is compared with the target.
    std::printf("%s program %8.1f ms   isql-fb %8.1f ms   target %5.0f ms %s\n", qPrintable(QString::fromUtf8(what).leftJustified(50)),
                program, isql, target, program <= target ? "ok" : "MISSED");
    // The output is flushed so each line shows while the long steps that follow are still running.
    std::fflush(stdout);
}

QString dateText(const QDate &d)
{
    // In a Qt date format, '' yields a literal apostrophe, so the result is the date already
    // quoted as an SQL literal.
    return d.toString(QStringLiteral("''yyyy-MM-dd''"));
}

// A page's statement with its values written in, for isql.
QString literal(const QStringList &lines, const orders::OrderConditions &c)
{
    // Each ":name" in the text is replaced by its value. Dates become quoted literals, strings are
    // quoted with inner apostrophes doubled, and anything else uses QVariant's text.
    QString sql = lines.join(u'\n');
    for (auto it = c.params.cbegin(); it != c.params.cend(); ++it) {
        QString v;
        if (it.value().typeId() == QMetaType::QDate)
            v = dateText(it.value().toDate());
        else if (it.value().typeId() == QMetaType::QString)
            v = u'\'' + it.value().toString().replace(u'\'', QStringLiteral("''")) + u'\'';
        else
            v = it.value().toString();
        sql.replace(u':' + it.key(), v);
    }
    return sql;
}

QString firstScreen(const QString &sql)
{
    // Limiting isql to rows 1 to 100 makes it fetch about what the page shows on its first screen,
    // not the whole result.
    return sql + QStringLiteral("\nROWS 1 TO 100");
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is chosen only when neither a platform nor an X display is set, so the pages can
    // be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_orderlists FIRM.FDB [isql-fb]\n");
        return 2;
    }
    g_db = QString::fromLocal8Bit(argv[1]);
    if (argc > 2)
        g_isql = QString::fromLocal8Bit(argv[2]);
    try {
        const QDate today = QDate::currentDate();
        const QDate yearAgo = today.addDays(-365);

        // The statements, as the pages build them, for isql first.
        orders::OrderCriteria day, year;
        day.ftarih = day.etarih = today;
        year.ftarih = yearAgo;
        year.etarih = today;
        const orders::CriteriaColumns orderCols{QStringLiteral("siparis.tarih"), QStringLiteral("siparis.saat"),
                                                QStringLiteral("siparis.durum"), QStringLiteral("siparis.kaynak"),
                                                QStringLiteral("cari.cari_adi")};
        const orders::CriteriaColumns dailyCols{QStringLiteral("siparis_stok.tarih"), QStringLiteral("siparis_stok.saat"),
                                                QStringLiteral("siparis.durum"), QStringLiteral("siparis.kaynak"),
                                                QStringLiteral("cari.cari_adi")};
        auto orderSql = [&](const orders::OrderCriteria &c) {
            const orders::OrderConditions cond = orders::orderConditions(c, orderCols);
            return literal(orders::OrderListPage::baseSelectLines() + cond.lines + QStringList{QStringLiteral("ORDER BY ID DESC")}, cond);
        };
        const orders::OrderConditions dailyCond = orders::orderConditions(day, dailyCols);
        const QString dailySql = literal(orders::DailyOrderPage::baseSelectLines() + dailyCond.lines
                                             + QStringList{QStringLiteral("ORDER BY siparis_stok.ID DESC")},
                                         dailyCond);
        // All isql timings are taken before the program connects, because the embedded file admits
        // only one process at a time.
        const double isqlDay = isqlMs(firstScreen(orderSql(day)), 5);
        const double isqlDaily = isqlMs(firstScreen(dailySql), 5);
        const double isqlYear = isqlMs(firstScreen(orderSql(year)), 5);
        // Grouping: every group's count and sums, as written by the list
        // (only the tables the totals need).
        const QString groupSql = QStringLiteral(
            "SELECT KG.DURUM, KG.KAYNAK, COUNT(*), SUM(KG.TOPLAM), SUM(KG.TAHSILAT), SUM(KG.BAKIYE) FROM ("
            "SELECT SIPARIS.DURUM AS DURUM, SIPARIS.KAYNAK AS KAYNAK, SIPARIS.TOPLAM AS TOPLAM, SIPARIS.TAHSILAT AS TAHSILAT, "
            "SIPARIS.BAKIYE AS BAKIYE FROM siparis WHERE 1=1 and siparis.tarih between %1 and %2) KG GROUP BY KG.DURUM, KG.KAYNAK")
                                     .arg(dateText(yearAgo), dateText(today));
        const double isqlGroup = isqlMs(groupSql, 3);
        // This groups the page's full joined statement, with its ORDER BY stripped, against the
        // lighter groupSql that reads siparis alone. It is timed once after the warm-up.
        const double isqlGroupJoined = isqlMs(QStringLiteral("SELECT KG.DURUM, KG.KAYNAK, COUNT(*), SUM(KG.TOPLAM) FROM (%1) KG GROUP BY 1, 2")
                                                  .arg(db::withoutOrderBy(orderSql(year))),
                                              1);
        struct Typed {
            const char *what;
            QString text;
        };
        const Typed typed[] = {
            {"filter \"yılmaz 1\" on the name, a year", QStringLiteral("yılmaz 1")},
            {"filter \"şükrü\" on the name, a year", QStringLiteral("şükrü")},
            {"filter \"xyz\" on the name, a year (none)", QStringLiteral("xyz")},
        };
        QList<double> isqlTyped;
        for (const Typed &t : typed) {
            // The typed text is folded and turned into a contains-pattern, then compared in the
            // LIKE with the folded name column. This mirrors what the filter row runs over a
            // year's list.
            QString pattern = db::containsPattern(db::foldTurkish(t.text));
            pattern.replace(u'\'', QStringLiteral("''"));
            isqlTyped << isqlMs(QStringLiteral("SELECT * FROM (%1) KQ WHERE %2 LIKE '%3' ESCAPE '\\' ORDER BY KQ.ID DESC ROWS 1 TO 100")
                                    .arg(db::withoutOrderBy(orderSql(year)), db::foldSqlExpression(QStringLiteral("KQ.CARI_ADI")), pattern),
                                1);
        }

        data::TFrm_DataModule dm;
        dm.connectTo(data::paramsFor(g_db, data::Credentials()));
        dm.activate();
        // Disconnecting waits for the fold started by activate(). The second connect and activate
        // then leave the timings below free of that fold.
        dm.disconnect(); // waits for the start's fold
        dm.connectTo(data::paramsFor(g_db, data::Credentials()));
        dm.activate();
        const qint64 orderCount = db::Query::scalar(dm.IBDatabase, dm.IBTransaction, QStringLiteral("select count(*) from siparis")).toLongLong();
        std::printf("database: %s, %lld orders; today %s, a year from %s\n\n", qPrintable(g_db), orderCount,
                    qPrintable(today.toString(Qt::ISODate)), qPrintable(yearAgo.toString(Qt::ISODate)));

        QWidget host;
        common::Navigator nav(&dm, &host);
        QElapsedTimer t;
        // The timer spans construction, show and settle, so opening includes the page's first
        // query for today and its first paint.
        t.start();
        auto page = std::make_unique<orders::OrderListPage>(dm, &nav);
        page->resize(1600, 900);
        page->show();
        settle(page.get());
        report("open the order page (today)", t.nsecsElapsed() / 1e6, isqlDay, 200);
        t.restart();
        auto daily = std::make_unique<orders::DailyOrderPage>(dm, &nav);
        daily->resize(1600, 900);
        daily->show();
        settle(daily.get());
        report("open the daily order lines page (today)", t.nsecsElapsed() / 1e6, isqlDaily, 200);
        daily->hide();

        // This is a reference into the page's own criteria. setRange writes both dates and calls
        // notify(), and onSorgula then queries with that range.
        orders::OrderCriteria &c = page->criteria();
        auto setRange = [&](const QDate &from, const QDate &to) {
            c.ftarih = from;
            c.etarih = to;
            c.notify();
        };
        setRange(today, today);
        report("\"Sorgula\" for one day", meanMs(5, [] {}, [&] { page->onSorgula(); }, page.get()), isqlDay, 100);
        setRange(yearAgo, today);
        report("\"Sorgula\" for a year, first screen", meanMs(5, [] {}, [&] { page->onSorgula(); }, page.get()), isqlYear, 300);

        // prepare clears the grouping untimed, so each of the three timed steps groups the flat
        // year by DURUM from scratch.
        const double byStatus = meanMs(3, [&] { page->onGroupEntry(QString()); },
                                       [&] { page->onGroupEntry(QStringLiteral("DURUM")); }, page.get());
        // prepare regroups by DURUM outside the timer, so only the second level, KAYNAK, is timed.
        const double thenSource = meanMs(3,
                                         [&] {
                                             page->onGroupEntry(QString());
                                             page->onGroupEntry(QStringLiteral("DURUM"));
                                         },
                                         [&] { page->onGroupEntry(QStringLiteral("KAYNAK")); }, page.get());
        report("a year grouped by \"Durum\"", byStatus, isqlGroup, 1000);
        report("  then by \"Kaynak\" inside it", thenSource, isqlGroup, 1000);
        // Each step is compared with one run of groupSql, so the two steps together are set
        // against twice that time.
        report("  both steps", byStatus + thenSource, 2 * isqlGroup, 1000);
        // Only isql's figure exists here, so it is passed as both the program and isql value. The
        // line therefore reads "ok" exactly when that statement stays under the target.
        report("  (the same totals over the joined list)", isqlGroupJoined, isqlGroupJoined, 1000);
        common::GridModel *m = page->grid()->model();
        // With grouping on, the model's top-level row count is the number of groups, while
        // Tbl_Siparis_Liste's row count shows how many order rows are actually held.
        std::printf("  %d groups, %d rows held, peak resident memory %ld MB (target 300 MB)\n", m->rowCount(),
                    dm.Tbl_Siparis_Liste->rowCount(), peakRssMb());
        // Opening the first inner group reads its rows.
        const QModelIndex inner = m->index(0, 0, m->index(0, 0));
        t.restart();
        // The index points to the first child of the first top-level group, that is, the first
        // KAYNAK group inside the first DURUM group.
        page->grid()->setExpanded(inner, true);
        settle(page.get());
        std::printf("  opening \"%s\": %.1f ms, %d rows held, peak %ld MB\n", qPrintable(m->groupCaption(m->index(0, 0, m->index(0, 0)))),
                    t.nsecsElapsed() / 1e6, dm.Tbl_Siparis_Liste->rowCount(), peakRssMb());
        // Grouping is cleared so the filter timings below run over the flat year.
        page->onGroupEntry(QString());

        common::ListGrid *grid = page->grid();
        // Each filter is timed after an untimed clear of the CARI_ADI filter, so every run filters
        // the full year afresh.
        for (int i = 0; i < int(std::size(typed)); ++i) {
            report(typed[i].what,
                   meanMs(3, [&] { grid->setFilterText(QStringLiteral("CARI_ADI"), QString()); },
                          [&] { grid->setFilterText(QStringLiteral("CARI_ADI"), typed[i].text); }, page.get()),
                   isqlTyped[i], 300);
        }
        // The filter is cleared before the final peak is printed.
        grid->setFilterText(QStringLiteral("CARI_ADI"), QString());
        std::printf("peak resident memory: %ld MB\n", peakRssMb());
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
