// The customer and product summaries the firm database keeps, read through
// the data module's select texts, compared with the plain sums over orders,
// cash rows and stock movements on the same database: after each phase of a
// mixed scenario, across folds, with two workstations writing at once, and
// on a database of the version before the summaries, upgraded.
#include "data/DataModule.h"
#include "data/Schema.h"
#include "db/Decimal.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/TestDb.h"

#include <QDate>
#include <QtTest>

namespace {

// The figures as the lists computed them before the summaries: every sum
// over every row of the customer or product.
const QString sumsPerCustomer = QStringLiteral(
    "select CARI.ID, "
    "(select coalesce(sum(gelir),0) from kasa where cari_id=cari.id) as alacak, "
    "((select coalesce(sum(toplam),0) from siparis where cari_id=cari.id) + (select coalesce(sum(gider),0) from kasa where cari_id=cari.id)) as borc, "
    "((select coalesce(sum(toplam),0) from siparis where cari_id=cari.id) + (select coalesce(sum(gider),0) from kasa where cari_id=cari.id)-(select coalesce(sum(gelir),0) from kasa where cari_id=cari.id)) as bakiye, "
    "(select max(tarih) from siparis where cari_id=cari.id) as son_siparis_tarih, "
    "(select current_date - max(tarih) from siparis where cari_id=cari.id) as son_siparis_gun "
    "from cari order by cari.id");
// DOLU is coalesced to 0 but BOS is not, so a product with no movement, such as product 4, gives
// DOLU 0 and BOS null, and the summary must also give null there.
const QString sumsPerProduct = QStringLiteral(
    "select stok.ID, "
    "(select coalesce(sum(giris_miktar)-sum(cikis_miktar),0) from siparis_stok where stok_id=stok.id) as dolu, "
    "(select sum(giris_bos)-sum(cikis_bos) from siparis_stok where stok_id=stok.id) as bos "
    "from stok order by stok.id");

// The data module's select is wrapped as a derived table and its columns are picked in the same
// order and under the same names as sumsPerCustomer, so both results line up row by row and their
// column names compare equal.
QString summaryPerCustomer()
{
    return QStringLiteral("select ID, ALACAK, BORC, BAKIYE, SON_SIPARIS_TARIH, SON_SIPARIS_GUN from (%1) order by ID")
        .arg(data::customerBalanceSelect());
}

// Same shape as sumsPerProduct, ordered by ID, so the product rows can be compared line by line.
QString summaryPerProduct()
{
    return QStringLiteral("select ID, DOLU, BOS from (%1) order by ID").arg(data::stockLevelSelect());
}

// Turns a cell into comparable text: invalid or null values become "null", so a null on one side
// and a 0 on the other count as a difference.
QString text(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("null");
    // Only a value whose stored type is exactly db::Decimal goes through Decimal::toString; other
    // values that merely convert to it fall through to the later branches.
    if (v.canConvert<db::Decimal>() && v.metaType() == QMetaType::fromType<db::Decimal>())
        return v.value<db::Decimal>().toString();
    // Dates are written in ISO form, so both sides print the same date text whatever the locale.
    if (v.metaType() == QMetaType::fromType<QDate>())
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

// Values and column types are kept apart so a mismatch in either can be reported on its own.
struct Result {
    QStringList rows;  // "ID | figure | figure ..."
    QStringList types; // kind and scale of each column
};

// Column types are recorded as name, kind number and scale, so two columns that print the same
// value but differ in type or scale still fail the comparison.
Result read(db::Connection &c, db::Transaction &tr, const QString &sql)
{
    db::Query q(c, tr);
    q.execute(sql);
    Result r;
    for (const db::Column &col : q.columns())
        r.types << QStringLiteral("%1 %2/%3").arg(col.name).arg(int(col.kind)).arg(col.scale);
    while (q.next()) {
        QStringList cells;
        for (const QVariant &v : q.row())
            cells << text(v);
        r.rows << cells.join(QStringLiteral(" | "));
    }
    return r;
}

// Runs in the caller's transaction and commits nothing; committing is left to run or to the test.
void exec(db::Connection &c, db::Transaction &tr, const QString &sql)
{
    db::Query q(c, tr);
    q.prepare(sql, false);
    q.execute();
}

// All statements of a phase share one transaction committed once at the end, so a statement that
// throws leaves tr uncommitted.
void run(db::Connection &c, const QStringList &statements)
{
    db::Transaction tr(c);
    for (const QString &sql : statements)
        exec(c, tr, sql);
    tr.commit();
}

// Summary against sums, in a transaction that sees what `tr` sees.
void compare(db::Connection &c, db::Transaction &tr, const char *phase)
{
    // Both queries are read in the same transaction, so they see the same rows.
    const Result sums = read(c, tr, sumsPerCustomer), summary = read(c, tr, summaryPerCustomer());
    QVERIFY2(sums.rows == summary.rows,
             qPrintable(QStringLiteral("%1, customers\nsums:    %2\nsummary: %3")
                            .arg(QLatin1String(phase), sums.rows.join(QStringLiteral("; ")), summary.rows.join(QStringLiteral("; ")))));
    // Matching values are not enough: the summary's columns must have the same names, kinds and
    // scales as the sums.
    QCOMPARE(summary.types, sums.types);
    const Result stockSums = read(c, tr, sumsPerProduct), stock = read(c, tr, summaryPerProduct());
    QVERIFY2(stockSums.rows == stock.rows,
             qPrintable(QStringLiteral("%1, products\nsums:    %2\nsummary: %3")
                            .arg(QLatin1String(phase), stockSums.rows.join(QStringLiteral("; ")), stock.rows.join(QStringLiteral("; ")))));
    QCOMPARE(stock.types, stockSums.types);
}

void compare(db::Connection &c, const char *phase)
{
    // A read-only transaction of its own, so this compares only what has been committed.
    db::Transaction tr(c, db::TransactionOptions().setReadOnly());
    compare(c, tr, phase);
}

// Rows left in the summaries beyond one per customer and product.
qint64 unfolded(db::Connection &c)
{
    // For each summary table, row count minus distinct keys; 0 means one row per key. For example,
    // three rows for customer 1 and one for every other key give 2. A key with no summary row adds
    // nothing.
    db::Transaction tr(c, db::TransactionOptions().setReadOnly());
    return db::Query::scalar(c, tr,
                             QStringLiteral("select (select count(*) - count(distinct cari_id) from cari_ozet) + "
                                            "(select count(*) - count(distinct stok_id) from stok_ozet) from rdb$database"))
        .toLongLong();
}

// Regions, places, products (VAT included, excluded, none) and customers;
// customer 5 never has a movement.
const QStringList masterRows{
    QStringLiteral("insert into bolge (id, bolge, fiyat_kademesi) values (1, 'Merkez', 2)"),
    QStringLiteral("insert into teslim_yeri (id, teslim_yeri) values (2, 'Depo')"),
    QStringLiteral("insert into stok (id, stok_adi, kdv_orani, fiyat_1, fiyat_2, kdv_dahil) values (1, 'Su', 0, 10, 9.5, 'True')"),
    QStringLiteral("insert into stok (id, stok_adi, kdv_orani, fiyat_1, kdv_dahil, depozitolu) values (2, 'Tüp', 20, 25.5, 'False', 'True')"),
    QStringLiteral("insert into stok (id, stok_adi, kdv_orani, fiyat_1, kdv_dahil) values (3, 'Maden suyu', 10, 7.333333, 'True')"),
    QStringLiteral("insert into stok (id, stok_adi) values (4, 'Hiç satılmayan')"),
    QStringLiteral("insert into cari (id, cari_adi, bolge_id) values (1, 'Ayşe', 1)"),
    QStringLiteral("insert into cari (id, cari_adi) values (2, 'Şükrü')"),
    QStringLiteral("insert into cari (id, cari_adi) values (3, 'Gülşen')"),
    QStringLiteral("insert into cari (id, cari_adi) values (4, 'Ömer')"),
    QStringLiteral("insert into cari (id, cari_adi) values (5, 'Çağrı')"),
};

// Orders with lines (two without customer, one cancelled, two of customer 1
// on its latest day) and their collections.
const QStringList orderRows{
    QStringLiteral("insert into siparis (id, cari_id, tarih) values (1, 1, current_date - 10)"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, siparis_id, stok_id, miktar, alinan_bos) values (1, 1, 1, 1, 2, 1)"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, siparis_id, stok_id, miktar) values (2, 1, 1, 2, 1)"),
    QStringLiteral("insert into siparis (id, cari_id, tarih) values (2, 1, current_date - 2)"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, siparis_id, stok_id, miktar) values (3, 1, 2, 1, 3)"),
    QStringLiteral("insert into siparis (id, cari_id, tarih) values (6, 1, current_date - 2)"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, siparis_id, stok_id, miktar) values (4, 1, 6, 3, 1.5)"),
    QStringLiteral("insert into siparis (id, cari_id, tarih) values (3, 2, current_date - 5)"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, siparis_id, stok_id, miktar, alinan_bos) values (5, 1, 3, 2, 1, 2)"),
    QStringLiteral("insert into siparis (id, cari_id, tarih) values (4, -1, current_date)"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, siparis_id, stok_id, miktar) values (6, 1, 4, 1, 1)"),
    QStringLiteral("insert into siparis (id, cari_id, durum, tarih) values (5, 3, 4, current_date - 1)"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, siparis_id, stok_id, miktar) values (7, 1, 5, 1, 4)"),
    QStringLiteral("insert into siparis (id, tarih) values (8, current_date - 4)"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, siparis_id, stok_id, miktar) values (8, 1, 8, 3, 2)"),
    QStringLiteral("insert into kasa (id, islem_yeri, hareket_tipi, gelir_gider, tutar, siparis_id, cari_id) values (1, 2, 1, 1, 15, 1, 1)"),
    QStringLiteral("insert into kasa (id, islem_yeri, hareket_tipi, gelir_gider, tutar, siparis_id, cari_id) values (2, 2, 1, 1, 10.25, 3, 2)"),
};

// Cash vouchers with and without a customer, a note, a row without amount.
const QStringList cashRows{
    QStringLiteral("insert into kasa (id, islem_yeri, hareket_tipi, gelir_gider, tutar, cari_id) values (3, 1, 1, 1, 40, 2)"),
    QStringLiteral("insert into kasa (id, islem_yeri, hareket_tipi, gelir_gider, tutar, cari_id) values (4, 1, 2, 2, 12.5, 3)"),
    QStringLiteral("insert into kasa (id, islem_yeri, hareket_tipi, gelir_gider, tutar) values (5, 1, 7, 1, 999)"),
    QStringLiteral("insert into kasa (id, islem_yeri, hareket_tipi, gelir_gider, tutar, cari_id) values (6, 1, 6, 2, 55, -1)"),
    QStringLiteral("insert into kasa (id, islem_yeri, hareket_tipi, gelir_gider, tutar, cari_id) values (7, 4, 8, 2, 7, 4)"),
    QStringLiteral("insert into kasa (id, islem_yeri, hareket_tipi, gelir_gider, cari_id) values (8, 1, 1, 1, 2)"),
};

// Stock vouchers, deposits given and taken back, a transfer and a filling
// (main and counter rows), a movement without product.
const QStringList stockRows{
    QStringLiteral("insert into siparis_stok (id, islem_yeri, giris_cikis, stok_id, miktar, teslim_yeri) values (20, 2, 1, 1, 50, 1)"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, giris_cikis, stok_id, miktar, teslim_yeri) values (21, 3, 2, 2, 5, 1)"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, giris_cikis, stok_id, alinan_bos, cari_id) values (22, 6, 2, 2, 3, 2)"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, giris_cikis, stok_id, alinan_bos, cari_id) values (23, 6, 1, 2, 1, 2)"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, stok_id, miktar, alinan_bos, teslim_yeri) values (24, 4, 1, 10, 2, 1)"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, ana_hesap_id, stok_id, miktar, alinan_bos, teslim_yeri) values (25, 4, 24, 1, 10, 2, 2)"),
    QStringLiteral("update siparis_stok set karsi_hesap = 25 where id = 24"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, stok_id, miktar, alinan_bos, teslim_yeri) values (26, 5, 2, 4, 4, 1)"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, ana_hesap_id, stok_id, miktar, teslim_yeri) values (27, 5, 26, 2, 4, 1)"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, giris_cikis, miktar, teslim_yeri) values (28, 2, 1, 9, 1)"),
};

