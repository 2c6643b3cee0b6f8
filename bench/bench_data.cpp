// Times the data paths an operator waits on, through the program's own
// layer, beside isql-fb running the same statements in the same run:
//   bench_data FIRM.FDB [ISQL]
// Each figure is a mean over repeated runs on a warm database. Run it on
// the output of `generate`; an older database is upgraded first (timed).
// Balances and stock levels are timed as the lists read them (from the
// summaries) and, for comparison, as plain sums over every row.
#include "data/DataModule.h"
#include "data/Schema.h"
#include "db/Error.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cstdio>

namespace {

QString g_db, g_isql = QStringLiteral("isql-fb");

// Mean "Elapsed time" isql reports for the statements of a script, per
// group of `perRep` statements.
double isqlMs(const QStringList &statements, int reps, bool rollback = false)
{
    // The temporary file is deleted when `f` goes out of scope, so it must stay alive until isql
    // has finished reading it. `open()` is what creates the file and gives it a name to pass to
    // isql.
    QTemporaryFile f;
    f.open();
    // With `SET STATS ON`, isql prints an "Elapsed time" line after each statement. The parsing
    // below depends on those lines.
    QByteArray script = "SET STATS ON;\nSET LIST ON;\nSET HEADING OFF;\n";
    // The whole script holds every repetition, so one isql process runs them all. Each statement
    // is terminated with a semicolon on its own line.
    for (int r = 0; r < reps; ++r)
        for (const QString &s : statements)
            script += s.toUtf8() + ";\n";
    // The single ROLLBACK comes after all repetitions. This undoes everything the script changed
    // in one step.
    if (rollback)
        script += "ROLLBACK;\n";
    f.write(script);
    // Flushing first means isql reads the complete script rather than a partly written file.
    f.flush();
    QProcess p;
    p.start(g_isql, {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                     QStringLiteral("-i"), f.fileName(), g_db});
    // A timeout of -1 waits without limit. A slow statement is therefore never cut off.
    p.waitForFinished(-1);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // The regular expression is static, so it is compiled only once across all calls.
    static const QRegularExpression re(QStringLiteral("Elapsed time\\s*=\\s*([0-9.]+) sec"));
    double total = 0;
    int n = 0;
    // Every reported elapsed time is summed, whichever statement it belongs to. With several
    // statements per repetition, the result is the time for one pass through all of them.
    for (auto it = re.globalMatch(out); it.hasNext();) {
        total += it.next().captured(1).toDouble();
        ++n;
    }
    // the first repetition warms isql's cache; skip nothing, isql prepares every time anyway
    return n ? total * 1000.0 / reps : -1;
}

template <typename F>
double timeMs(int reps, F &&f)
{
    // The first call is left out of the timing, so the measured runs start warm. `f` therefore
    // runs reps + 1 times in all, which matters for callers whose lambdas change state.
    f(); // warm
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < reps; ++i)
        f();
    // Nanoseconds are converted to milliseconds and averaged. For example, 20 runs taking
    // 400,000,000 ns in total give 20 ms.
    return t.nsecsElapsed() / 1e6 / reps;
}

// The balance and stock figures as sums over every order, cash row and
// movement: what the lists computed before the summaries.
const QString sumsPerCustomer = QStringLiteral(
    "select CARI.*, bolge.bolge, "
    "(select coalesce(sum(gelir),0) from kasa where cari_id=cari.id) as alacak, "
    "((select coalesce(sum(toplam),0) from siparis where cari_id=cari.id) + (select coalesce(sum(gider),0) from kasa where cari_id=cari.id)) as borc, "
    "((select coalesce(sum(toplam),0) from siparis where cari_id=cari.id) + (select coalesce(sum(gider),0) from kasa where cari_id=cari.id)-(select coalesce(sum(gelir),0) from kasa where cari_id=cari.id)) as bakiye, "
    "(select max(tarih) from siparis where cari_id=cari.id) as son_siparis_tarih, "
    "(select current_date - max(tarih) from siparis where cari_id=cari.id) as son_siparis_gun "
    "from cari left join bolge on (cari.bolge_id = bolge.id) ");
