// Times the products tab as an operator meets it, on a big firm:
//   bench_stock FIRM.FDB
// every product with its stock on hand ("Mevcut"), the movements of a
// product that has 10,000 of them (the first page, and every row), and a
// stock voucher saved; each beside
// the time of the same statements alone (prepare, execute, fetch through
// the same client, in the same run). Mean over repeated runs on a warm
// database. Runs offscreen unless a display is chosen. Run it on the
// output of `generate` (or a firm `generate --stock` extended); an older
// firm is upgraded first (timed).
#include "common/ListGrid.h"
#include "BenchUtil.h"
#include "common/Navigator.h"
#include "data/Bootstrap.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "common/LookupCombo.h"
#include "stock/MovementTabs.h"
#include "common/NumberBox.h"
#include "stock/StockListPage.h"
#include "stock/TFrm_Stok_Fis.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

namespace {

using bench::ms;
using bench::settle;
using bench::meanMs;
using bench::statementMs;

void line(const char *what, double program, double statement, double target, const QString &note = {})
{
    // Padded as text: the captions hold Turkish letters.
    std::printf("%s %8.1f ms   statement alone %8.1f ms   target %4.0f ms %-6s %s\n",
                qPrintable(QString::fromUtf8(what).leftJustified(46)), program, statement, target,
                program <= target ? "ok" : "MISSED", qPrintable(note));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_stock FIRM.FDB\n");
        return 2;
    }
    data::TFrm_DataModule dm;
    try {
        // An older firm is upgraded first, as the login would.
        QElapsedTimer upgrade;
        upgrade.start();
        const data::UpgradeResult up = data::prepareDatabase(QString::fromLocal8Bit(argv[1]), data::Credentials(), data::firmSchema());
        if (up.from != up.to)
            std::printf("schema upgraded from version %d to %d in %.1f s\n", up.from, up.to, upgrade.elapsed() / 1000.0);
        dm.connectTo(data::paramsFor(QString::fromLocal8Bit(argv[1]), data::Credentials()));
        dm.activate();
        // The product with the most movements of those made by the stock
        // part of the generator (not order lines).
        db::Query most(dm.IBDatabase, dm.IBTransaction);
        most.execute(QStringLiteral("select first 1 stok_id, count(*) from siparis_stok where islem_yeri <> 1 "
                                    "group by stok_id order by 2 desc"));
        if (!most.next())
            throw db::Error(QStringLiteral("no stock movements: run generate --stock first"));
        const qint64 busy = most.value(0).toLongLong();
        const qint64 busyRows = db::Query::scalar(dm.IBDatabase, dm.IBTransaction,
                                                  QStringLiteral("select count(*) from siparis_stok where stok_id = :P"),
                                                  {{QStringLiteral("P"), busy}}).toLongLong();
        most.close();
        const qint64 products = db::Query::scalar(dm.IBDatabase, dm.IBTransaction, QStringLiteral("select count(*) from stok")).toLongLong();
        const qint64 moves = db::Query::scalar(dm.IBDatabase, dm.IBTransaction, QStringLiteral("select count(*) from siparis_stok")).toLongLong();
        std::printf("%lld products, %lld movement rows (order lines included); product %lld has %lld\n\n", products, moves, busy, busyRows);

        common::Navigator navigator(&dm, nullptr);
        stock::StockListPage page(dm, navigator);
        page.resize(1600, 900);
        page.show();
        settle(&page);
        page.onTumunuGoster(); // every product
        settle(&page);

        // 1. Every product with "Mevcut": the list read again, the first
        // sub-tab following its first product.
        const QString movesSql = dm.Tbl_Stok_Hareket->selectSql();
        const QString firstPage = movesSql + QStringLiteral("\nORDER BY SIPARIS_STOK.ID ROWS 1 TO %1").arg(dm.Tbl_Stok_Hareket->pageSize());
        const QString everyRow = movesSql + QStringLiteral("\nORDER BY SIPARIS_STOK.ID");
        const auto everyProduct = statementMs(dm, stock::StockListPage::flatSelect(), {}, 20);
        const qint64 first = db::Query::scalar(dm.IBDatabase, dm.IBTransaction, QStringLiteral("select min(id) from stok")).toLongLong();
        const auto firstMoves = statementMs(dm, firstPage, {{QStringLiteral("id"), first}}, 20);
        const double productList = meanMs(20, [&] {
            dm.Tbl_Stok_Liste->close();
            dm.Tbl_Stok_Liste->open();
            settle(&page);
        });
        line("every product with Mevcut", productList, everyProduct.second + firstMoves.second, 200,
             QStringLiteral("%1 products; the first one's first %2 movements").arg(dm.Tbl_Stok_Liste->rowCount()).arg(firstMoves.first));

        // 2. The busy product's movements: the first page as the cursor
        // comes onto the product or the sub-tab is shown, then every row
        // (the list scrolled to its end).
        stock::MovementTabs *tabs = page.movements();
        db::Dataset *movesDs = tabs->movementGrid()->dataset();
        const auto busyFirst = statementMs(dm, firstPage, {{QStringLiteral("id"), busy}}, 20);
        const auto busyAll = statementMs(dm, everyRow, {{QStringLiteral("id"), busy}}, 10);
        const double onto = meanMs(20, [&] {
            page.focusProduct(first == busy ? first + 1 : first);
            page.focusProduct(busy);
            settle(&page);
        });
        line("a product's movements, cursor moved onto it", onto, firstMoves.second + busyFirst.second, 200,
             QStringLiteral("first page of %1 rows, via product %2 and back").arg(movesDs->rowCount()).arg(first));
        const double shownFirst = meanMs(20, [&] {
            tabs->reloadShown();
            settle(&page);
        });
        line("a product's movements, sub-tab shown", shownFirst, busyFirst.second, 200,
             QStringLiteral("first page of %1 rows").arg(movesDs->rowCount()));
        const double all = meanMs(10, [&] {
            tabs->reloadShown();
            tabs->movementGrid()->model()->fetchAllRows();
            settle(&page);
        });
        line("a product's movements, every row read", all, busyAll.second, 200,
             QStringLiteral("%1 rows").arg(movesDs->rowCount()));
        tabs->reloadShown();
        settle(&page);

        // 3. A stock voucher: the window made (row posted), the fields filled,
        // "Kaydet" (posted again, read back, committed); with the tab
        // re-reading its lists after the commit, as the operator sees it.
        using stock::TFrm_Stok_Fis;
        const QString place = db::Query::scalar(dm.IBDatabase, dm.IBTransaction, QStringLiteral("select first 1 teslim_yeri from teslim_yeri order by id")).toString();
        const QString product = db::Query::scalar(dm.IBDatabase, dm.IBTransaction, QStringLiteral("select stok_adi from stok where id = :P"),
                                                  {{QStringLiteral("P"), busy}}).toString();
        double opening = 0, saving = 0;
        int n = 0;
        auto voucher = [&] {
            QElapsedTimer t;
            t.start();
            TFrm_Stok_Fis w(dm, -1, TFrm_Stok_Fis::Direction::Increase, &page);
            opening += ms(t);
            w.place()->chooseText(place);
            w.product()->chooseText(product);
            w.quantity()->setText(QStringLiteral("5"));
            t.restart();
            w.onKaydet();
            settle(&page);
            saving += ms(t);
            ++n;
        };
        voucher();
        opening = saving = 0;
        n = 0;
        for (int i = 0; i < 10; ++i)
            voucher();
        // The same writes alone: the row inserted, posted again with its
        // fields, each time read back, and committed.
        const double rawVoucher = meanMs(10, [&] {
            db::Transaction tr(dm.IBDatabase);
            db::Query ins(dm.IBDatabase, tr);
            ins.prepare(QStringLiteral("insert into siparis_stok (id, islem_yeri, giris_cikis) values (gen_id(gen_siparis_stok_id, 1), 2, 1) returning id"));
            ins.execute();
            const QVariant id = ins.value(0);
            auto reread = [&] {
                db::Query r(dm.IBDatabase, tr);
                r.prepare(dm.Tbl_Stok_Fis->selectSql() + QStringLiteral(" where siparis_stok.id = :ID"));
                r.setParam(QStringLiteral("ID"), id);
                r.execute();
                r.next();
                r.close();
            };
            reread();
            db::Query up(dm.IBDatabase, tr);
            up.prepare(QStringLiteral("update siparis_stok set teslim_yeri = 1, stok_id = :P, miktar = 5 where id = :ID"));
            up.setParam(QStringLiteral("P"), busy);
            up.setParam(QStringLiteral("ID"), id);
            up.execute();
            reread();
            tr.commit();
        });
        line("voucher window made (row posted)", opening / n, 0, 100, QStringLiteral("places and %1 products read").arg(products));
        line("voucher Kaydet, the tab re-reading", saving / n, rawVoucher + everyProduct.second + busyFirst.second, 100,
             QStringLiteral("statement alone: the voucher's writes %1 ms + both lists").arg(rawVoucher, 0, 'f', 1));
        page.hide(); // the commit alone, nothing re-read
        opening = saving = 0;
        n = 0;
        for (int i = 0; i < 10; ++i)
            voucher();
        line("voucher Kaydet (post, read back, commit)", saving / n, rawVoucher, 100,
             QStringLiteral("window made %1 ms").arg(opening / n, 0, 'f', 1));
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