// Amounts, products, customers and dates changed.
const QStringList edits{
    QStringLiteral("update siparis_stok set miktar = 5, alinan_bos = 3 where id = 1"),
    QStringLiteral("update siparis_stok set stok_id = 3 where id = 2"),
    QStringLiteral("update siparis_stok set stok_id = 1 where id = 28"),
    QStringLiteral("update siparis_stok set giris_cikis = 2 where id = 23"),
    QStringLiteral("update kasa set tutar = 20 where id = 1"),
    QStringLiteral("update kasa set gelir_gider = 2 where id = 8"),
    QStringLiteral("update kasa set tutar = 3 where id = 8"),
    QStringLiteral("update siparis set cari_id = 4 where id = 3"),            // its collection follows
    QStringLiteral("update kasa set cari_id = 3 where id = 3"),
    QStringLiteral("update kasa set cari_id = null where id = 4"),
    QStringLiteral("update kasa set cari_id = 5 where id = 5"),
    QStringLiteral("update siparis set tarih = current_date - 30 where id = 5"), // its only order, earlier
    QStringLiteral("update siparis set cari_id = 3 where id = 4"),            // from no customer
    QStringLiteral("update siparis set cari_id = 2 where id = 8"),
    QStringLiteral("update siparis set tarih = current_date + 1 where id = 1"), // later than the others
    QStringLiteral("update siparis set tarih = current_date - 10 where id = 1"), // and back
};