// On-hand stock ("dolu") is total entries minus total exits over every movement of the product.
// The empties ("bos") are computed the same way from their own columns.
const QString sumsPerProduct = QStringLiteral(
    "select stok.*, (select coalesce(sum(giris_miktar)-sum(cikis_miktar),0) from siparis_stok where stok_id=stok.id) as dolu, "
    "(select sum(giris_bos)-sum(cikis_bos) from siparis_stok where stok_id=stok.id) as bos from stok ");

// These are the three triggers that `setSummaryTriggers` switches on or off. The post benchmark
// uses them to time posting with and without them.
const char *const summaryTriggers[] = {"SIPARIS_AIUD_OZET", "KASA_AIUD_OZET", "SIPARIS_STOK_AIUD_OZET"};

// The function opens its own connection and commits the ALTER TRIGGER statements together. `main`
// calls it only while the data module is disconnected.
void setSummaryTriggers(bool active)
{
    db::Connection c;
    db::ConnectionParams p;
    p.database = g_db;
    c.open(p);
    db::Transaction tr(c);
    for (const char *t : summaryTriggers) {
        db::Query q(c, tr);
        q.execute(QStringLiteral("ALTER TRIGGER %1 %2").arg(QLatin1String(t), active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
    }
    tr.commit();
}

void report(const char *what, double ms, double isql, double target)
{
    // The ratio is program time over isql time. It prints 0 when isql was not measured (-1). "ok"
    // means the program time met the target in ms.
    std::printf("%-44s program %8.3f ms   isql-fb %8.3f ms   ratio %5.2f   target %.0f ms %s\n", what, ms, isql,
                isql > 0 ? ms / isql : 0.0, target, ms <= target ? "ok" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_data FIRM.FDB [ISQL]\n");
        return 2;
    }
    g_db = QString::fromLocal8Bit(argv[1]);
    if (argc > 2)
        g_isql = QString::fromLocal8Bit(argv[2]);
    try {
        QElapsedTimer upgrade;
        upgrade.start();
        // An out-of-date schema is upgraded before anything else is timed. The upgrade time is
        // printed only when the version actually changed.
        const data::UpgradeResult up = data::prepareDatabase(g_db, data::Credentials(), data::firmSchema());
        if (up.from != up.to)
            std::printf("schema upgraded from version %d to %d in %.1f s\n", up.from, up.to, upgrade.elapsed() / 1000.0);
        data::TFrm_DataModule dm;
        db::ConnectionParams p;
        p.database = g_db;
        dm.connectTo(p);
        // The customer count sets the range of the generated phone numbers and of the customers
        // the fold test spreads its orders over.
        const qint64 customers = db::Query::scalar(dm.IBDatabase, dm.IBTransaction, QStringLiteral("select count(*) from cari")).toLongLong();
        const qint64 orders = db::Query::scalar(dm.IBDatabase, dm.IBTransaction, QStringLiteral("select count(*) from siparis")).toLongLong();
        std::printf("database: %s, %lld customers, %lld orders\n\n", qPrintable(g_db), customers, orders);
        // An embedded file admits one process at a time: isql runs first.
        dm.disconnect();
        // The order whose ID is half the order count is the one the post benchmark adds lines to,
        // in both isql and the program.
        const qint64 orderId = orders / 2;
        QString lookupLiteral = data::callerLookupSelect();
        // isql scripts take no parameters, so the phone is written in as a literal. It matches
        // `phone(17)` below. For example, with 1,000 customers: 17 * 7907 = 134419, 134419 % 1000
        // = 419, plus 1 gives '05000000420'.
        lookupLiteral.replace(QStringLiteral(":tno"), QStringLiteral("'05%1'").arg(17 * 7907 % customers + 1, 9, 10, QChar(u'0')));
        // The program binds `:PR_ID` as a parameter. The isql copy below has group 1 written into
        // the text instead.
        const QString custSql = data::customerBalanceSelect() + QStringLiteral("WHERE CARI_GRUP_ID=:PR_ID ORDER BY ID ");
        QString custLiteral = custSql;
        custLiteral.replace(QStringLiteral(":PR_ID"), QStringLiteral("1"));
        const QString orderSql = QStringLiteral(
            "select siparis.ID,siparis.TARIH,siparis.SAAT,siparis.kaynak,siparis.durum,siparis.NOTLAR,siparis.HATNO, "
            "siparis.TELEFON,siparis.TESLIM_EDILDI,siparis.TOPLAM,siparis.TAHSILAT,siparis.BAKIYE,siparis.TAHSIL_EDILDI,siparis.YAZDIRILDI,siparis.SIPARIS_NO, "
            "cari.cari_kodu, cari.cari_adi, personel.personel, cari.acik_adres, cari.adres_tarifi, bolge.bolge "
            "from siparis left join cari on(siparis.cari_id = cari.id) left join personel on (siparis.personel_id = personel.id) "
            "left join bolge on (cari.bolge_id = bolge.id) where 1=1 ");
        // Both bounds are current_date, so only today's orders pass.
        const QString today = QStringLiteral(" and tarih between current_date and current_date ");
        // These three statements mirror one program post: insert a line, re-read it through the
        // generator's current value (`gen_id(..., 0)` does not advance it), then re-read the
        // header. The rollback at the end of the script undoes the 50 inserted lines.
        const QStringList postSql{
            QStringLiteral("insert into siparis_stok (id, islem_yeri, siparis_id, stok_id, miktar) values (gen_id(gen_siparis_stok_id, 1), 1, %1, 3, 2) returning id").arg(orderId),
            QStringLiteral("select siparis_stok.*, stok.stok_adi from siparis_stok left join stok on (siparis_stok.stok_id = stok.id) where siparis_id = %1 and siparis_stok.id = gen_id(gen_siparis_stok_id, 0)").arg(orderId),
            QStringLiteral("select * from siparis where id = %1").arg(orderId)};
        const double isqlLookup = isqlMs({lookupLiteral}, 50);
        // `ROWS 1 TO 50` matches the page size of 50 that the program's customer dataset uses
        // below. The two timings therefore cover the same rows.
        const double isqlCust = isqlMs({custLiteral + QStringLiteral(" ROWS 1 TO 50")}, 10);
        QString sumsLiteral = sumsPerCustomer + QStringLiteral("WHERE CARI_GRUP_ID=1 ORDER BY ID ");
        const double isqlCustSums = isqlMs({sumsLiteral + QStringLiteral(" ROWS 1 TO 50")}, 3);
        // every customer sorted by balance: the list sorts the keys of its
        // wrapped select, then reads the page's rows by key
        auto sortedByBalance = [](const QString &select) {
            // The inner select sorts only the keys and keeps the first 50. The outer join reads
            // full rows for just those keys. `%1` appears twice, and `arg` fills both places with
            // the same select.
            return QStringLiteral("SELECT KQ.* FROM (SELECT KQ.ID AS KRY_K FROM (%1) KQ ORDER BY KQ.BAKIYE DESC, KQ.ID ROWS 1 TO 50) KK "
                                  "LEFT JOIN (%1) KQ ON KQ.ID = KK.KRY_K ORDER BY KQ.BAKIYE DESC, KQ.ID")
                .arg(select);
        };
        const double isqlSorted = isqlMs({sortedByBalance(data::customerBalanceSelect())}, 5);
        const double isqlSortedSums = isqlMs({sortedByBalance(sumsPerCustomer)}, 1);
        const QString dormant = QStringLiteral("WHERE %1 >= 30 ORDER BY ID ").arg(data::customerLastOrderDays());
        const QString dormantSums = QStringLiteral("WHERE (select current_date - max(tarih) from siparis where cari_id=cari.id) >=30 ORDER BY ID ");
        const double isqlDormant = isqlMs({data::customerBalanceSelect() + dormant + QStringLiteral(" ROWS 1 TO 50")}, 5);
        // COUNT and SUM make the server compute every balance without sending the rows. This is
        // the isql counterpart of the every-row read further down.
        const double isqlAll = isqlMs({QStringLiteral("SELECT COUNT(*), SUM(BAKIYE) FROM (%1)").arg(data::customerBalanceSelect())}, 5);
        const double isqlStock = isqlMs({data::stockLevelSelect() + QStringLiteral("ORDER BY ID")}, 10);
        const double isqlStockSums = isqlMs({sumsPerProduct + QStringLiteral("ORDER BY ID")}, 2);
        const double isqlOrders = isqlMs({orderSql + QStringLiteral(" ORDER BY ID DESC ROWS 1 TO 100")}, 10);
        const double isqlToday = isqlMs({orderSql + today + QStringLiteral(" ORDER BY ID DESC ROWS 1 TO 100")}, 10);
        const double isqlPost = isqlMs(postSql, 50, true);
        // The program reconnects only after every isql run, because the embedded file admits one
        // process at a time.
        dm.connectTo(p);
        dm.activate();

        // 1. caller lookup: the phone of an existing customer
        int k = 0;
        // Each call uses the next `k`, so the 201 lookups (warm-up included) each ask for a
        // different customer number. For example, i = 2 with 1,000 customers gives 15814 % 1000 +
        // 1 = 815, so the phone is '05000000815'.
        auto phone = [&](int i) { return QStringLiteral("05%1").arg((i * 7907) % customers + 1, 9, 10, QChar(u'0')); };
        db::Dataset *tmp = dm.Tbl_Tmp;
        const double lookup = timeMs(200, [&] {
            tmp->close();
            tmp->setSelectSql(data::callerLookupSelect());
            tmp->setParam(QStringLiteral("tno"), phone(k++));
            tmp->open();
            // A lookup that does not find exactly one row raises `db::Error`. This ends the whole
            // run through the catch at the bottom, with exit code 1.
            if (tmp->rowCount() != 1)
                throw db::Error(QStringLiteral("lookup found %1 rows").arg(tmp->rowCount()));
        });
        report("caller lookup by phone", lookup, isqlLookup, 5);

        // 2. the customer list with balances: a group's first page, every
        // customer sorted by balance, the dormant filter over every customer,
        // all rows; the summaries beside the plain sums
        db::Dataset cust(dm.IBDatabase, dm.IBTransaction);
        cust.setSelectSql(custSql);
        cust.setParam(QStringLiteral("PR_ID"), 1);
        // With a page size of 50, `open` reads only the first page.
        cust.setPageSize(50);
        const double custMs = timeMs(20, [&] { cust.open(); });
        report("customer list, first 50 with balances", custMs, isqlCust, 200);
        cust.close();
        cust.setSelectSql(sumsPerCustomer + QStringLiteral("WHERE CARI_GRUP_ID=:PR_ID ORDER BY ID "));
        const double custSums = timeMs(3, [&] { cust.open(); });
        report("  the same by plain sums", custSums, isqlCustSums, 200);
        cust.close();
        cust.setSelectSql(data::customerBalanceSelect() + QStringLiteral("ORDER BY ID "));
        // The dataset sorts by balance, descending. The isql figure for this case is the key-first
        // wrapped select built by `sortedByBalance`.
        cust.setSort(QStringLiteral("BAKIYE"), Qt::DescendingOrder);
        const double sorted = timeMs(5, [&] { cust.open(); });
        report("all customers by balance, first 50", sorted, isqlSorted, 1000);
        cust.close();
        cust.setSelectSql(sumsPerCustomer + QStringLiteral("ORDER BY ID "));
        const double sortedSums = timeMs(1, [&] { cust.open(); });
        report("  the same by plain sums", sortedSums, isqlSortedSums, 1000);
        cust.close();
        // The sort is cleared so the dormant filter runs in plain ID order.
        cust.clearSort();
        cust.setSelectSql(data::customerBalanceSelect() + dormant);
        const double dormantMs = timeMs(5, [&] { cust.open(); });
        report("no order for 30 days, all customers, first 50", dormantMs, isqlDormant, 1000);
        cust.close();
        cust.setSelectSql(sumsPerCustomer + dormantSums);
        const double dormantSumsMs = timeMs(1, [&] { cust.open(); });
        // There is no isql figure for this case, so the ratio column prints 0.
        report("  the same by plain sums", dormantSumsMs, -1, 1000);
        cust.close();
        // A page size of 0 is used for the case where every row is read.
        cust.setPageSize(0);
        cust.setSelectSql(data::customerBalanceSelect() + QStringLiteral("ORDER BY ID "));
        const double allMs = timeMs(3, [&] { cust.open(); });
        report("all customers with balances, every row read", allMs, isqlAll, 1000);
        cust.close();

        // 2b. every product with its stock on hand and empties
        db::Dataset stock(dm.IBDatabase, dm.IBTransaction);
        stock.setSelectSql(data::stockLevelSelect() + QStringLiteral("ORDER BY ID"));
        const double stockMs = timeMs(20, [&] { stock.open(); });
        report("products with stock, all", stockMs, isqlStock, 200);
        stock.close();
        stock.setSelectSql(sumsPerProduct + QStringLiteral("ORDER BY ID"));
        const double stockSums = timeMs(2, [&] { stock.open(); });
        report("  the same by plain sums", stockSums, isqlStockSums, 200);
        stock.close();

        // 3. first page of the order list (newest first), all and today's
        db::Dataset *ol = dm.Tbl_Siparis_Liste;
        ol->setSelectSql(orderSql + QStringLiteral(" ORDER BY ID DESC "));
        ol->setPageSize(100);
        const double olMs = timeMs(20, [&] { ol->open(); });
        report("order list, first 100 newest", olMs, isqlOrders, 200);
        ol->setSelectSql(orderSql + today + QStringLiteral(" ORDER BY ID DESC "));
        const double olToday = timeMs(20, [&] { ol->open(); });
        report("order list, today's first 100", olToday, isqlToday, 200);
        ol->setSelectSql(orderSql + QStringLiteral(" ORDER BY ID DESC "));
        ol->setFilter({{QStringLiteral("CARI_ADI"), QStringLiteral("şükrü öztürk")}});
        const double olFilter = timeMs(10, [&] { ol->open(); });
        report("order list, filter row, common name", olFilter, -1, 200);
        ol->setFilter({{QStringLiteral("CARI_ADI"), QStringLiteral("ığdır")}});
        const double olRare = timeMs(3, [&] { ol->open(); });
        report("order list, filter row, name nobody has", olRare, -1, 200);
        ol->setFilter({{QStringLiteral("CARI_ADI"), QStringLiteral("işık 99")}});
        const double olFew = timeMs(3, [&] { ol->open(); });
        report("order list, filter row, a few customers", olFew, -1, 200);
        ol->setFilter({{QStringLiteral("TELEFON"), QStringLiteral("0599999")}});
        const double olPhone = timeMs(2, [&] { ol->open(); });
        report("order list, filter row, a rare phone", olPhone, -1, 200);
        ol->setFilter({});
        ol->close();

        // 4. an order line posted, with the line and the order header re-read
        db::Dataset lines(dm.IBDatabase, dm.Tr_Kayit);
        lines.setSelectSql(QStringLiteral("select siparis_stok.*, stok.stok_adi from siparis_stok left join stok on (siparis_stok.stok_id = stok.id) where siparis_id = :O"));
        // Inserted lines take their ID from the `GEN_SIPARIS_STOK_ID` generator.
        lines.setUpdateTable(QStringLiteral("SIPARIS_STOK"), QStringLiteral("ID"), QStringLiteral("GEN_SIPARIS_STOK_ID"));
        lines.setParam(QStringLiteral("O"), orderId);
        lines.open();
        db::Dataset header(dm.IBDatabase, dm.Tr_Kayit);
        header.setSelectSql(QStringLiteral("select * from siparis where id = :O"));
        header.setUpdateTable(QStringLiteral("SIPARIS"));
        header.setParam(QStringLiteral("O"), orderId);
        header.open();
        int product = 0;
        // Each of the 201 posts inserts a line for the same order and cycles the product through
        // 1..20. It then re-reads the header, which the summary triggers may have changed. The
        // whole run is timed per post.
        auto postLines = [&] {
            const double ms = timeMs(200, [&] {
                lines.insert();
                lines.setValue(QStringLiteral("ISLEM_YERI"), 1);
                lines.setValue(QStringLiteral("SIPARIS_ID"), orderId);
                lines.setValue(QStringLiteral("STOK_ID"), (product++ % 20) + 1);
                lines.setValue(QStringLiteral("MIKTAR"), 2);
                lines.post();
                header.refreshRow();
            });
            // A retaining rollback undoes every posted line but keeps `Tr_Kayit` open. The second
            // run, without triggers, therefore starts from the same data.
            dm.Tr_Kayit.rollbackRetaining();
            return ms;
        };
        const double post = postLines();
        report("order line post with its re-reads", post, isqlPost, 10);
        lines.close();
        header.close();
        // The triggers are switched off over a separate connection, so the data module disconnects
        // first. It reconnects afterwards, and the triggers are switched back on only after the
        // bare run.
        dm.disconnect();
        setSummaryTriggers(false);
        dm.connectTo(p);
        dm.activate();
        lines.open();
        header.open();
        const double bare = postLines();
        lines.close();
        header.close();
        dm.disconnect();
        setSummaryTriggers(true);
        report("  the same without the summary rules", bare, -1, 10);

        // 5. a busy day's changes folded, as the next start does in the
        // background: 1,000 orders of different customers with two lines and
        // a collection each
        {
            db::Connection c;
            c.open(p);
            // Each statement runs in its own transaction and is committed immediately, so the fold
            // below sees the new rows.
            auto block = [&](const QString &sql) {
                db::Transaction tr(c);
                db::Query q(c, tr);
                q.prepare(sql, false);
                q.execute();
                tr.commit();
            };
            // New order IDs start a million above the order count. For example, with 200,000
            // orders the new IDs run from 1,200,000 to 1,200,999.
            const qint64 firstNew = orders + 1000000;
            block(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1000) DO BEGIN "
                                 "INSERT INTO SIPARIS (ID, CARI_ID) VALUES (%1 + :I, MOD(:I * 97, %2) + 1); "
                                 "INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (1, %1 + :I, MOD(:I, 20) + 1, 2); "
                                 "INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (1, %1 + :I, MOD(:I * 3, 20) + 1, 1); "
                                 "INSERT INTO KASA (ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, CARI_ID, SIPARIS_ID) "
                                 "SELECT 2, 1, 1, TOPLAM, CARI_ID, ID FROM SIPARIS WHERE ID = %1 + :I; "
                                 "I = I + 1; END END")
                      .arg(firstNew)
                      .arg(customers));
            QElapsedTimer t;
            t.start();
            // The fold is timed once, with no warm-up call, unlike the `timeMs` figures.
            data::foldSummaries(c);
            report("fold of 1,000 new orders (background)", t.nsecsElapsed() / 1e6, -1, 5000);
            // Deleting the same orders leaves the second fold to take them back out of the
            // summaries.
            block(QStringLiteral("DELETE FROM SIPARIS WHERE ID >= %1").arg(firstNew));
            t.restart();
            data::foldSummaries(c);
            report("fold after deleting them again", t.nsecsElapsed() / 1e6, -1, 5000);
        }
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
