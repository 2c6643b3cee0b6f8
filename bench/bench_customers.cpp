// Times the customer page as an operator meets it, on a big firm:
//   bench_customers FIRM.FDB [ISQL]
// a group's first screen, every customer ("Tümünü Göster"), every customer
// sorted by balance, each "Sipariş Vermeyenler" filter over every customer,
// the next screen of the sorted list, and filter-row keystrokes; each from
// the command to the painted first screen, the mean of a few runs, beside
// isql-fb's time for the statement the list runs (measured first: an
// embedded file admits one process at a time). Run it on a copy of the
// output of `generate` (it writes nothing, but the summaries are folded at
// the start as the program does).
#include "common/ListGrid.h"
#include "BenchUtil.h"
#include "common/Navigator.h"
#include "customers/CustomerListPage.h"
#include "customers/CustomerQuery.h"
#include "data/Bootstrap.h"
#include "data/DataModule.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/SqlText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cstdio>
#include <functional>

namespace {

using bench::settle;

using customers::CustomerListFilter;

// Both are read by isqlMs; the database comes from the first argument, and the second argument,
// when given, replaces the isql-fb command.
QString g_db, g_isql = QStringLiteral("isql-fb");

// Mean "Elapsed time" isql reports for one statement run `reps` times.
double isqlMs(const QString &statement, int reps)
{
    // The statement is written reps + 1 times under SET STATS ON, so isql prints one "Elapsed
    // time" line per run; the first is dropped below. For example, reps 5 gives six runs and six
    // matches, and the mean is taken over the last five.
    QTemporaryFile f;
    f.open();
    QByteArray script = "SET STATS ON;\nSET LIST ON;\nSET HEADING OFF;\n";
    for (int r = 0; r < reps + 1; ++r)
        script += statement.toUtf8() + ";\n";
    f.write(script);
    f.flush();
    QProcess p;
    // The command blocks with no timeout, and only standard output is read, so a failed statement
    // simply yields fewer matches.
    p.start(g_isql, {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                     QStringLiteral("SYSDBA"), QStringLiteral("-i"), f.fileName(), g_db});
    p.waitForFinished(-1);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(QStringLiteral("Elapsed time\\s*=\\s*([0-9.]+) sec"));
    // Each match is converted from seconds to milliseconds.
    QList<double> times;
    for (auto it = re.globalMatch(out); it.hasNext();)
        times << it.next().captured(1).toDouble() * 1000.0;
    // With fewer than two times there is nothing to average after the warm-up run, so -1 is
    // returned and report prints it as it is.
    if (times.size() < 2)
        return -1;
    times.removeFirst(); // the first run warms the cache
    double sum = 0;
    for (double t : times)
        sum += t;
    return sum / times.size();
}

// Runs reps + 1 times. prepare and a settle happen before the clock starts, so only action and the
// layout and paint that follow it are counted. The first run is discarded, so reps 3 means four
// runs and three timed.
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
        if (i > 0) // the first run warms the cache
            total += t.nsecsElapsed() / 1e6;
    }
    return total / reps;
}

void report(const char *what, double program, double isql, double target)
{
    // The label is padded to 46 columns so the figures line up; the verdict compares only the
    // program's time with the target.
    std::printf("%s program %8.1f ms   isql-fb %8.1f ms   target %5.0f ms %s\n", qPrintable(QString::fromUtf8(what).leftJustified(46)),
                program, isql, target, program <= target ? "ok" : "MISSED");
}

QString listSql(bool byGroup, CustomerListFilter filter)
{
    // The lines of the list statement are joined with no separator.
    return customers::customerListLines(byGroup, filter).join(QString());
}

// The statement a filtered page of the list runs.
QString wrapped(const QString &select, const QString &condition, const QString &order, int rows)
{
    // The inner ORDER BY is removed because the outer query orders the rows itself, and ROWS 1 TO
    // rows keeps only the first page.
    QString sql = QStringLiteral("SELECT * FROM (%1) KQ").arg(db::withoutOrderBy(select));
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    return sql + QStringLiteral(" ORDER BY %1 ROWS 1 TO %2").arg(order).arg(rows);
}