// The latest orders go one by one, lines and cash rows are deleted.
const QStringList deletions{
    QStringLiteral("delete from siparis where id = 2"),  // customer 1 keeps order 6 of the same day
    QStringLiteral("delete from siparis where id = 6"),  // now order 1 is the last
    QStringLiteral("delete from siparis_stok where id = 1"),
    QStringLiteral("delete from kasa where id = 7"),
    QStringLiteral("delete from siparis_stok where id = 25"),
    QStringLiteral("delete from siparis where id = 3"),  // customer 4: no order left
    QStringLiteral("update siparis set cari_id = -1 where id = 5"), // customer 3: only order 4
};

// Changes made after a fold: a new older order for customer 1, removal of the order that was its
// last, and the deletion of customer 3's only remaining order.
const QStringList afterFold{
    QStringLiteral("insert into siparis (id, cari_id, tarih) values (7, 1, current_date - 20)"),
    QStringLiteral("insert into siparis_stok (id, islem_yeri, siparis_id, stok_id, miktar) values (30, 1, 7, 2, 2)"),
    QStringLiteral("delete from siparis where id = 1"),  // the last one after the fold
    QStringLiteral("delete from siparis_stok where id = 20"),
    QStringLiteral("delete from siparis where id = 4"),  // customer 3 has none left
    QStringLiteral("delete from kasa where id = 3"),
};

} // namespace

