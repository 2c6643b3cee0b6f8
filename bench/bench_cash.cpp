// Times the cash tab and the customer ledger as an operator meets them, on
// a big firm:
//   bench_cash FIRM.FDB
// "Sorgula" for the busiest month of cash rows until the first screen is
// painted, and the ledger of a customer with 2,000 entries (orders and
// cash rows; cash rows are added to the customer with the most orders
// until it has that many: run it on a copy of the bench database), each
// beside the time of the same statement alone (prepare, execute, fetch
// every row through the same client, in the same run). Mean over repeated
// runs on a warm database. Runs offscreen unless a display is chosen.
#include "cash/CashListPage.h"
#include "BenchUtil.h"
#include "cash/CashQuery.h"
#include "cash/CustomerPanels.h"
#include "common/ListGrid.h"
#include "common/Navigator.h"
#include "data/Bootstrap.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "db/Dataset.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <cstdio>
#include <functional>

namespace {

using bench::ms;
using bench::settle;
using bench::meanMs;
using bench::statementMs;

void line(const char *what, double program, double statement, double target, const QString &note = {})
{
    std::printf("%s %8.1f ms   statement alone %8.1f ms   target %4.0f ms %-6s %s\n",
                qPrintable(QString::fromUtf8(what).leftJustified(40)), program, statement, target,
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
        std::fprintf(stderr, "usage: bench_cash FIRM.FDB\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    data::TFrm_DataModule dm;
    try {
        QElapsedTimer upgrade;
        upgrade.start();
        const data::UpgradeResult up = data::prepareDatabase(path, data::Credentials(), data::firmSchema());
        if (up.from != up.to)
            std::printf("schema upgraded from version %d to %d in %.1f s\n", up.from, up.to, upgrade.elapsed() / 1000.0);
        dm.connectTo(data::paramsFor(path, data::Credentials()));
        dm.activate();
        const auto scalar = [&](const QString &sql) { return db::Query::scalar(dm.IBDatabase, dm.IBTransaction, sql); };
        common::Navigator navigator(&dm, nullptr);

        // 1. "Sorgula" for the month with the most cash rows.
        db::Query busiest(dm.IBDatabase, dm.IBTransaction);
        busiest.execute(QStringLiteral("select first 1 extract(year from tarih), extract(month from tarih), count(*) from kasa "
                                       "where tarih is not null group by 1, 2 order by 3 desc"));
        if (!busiest.next())
            throw db::Error(QStringLiteral("no cash rows: run generate first"));
        const QDate from(busiest.value(0).toInt(), busiest.value(1).toInt(), 1);
        busiest.close();
        std::printf("%lld cash rows; busiest month %s\n\n", scalar(QStringLiteral("select count(*) from kasa")).toLongLong(),
                    qPrintable(from.toString(QStringLiteral("MM.yyyy"))));
        cash::CashListPage page(dm, navigator);
        page.resize(1600, 900);
        page.show();
        page.pageShown();
        settle(&page);
        // The busiest month, and the newest full one (the key order the list
        // reads in puts it at the end of the table).
        const QDate newest = scalar(QStringLiteral("select max(tarih) from kasa")).toDate();
        const QDate last(newest.addMonths(-1).year(), newest.addMonths(-1).month(), 1);
        for (const QDate &first : {from, last}) {
            const QDate end = first.addMonths(1).addDays(-1);
            page.fromBox()->setText(first.toString(QStringLiteral("dd.MM.yyyy")));
            page.toBox()->setText(end.toString(QStringLiteral("dd.MM.yyyy")));
            cash::CashCriteria c;
            c.from = first;
            c.to = end;
            const cash::CashStatement st = cash::cashStatement(c);
            const auto alone = statementMs(dm, st.sql, st.params, 10);
            const double sorgula = meanMs(10, [&] {
                page.onSorgula();
                settle(&page);
            });
            const qint64 rows = scalar(QStringLiteral("select count(*) from kasa where tarih between '%1' and '%2'")
                                           .arg(first.toString(Qt::ISODate), end.toString(Qt::ISODate)))
                                    .toLongLong();
            line(qPrintable(QStringLiteral("Sorgula, %1").arg(first.toString(QStringLiteral("MM.yyyy")))), sorgula, alone.second, 300,
                 QStringLiteral("%1 rows, %2 read for the screen; totals %3 / %4; statement alone reads every row")
                     .arg(rows)
                     .arg(page.result()->rowCount())
                     .arg(page.grid()->footerText(QStringLiteral("GELIR")).trimmed(), page.grid()->footerText(QStringLiteral("GIDER")).trimmed()));
        }
        page.hide();

        // 2. The ledger of a customer with 2,000 entries.
        const qint64 customer = scalar(QStringLiteral("select first 1 cari_id from siparis where cari_id > 0 group by cari_id order by count(*) desc")).toLongLong();
        const auto entries = [&] {
            return scalar(QStringLiteral("select (select count(*) from siparis where cari_id = %1) + (select count(*) from kasa where cari_id = %1) from rdb$database").arg(customer)).toLongLong();
        };
        const qint64 had = entries();
        if (had < 2000) {
            db::Transaction tr(dm.IBDatabase);
            db::Query add(dm.IBDatabase, tr);
            // Both numbers are the program's own: written into the block.
            add.prepare(QStringLiteral("execute block as declare i integer = 0; begin "
                                       "while (i < %2) do begin "
                                       "insert into kasa (id, islem_yeri, hareket_tipi, gelir_gider, tutar, tarih, saat, cari_id, teslim_yeri, aciklama) "
                                       "values (gen_id(gen_kasa_id, 1), 1, 1, 1, 10, dateadd(-mod(:i, 700) day to current_date), '12:00', %1, 1, 'bench'); "
                                       "i = i + 1; end end")
                            .arg(customer)
                            .arg(2000 - had),
                        false);
            add.execute();
            tr.commit();
        }
        std::printf("customer %lld: %lld entries (%lld added)\n", customer, entries(), qMax<qint64>(0, 2000 - had));
        cash::LedgerPanel ledger(dm, navigator);
        ledger.resize(1400, 600);
        ledger.show();
        const auto alone = statementMs(dm, cash::LedgerPanel::statement(), {{QStringLiteral("id"), customer}}, 10);
        const double shown = meanMs(10, [&] {
            ledger.setSubject(customer);
            ledger.panelShown();
            settle(&ledger);
        });
        line("ledger, 2,000 entries", shown, alone.second, 100, QStringLiteral("%1 rows").arg(ledger.dataset()->rowCount()));
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
