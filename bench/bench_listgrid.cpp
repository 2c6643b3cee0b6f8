// Times the order list grid as an operator meets it, on a big firm:
//   bench_listgrid FIRM.FDB
// opening the list, jumping to row 10,000, a filter typed in the filter row,
// grouping a 10,000-row result by two columns, and the next page deep in the
// list; each beside the time of the statement alone (prepare, execute, fetch
// through the same client). For the next page the statement alone is the
// ROWS window at that offset, which is how pages were read before they were
// read by key: its time is the "before".
// Runs offscreen unless a display is chosen. Run it on the output of
// `generate`.
#include "common/ListGrid.h"
#include "BenchUtil.h"
#include "data/Bootstrap.h"
#include "data/DataModule.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "db/Transaction.h"
#include "orders/OrderListPage.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>
#include <sys/resource.h>

namespace {

using bench::ms;
using bench::settle;

long peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// The statement alone: rows read and the time taken.
std::pair<int, double> statementMs(data::TFrm_DataModule &dm, const QString &sql, const QHash<QString, QVariant> &params = {})
{
    QElapsedTimer t;
    t.start();
    db::Query q(dm.IBDatabase, dm.Tr_Siparis);
    q.prepare(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.execute();
    int n = 0;
    while (q.next())
        ++n;
    q.close();
    return {n, ms(t)};
}

QString baseSql(const QString &extraCondition = {})
{
    QStringList lines = orders::OrderListPage::baseSelectLines() << QStringLiteral("      ORDER BY ID DESC ");
    if (!extraCondition.isEmpty())
        lines.insert(lines.size() - 1, extraCondition);
    return lines.join(u'\n');
}

void line(const char *what, double program, double statement, const QString &note = {})
{
    // Padded as text: the captions hold Turkish letters.
    std::printf("%s %9.1f ms   statement alone %9.1f ms   %s\n", qPrintable(QString::fromUtf8(what).leftJustified(44)), program, statement,
                qPrintable(note));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_listgrid FIRM.FDB\n");
        return 2;
    }
    data::TFrm_DataModule dm;
    try {
        dm.connectTo(data::paramsFor(QString::fromLocal8Bit(argv[1]), data::Credentials()));
        dm.activate();
        const qint64 orders = db::Query::scalar(dm.IBDatabase, dm.Tr_Siparis, QStringLiteral("select count(*) from siparis")).toLongLong();
        std::printf("orders in the firm: %lld\n", orders);

        orders::OrderListPage page(dm);
        common::ListGrid *grid = page.grid();
        db::Dataset *ds = dm.Tbl_Siparis_Liste;
        page.resize(1600, 900);

        // 1. Open: the first show reads the list, lays it out and paints it.
        QElapsedTimer t;
        t.start();
        page.show();
        settle(&page);
        const double openCold = ms(t);
        const auto firstPage = statementMs(dm, baseSql() + QStringLiteral("\nROWS 1 TO %1").arg(ds->pageSize()));
        t.restart();
        page.onSorgula();
        settle(&page);
        line("open the list (first time)", openCold, firstPage.second, QStringLiteral("%1 rows held").arg(ds->rowCount()));
        line("open the list again", ms(t), firstPage.second, QStringLiteral("%1 rows held").arg(ds->rowCount()));

        // 2. Jump to row 10,000.
        const int held = ds->rowCount();
        t.restart();
        grid->goToRow(9999);
        settle(&page);
        const double jump = ms(t);
        const auto jumpStmt = statementMs(dm, baseSql() + QStringLiteral("\nROWS %1 TO 10000").arg(held + 1));
        line("jump to row 10,000", jump, jumpStmt.second,
             QStringLiteral("cursor on row %1, %2 rows held").arg(grid->currentRow() + 1).arg(ds->rowCount()));

        // 3. A filter typed in the filter row (timed from the end of typing).
        auto filterStmt = [&](const QString &field, const QString &text) {
            const QString sql = QStringLiteral("SELECT * FROM (\n%1\n) KQ WHERE %2 LIKE :P ESCAPE '\\' ORDER BY ID DESC ROWS 1 TO %3")
                                    .arg(db::withoutOrderBy(baseSql()), db::foldSqlExpression(QStringLiteral("KQ.") + field))
                                    .arg(ds->pageSize());
            return statementMs(dm, sql, {{QStringLiteral("P"), db::containsPattern(db::foldTurkish(text))}});
        };
        struct Case {
            const char *what;
            QString field, text;
        };
        const Case cases[] = {
            {"filter \"şahin\" on Adı/Ünvanı", QStringLiteral("CARI_ADI"), QStringLiteral("şahin")},
            {"filter \"ığdır\" on Adı/Ünvanı (no match)", QStringLiteral("CARI_ADI"), QStringLiteral("ığdır")},
            {"filter \"000777\" on Müşteri Kodu (rare)", QStringLiteral("CARI_KODU"), QStringLiteral("000777")},
        };
        for (const Case &c : cases) {
            page.onSorgula();
            settle(&page);
            t.restart();
            grid->setFilterText(c.field, c.text);
            settle(&page);
            const double f = ms(t);
            const auto stmt = filterStmt(c.field, c.text);
            line(c.what, f, stmt.second, QStringLiteral("%1 rows shown").arg(ds->rowCount()));
            grid->clearFilter();
        }

        // 4. Group a 10,000-row result by status and source: a date range
        // holding the newest 10,000 orders, the way the criteria narrow it.
        QDate from = db::Query::scalar(dm.IBDatabase, dm.Tr_Siparis,
                                       QStringLiteral("select tarih from siparis order by tarih desc rows 10000 to 10000")).toDate();
        if (!from.isValid()) // a small firm: all its orders
            from = db::Query::scalar(dm.IBDatabase, dm.Tr_Siparis, QStringLiteral("select min(tarih) from siparis")).toDate();
        const QDate to = db::Query::scalar(dm.IBDatabase, dm.Tr_Siparis, QStringLiteral("select max(tarih) from siparis")).toDate();
        const QString range = QStringLiteral("and tarih between '%1' and '%2'")
                                  .arg(from.toString(QStringLiteral("dd.MM.yyyy")), to.toString(QStringLiteral("dd.MM.yyyy")));
        ds->close();
        ds->clearSql();
        for (const QString &l : baseSql(range).split(u'\n'))
            ds->addSql(l);
        ds->open();
        settle(&page);
        t.restart();
        grid->setGrouping({QStringLiteral("DURUM"), QStringLiteral("KAYNAK")});
        settle(&page);
        const double group = ms(t);
        const auto rangeStmt = statementMs(dm, baseSql(range));
        line("group the date range by Durum, Kaynak", group, rangeStmt.second,
             QStringLiteral("%1 rows, %2 status groups").arg(ds->rowCount()).arg(grid->model()->rowCount()));
        t.restart();
        grid->clearGrouping();
        settle(&page);
        line("ungroup", ms(t), 0);

        // 5. The next page deep in the list, as scrolling meets it.
        page.onSorgula();
        settle(&page);
        // The program's time is the page read (the dataset and the grid
        // model taking its rows) and the repaint; the note gives the page
        // read alone and the same page's statement by key alone.
        struct Next {
            double total, read;
        };
        auto nextPage = [&](int at) {
            ds->fetchUpTo(at);
            settle(&page);
            t.restart();
            ds->fetchMore();
            const double read = ms(t);
            settle(&page);
            return Next{ms(t), read};
        };
        const int pageRows = ds->pageSize();
        for (const int at : {10000, 100000, 500000}) {
            if (at >= orders)
                break;
            const Next after = nextPage(at);
            const QVariant lastKey = ds->value(at - 1, QStringLiteral("ID"));
            const auto byKey = statementMs(dm, db::addCondition(db::withoutOrderBy(baseSql()), QStringLiteral("SIPARIS.ID < :K"))
                                                   + QStringLiteral("\nORDER BY ID DESC ROWS 1 TO %1").arg(pageRows),
                                           {{QStringLiteral("K"), lastKey}});
            const auto before = statementMs(dm, baseSql() + QStringLiteral("\nROWS %1 TO %2").arg(at + 1).arg(at + pageRows));
            line(qPrintable(QStringLiteral("next page at row %L1").arg(at)), after.total, before.second,
                 QStringLiteral("read %1 ms, by key alone %2 ms, %3 rows held, by key: %4")
                     .arg(after.read, 0, 'f', 1).arg(byKey.second, 0, 'f', 1).arg(ds->rowCount()).arg(ds->pagesByKey() ? "yes" : "no"));
        }
        // Sorted by a text column of a joined table, in Turkish order: every
        // page sorts the whole list, the first as the ones after it.
        {
            db::Transaction ddl(dm.IBDatabase);
            if (db::Query::scalar(dm.IBDatabase, ddl, QStringLiteral("select count(*) from rdb$collations where rdb$collation_name = 'TR_TR'")).toInt() == 0) {
                db::Query q(dm.IBDatabase, ddl);
                q.execute(QStringLiteral("CREATE COLLATION TR_TR FOR UTF8 FROM UNICODE 'LOCALE=tr_TR'"));
                ddl.commit();
                std::printf("(created the collation TR_TR the firm schema defines)\n");
            }
        }
        page.onSorgula();
        settle(&page);
        t.restart();
        grid->sortBy(QStringLiteral("CARI_ADI"), Qt::AscendingOrder);
        settle(&page);
        const double sorted = ms(t);
        const auto sortedFirst = statementMs(dm, QStringLiteral("SELECT * FROM (\n%1\n) KQ ORDER BY KQ.CARI_ADI COLLATE TR_TR, KQ.ID DESC ROWS 1 TO %2")
                                                     .arg(db::withoutOrderBy(baseSql())).arg(pageRows));
        line("sort by Adı/Ünvanı (first page)", sorted, sortedFirst.second, QStringLiteral("%1 rows held").arg(ds->rowCount()));
        const Next sortedAfter = nextPage(10000);
        const auto sortedBefore = statementMs(dm, QStringLiteral("SELECT * FROM (\n%1\n) KQ ORDER BY KQ.CARI_ADI COLLATE TR_TR, KQ.ID DESC ROWS %2 TO %3")
                                                      .arg(db::withoutOrderBy(baseSql())).arg(10001).arg(10000 + pageRows));
        line("sorted: next page at row 10,000", sortedAfter.total, sortedBefore.second,
             QStringLiteral("read %1 ms, %2 rows held, by key: %3").arg(sortedAfter.read, 0, 'f', 1).arg(ds->rowCount()).arg(ds->pagesByKey() ? "yes" : "no"));

        std::printf("peak resident memory: %ld MB\n", peakRssMb());
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