class TestSummaries : public QObject {
    Q_OBJECT
private slots:
    void scenarioMatchesTheSums();
    void workstationsWriteAtOnce();
    void upgradedDatabaseGetsItsSummaries();
    void startFoldsInTheBackground();
};

void TestSummaries::scenarioMatchesTheSums()
{
    testsupport::FirmDb firm;
    // The phases are applied in order, since later lists refer to rows that earlier ones insert.
    const struct {
        const char *phase;
        const QStringList &statements;
    } phases[] = {{"customers and products", masterRows}, {"orders and collections", orderRows}, {"cash rows", cashRows},
                  {"stock movements", stockRows},         {"edits", edits},                     {"deletions", deletions}};
    for (const auto &p : phases) {
        run(firm.conn, p.statements);
        compare(firm.conn, p.phase);
        // The first phase whose figures differ ends the test, so the report names that phase
        // rather than a later one built on top of it.
        if (QTest::currentTestFailed())
            return;
    }
    // Before any fold, some customer or product has more than one summary row.
    QVERIFY(unfolded(firm.conn) > 0);
    data::foldSummaries(firm.conn);
    // After the fold, each customer and product has at most one summary row, and the figures must
    // still match the sums.
    QCOMPARE(unfolded(firm.conn), 0);
    compare(firm.conn, "folded");
    run(firm.conn, afterFold);
    compare(firm.conn, "after the fold");
    data::foldSummaries(firm.conn);
    compare(firm.conn, "folded again");

    // Within the writing transaction, its own changes count.
    db::Transaction tr(firm.conn);
    // The deletion and the insert stay uncommitted in tr.
    exec(firm.conn, tr, QStringLiteral("delete from siparis where id = 7"));
    exec(firm.conn, tr, QStringLiteral("insert into kasa (id, islem_yeri, hareket_tipi, gelir_gider, tutar, cari_id) values (40, 1, 1, 1, 5, 5)"));
    // The summary read inside tr must reflect tr's own deletion and insert, matching sums taken in
    // the same transaction.
    compare(firm.conn, tr, "uncommitted, seen by its own transaction");
    // A separate read-only transaction does not see tr's changes, and the summaries it reads must
    // still match the committed sums.
    compare(firm.conn, "uncommitted, seen by others");
    tr.rollback();
    // After the rollback, the figures must match the state from before tr.
    compare(firm.conn, "rolled back");
}