// The statement a sorted page runs: the keys in order, then their rows.
QString sortedKeysFirst(const QString &select, const QString &order, int rows)
{
    const QString inner = db::withoutOrderBy(select);
    return QStringLiteral("SELECT KQ.* FROM (SELECT KQ.ID AS KRY_K FROM (%1) KQ ORDER BY %2 ROWS 1 TO %3) KK "
                          "LEFT JOIN (%1) KQ ON KQ.ID = KK.KRY_K ORDER BY %2")
        .arg(inner, order)
        .arg(rows);
}

QString like(const QString &column, const QString &text)
{
    // The text is folded and turned into a contains pattern, and single quotes are doubled so it
    // can sit inside a SQL literal. The column goes through the same fold expression, so both
    // sides of LIKE are compared folded.
    QString pattern = db::containsPattern(db::foldTurkish(text));
    pattern.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("%1 LIKE '%2' ESCAPE '\\'").arg(db::foldSqlExpression(QStringLiteral("KQ.") + column), pattern);
}

} // namespace

int main(int argc, char **argv)
{
    // A chosen platform or an X display is honoured; otherwise the program runs offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Line buffering lets each report appear as soon as it is printed, even when output is piped.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_customers FIRM.FDB [ISQL]\n");
        return 2;
    }
    g_db = QString::fromLocal8Bit(argv[1]);
    if (argc > 2)
        g_isql = QString::fromLocal8Bit(argv[2]);
    try {
        // This is the screen size used in every isql statement and printed as the first screen.
        const int page = 100;
        // --- the statements alone, before the program attaches
        QString group = listSql(true, CustomerListFilter::All);
        // isql runs plain text, so the group parameter is written in as the literal group 1.
        group.replace(QStringLiteral(":PR_ID"), QStringLiteral("1"));
        const QString all = listSql(false, CustomerListFilter::All);
        const double isqlGroup = isqlMs(group + QStringLiteral(" ROWS 1 TO %1").arg(page), 5);
        const double isqlAll = isqlMs(all + QStringLiteral(" ROWS 1 TO %1").arg(page), 5);
        const double isqlSorted = isqlMs(sortedKeysFirst(all, QStringLiteral("KQ.BAKIYE DESC, KQ.ID"), page), 3);
        // Before: whole rows sorted.
        const double isqlSortedRows = isqlMs(wrapped(all, {}, QStringLiteral("KQ.BAKIYE DESC, KQ.ID"), page), 1);
        const CustomerListFilter filters[] = {CustomerListFilter::Dormant30, CustomerListFilter::Dormant60,
                                              CustomerListFilter::Dormant90, CustomerListFilter::NeverOrdered};
        const char *filterNames[] = {"\"Son 30 gündür\", every customer", "\"Son 60 gündür\", every customer",
                                     "\"Son 90 gündür\", every customer", "\"Hiç Vermeyenler\", every customer"};
        // The entries match filters and filterNames by index.
        double isqlFilter[4];
        for (int i = 0; i < 4; ++i)
            isqlFilter[i] = isqlMs(listSql(false, filters[i]) + QStringLiteral(" ROWS 1 TO %1").arg(page), 3);
        // byGroup chooses which statement isql runs, and later whether the tree must be shown
        // before the typed filter is timed.
        struct Typed {
            const char *what;
            QString column, text;
            bool byGroup;
        };
        const Typed typed[] = {
            {"filter \"şahin\" on the name, a group", QStringLiteral("CARI_ADI"), QStringLiteral("şahin"), true},
            {"filter \"ayşe yılmaz 1\" on the name, all", QStringLiteral("CARI_ADI"), QStringLiteral("ayşe yılmaz 1"), false},
            {"filter \"99999\" on the name, all (few)", QStringLiteral("CARI_ADI"), QStringLiteral("99999"), false},
            {"filter \"xyz\" on the name, all (none)", QStringLiteral("CARI_ADI"), QStringLiteral("xyz"), false},
            {"filter \"0500001\" on the phone, all", QStringLiteral("TELEFON_1"), QStringLiteral("0500001"), false},
        };
        QList<double> isqlTyped;
        for (const Typed &t : typed)
            isqlTyped << isqlMs(wrapped(t.byGroup ? group : all, like(t.column, t.text), QStringLiteral("KQ.ID"), page), 3);

        data::TFrm_DataModule dm;
        dm.connectTo(data::paramsFor(g_db, data::Credentials()));
        dm.activate();
        dm.disconnect(); // waits for the start's fold
        dm.connectTo(data::paramsFor(g_db, data::Credentials()));
        dm.activate();
        const qint64 customers = db::Query::scalar(dm.IBDatabase, dm.IBTransaction, QStringLiteral("select count(*) from cari")).toLongLong();
        const qint64 orders = db::Query::scalar(dm.IBDatabase, dm.IBTransaction, QStringLiteral("select count(*) from siparis")).toLongLong();
        std::printf("database: %s, %lld customers, %lld orders; first screen = %d rows\n\n", qPrintable(g_db), customers, orders, page);

        QWidget host;
        common::Navigator nav(&dm, &host);
        customers::CustomerListPage p(dm, nav);
        p.resize(1600, 900);
        common::ListGrid *grid = p.grid();
        db::Dataset *ds = dm.Tbl_Cari_Liste;
        // Opening is timed once, outside meanMs, so it includes the first show with no warm-up
        // run.
        QElapsedTimer t;
        t.start();
        p.show();
        settle(&p);
        report("open the page (group of 50,000, first time)", t.nsecsElapsed() / 1e6, isqlGroup, 200);

        const auto nothing = [] {};
        report("a group's first screen", meanMs(5, nothing, [&] { p.onSorgula(); }, &p), isqlGroup, 200);
        // From here the tree is toggled so that each timed run below switches from the group view
        // to every customer. prepare toggles back before the clock starts.
        p.toggleTree();
        report("\"Tümünü Göster\": every customer", meanMs(5, [&] { p.toggleTree(); }, [&] { p.toggleTree(); }, &p), isqlAll, 200);
        // The sort and filter measurements that follow need the list of every customer, so the
        // tree is closed if it is still shown.
        if (p.isTreeShown())
            p.toggleTree();

        // Clearing the sort before each run makes every timed sortBy sort the whole list again.
        report("every customer sorted by \"Bakiye\"",
               meanMs(3, [&] { ds->clearSort(); },
                      [&] { grid->sortBy(QStringLiteral("BAKIYE"), Qt::DescendingOrder); }, &p),
               isqlSorted, 1000);
        // The old whole-row statement's time is passed as the program figure, so its line judges
        // that statement alone against the target.
        report("  (before: whole rows sorted, statement alone)", isqlSortedRows, isqlSortedRows, 1000);
        // Each run sorts first, then moves to the row just past those loaded, so the grid must
        // fetch the next screen. There is no isql figure, so -1 is printed.
        report("  its next screen", meanMs(3, [&] { grid->sortBy(QStringLiteral("BAKIYE"), Qt::DescendingOrder); },
                                          [&] { grid->goToRow(ds->rowCount()); }, &p),
               -1, 1000);
        ds->clearSort();

        for (int i = 0; i < 4; ++i) {
            const CustomerListFilter f = filters[i];
            // Each filter is timed starting from the unfiltered list, which prepare reloads.
            report(filterNames[i],
                   meanMs(3, [&] { p.ReloadCustomerList(CustomerListFilter::All); }, [&] { p.ReloadCustomerList(f); }, &p),
                   isqlFilter[i], 1000);
        }
        p.ReloadCustomerList(CustomerListFilter::All);

        for (int i = 0; i < int(std::size(typed)); ++i) {
            const Typed &ty = typed[i];
            // The view is switched to match the statement that isql timed for this entry.
            if (ty.byGroup != p.isTreeShown())
                p.toggleTree();
            report(ty.what,
                   meanMs(3, [&] { grid->setFilterText(ty.column, QString()); },
                          [&] { grid->setFilterText(ty.column, ty.text); }, &p),
                   isqlTyped[i], 200);
            // The filter is cleared so the next entry starts from an unfiltered list.
            grid->setFilterText(ty.column, QString());
        }
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