// Two order cards open at once on the same customer and product, a fold
// meanwhile: nobody waits or fails, and every figure is right afterwards.
void TestSummaries::workstationsWriteAtOnce()
{
    testsupport::FirmDb firm;
    run(firm.conn, masterRows);
    run(firm.conn, orderRows);
    // A second connection to the same file stands for another workstation.
    db::Connection other;
    other.open(testsupport::paramsFor(firm.path));

    // One open transaction on each connection, both writing orders for customer 1 and product 1.
    db::Transaction card1(firm.conn), card2(other);
    exec(firm.conn, card1, QStringLiteral("insert into siparis (id, cari_id) values (10, 1)"));
    exec(firm.conn, card1, QStringLiteral("insert into siparis_stok (id, islem_yeri, siparis_id, stok_id, miktar) values (40, 1, 10, 1, 2)"));
    exec(other, card2, QStringLiteral("insert into siparis (id, cari_id) values (11, 1)"));
    exec(other, card2, QStringLiteral("insert into siparis_stok (id, islem_yeri, siparis_id, stok_id, miktar) values (41, 1, 11, 1, 3)"));
    exec(other, card2, QStringLiteral("insert into kasa (id, islem_yeri, hareket_tipi, gelir_gider, tutar, siparis_id, cari_id) values (40, 2, 1, 1, 30, 11, 1)"));
    // Card 1 deletes one of customer 1's last-day orders while card 2, still uncommitted, adds a
    // new order for the same customer.
    exec(firm.conn, card1, QStringLiteral("delete from siparis where id = 2")); // customer 1 last day, while card 2 adds one
    // Card 2 is committed first, while card 1 stays open.
    card2.commit();
    // The fold runs on the second connection while card 1's changes are still uncommitted, so it
    // cannot see them.
    data::foldSummaries(other); // card 1 still open
    // Read through the second connection, only card 2's committed rows count here.
    compare(other, "card 2 saved, card 1 open, folded");
    card1.commit();
    // Once card 1 commits, its deletion and its line must show in the summaries, along with the
    // earlier fold.
    compare(firm.conn, "both saved");

    // A second fold while the first is still open gives up; nothing is lost.
    run(firm.conn, {QStringLiteral("delete from siparis where id = 6")});
    // A snapshot transaction runs the OZET_TOPLA procedure directly and stays open, so a fold is
    // in progress while the second one starts.
    db::Transaction folding(firm.conn, db::TransactionOptions().setIsolation(db::TransactionOptions::Isolation::Snapshot));
    exec(firm.conn, folding, QStringLiteral("EXECUTE PROCEDURE OZET_TOPLA"));
    // The second fold on the other connection must give up with a db::Error instead of waiting for
    // the first.
    QVERIFY_THROWS_EXCEPTION(db::Error, data::foldSummaries(other));
    // Committing the first fold must leave correct figures with one summary row per key.
    folding.commit();
    compare(other, "after two folds at once");
    QCOMPARE(unfolded(other), 0);
}

void TestSummaries::upgradedDatabaseGetsItsSummaries()
{
    auto dir = testsupport::makeTempDir();
    const QString path = dir->filePath(QStringLiteral("v2.fdb"));
    // A copy of the firm schema keeps only the first step, so the database is built at version 2
    // without the summaries.
    data::SchemaKind before = data::firmSchema();
    before.steps = before.steps.mid(0, 1); // up to the collation, before the summaries
    {
        db::Connection c;
        c.create(testsupport::paramsFor(path));
        data::buildSchema(c, before);
        QCOMPARE(data::schemaVersion(c), 2);
        // All phases run on the old schema, so the upgrade has existing orders, cash rows,
        // movements, edits and deletions to build summaries from.
        for (const QStringList *rows : {&masterRows, &orderRows, &cashRows, &stockRows, &edits, &deletions})
            run(c, *rows);
    }
    const QString dbName = testsupport::paramsFor(path).database;
    // The upgrade must go from 2 to the program's current version.
    const data::UpgradeResult r = data::prepareDatabase(dbName, testsupport::credentials(), data::firmSchema());
    QCOMPARE(r.from, 2);
    QCOMPARE(r.to, data::firmSchema().currentVersion());
    db::Connection c;
    c.open(testsupport::paramsFor(path));
    // An upgraded database starts with one summary row per key.
    QCOMPARE(unfolded(c), 0);
    compare(c, "upgraded");
    // Changes made after the upgrade must keep the summaries matching the sums.
    run(c, afterFold);
    compare(c, "upgraded, then changed");
}

void TestSummaries::startFoldsInTheBackground()
{
    testsupport::FirmDb firm;
    run(firm.conn, masterRows);
    run(firm.conn, orderRows);
    // There are unfolded rows before the data module starts.
    QVERIFY(unfolded(firm.conn) > 0);
    {
        // Activating the data module starts the fold; the module goes out of scope only after its
        // disconnect returns.
        data::TFrm_DataModule dm;
        dm.connectTo(testsupport::paramsFor(firm.path));
        dm.activate();
        dm.disconnect(); // waits for the fold
    }
    // Once the module is gone, the fold it started has left one summary row per key.
    QCOMPARE(unfolded(firm.conn), 0);
    compare(firm.conn, "folded at start");
}

QTEST_GUILESS_MAIN(TestSummaries)
#include "test_summaries.moc"
