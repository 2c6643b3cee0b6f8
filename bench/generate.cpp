// Fills a data folder with a large firm for the benchmarks:
//   generate DIR [CUSTOMERS ORDERS]
// default 100,000 customers and 1,000,000 orders with two lines each and a
// collection for every second order (2,000,000 lines, 500,000 cash rows),
// then 500 more products and 200,000 stock movements (vouchers, transfers,
// fillings and deposits; 10,000 of them of one product).
//   generate --stock FIRM.FDB
// adds the products and movements alone to a firm made without them.
// Rows are made inside the database in blocks, with its own rules active,
// so every derived value is what the program would see.
#include "data/Bootstrap.h"
#include "data/DataModule.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

// Each block runs in its own transaction, committed at the end. A block that throws never reaches
// the commit, and its error goes to the catch in main.
static void run(db::Connection &c, const QString &block)
{
    db::Transaction tr(c);
    db::Query q(c, tr);
    q.prepare(block, false);
    q.execute();
    tr.commit();
}

// Products 21..520 in three groups of their own, places 2..5, and 200,000
// movement rows over the last three years: product 21 has the first
// 10,000, the others about 380 each. Of ten rows five are increases, two
// decreases, two a transfer or, every other time, a filling (main and
// counter row), and one a deposit given to or taken from a customer.
static void addStock(db::Connection &c, int customers)
{
    QElapsedTimer t;
    t.start();
    run(c, QStringLiteral(R"(
EXECUTE BLOCK AS
DECLARE I INTEGER = 21;
BEGIN
  INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (2, -1, 'Tüp');
  INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (3, 1, 'Damacana');
  INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (4, -1, 'Diğer');
  UPDATE OR INSERT INTO TESLIM_YERI (ID, TESLIM_YERI) VALUES (2, 'Araç 1') MATCHING (ID);
  UPDATE OR INSERT INTO TESLIM_YERI (ID, TESLIM_YERI) VALUES (3, 'Araç 2') MATCHING (ID);
  UPDATE OR INSERT INTO TESLIM_YERI (ID, TESLIM_YERI) VALUES (4, 'Depo 2') MATCHING (ID);
  UPDATE OR INSERT INTO TESLIM_YERI (ID, TESLIM_YERI) VALUES (5, 'Bayi') MATCHING (ID);
  WHILE (I <= 520) DO BEGIN
    INSERT INTO STOK (ID, STOK_GRUP_ID, STOK_KODU, STOK_ADI, BIRIM, KDV_ORANI, FIYAT_1, KDV_DAHIL)
    VALUES (:I, MOD(:I, 3) + 2, 'S' || :I, DECODE(MOD(:I, 3), 0, 'Tüp ', 1, 'Damacana ', 'Şişe ') || :I, 'Adet', 18, :I, 'True');
    I = I + 1;
  END
END)"));
    // The 200,000 rows go in 20 blocks of 10,000. This keeps each transaction bounded and lets
    // progress print.
    const int rows = 200000, chunk = 10000;
    for (int from = 1; from <= rows; from += chunk) {
        const int to = std::min(rows, from + chunk - 1);
        // K = MOD(I,10) picks the kind of row. K 0 to 4 make increases and K 5 and 6 make
        // decreases. K 7 makes a pair that also consumes I+1, so K 8 is skipped, and K 9 makes a
        // deposit. The pair is a transfer when MOD(I/10,2) = 0, else a filling, and the counter
        // row links to the main one through ANA_HESAP_ID. B differs from A by 2 modulo 5, so a
        // transfer never goes to its own place. The test I < %2 keeps a pair from running past the
        // block's end; in that case the row falls to a deposit instead. Dates go back up to 1,094
        // days. %3 is at least 1, so MOD never divides by zero.
        run(c, QStringLiteral(R"(
EXECUTE BLOCK AS
DECLARE I INTEGER = %1;
DECLARE P INTEGER;
DECLARE K INTEGER;
DECLARE A INTEGER;
DECLARE B INTEGER;
DECLARE D DATE;
DECLARE M INTEGER;
BEGIN
  WHILE (I <= %2) DO BEGIN
    P = IIF(I <= 10000, 21, 22 + MOD(I, 499));
    K = MOD(I, 10);
    A = MOD(I, 5) + 1;
    B = MOD(I + 2, 5) + 1;
    D = DATEADD(-MOD(I * 13, 1095) DAY TO CURRENT_DATE);
    IF (K < 5) THEN
      INSERT INTO SIPARIS_STOK (ISLEM_YERI, GIRIS_CIKIS, STOK_ID, MIKTAR, TESLIM_YERI, TARIH) VALUES (2, 1, :P, MOD(:I, 7) + 5, :A, :D);
    ELSE IF (K < 7) THEN
      INSERT INTO SIPARIS_STOK (ISLEM_YERI, GIRIS_CIKIS, STOK_ID, MIKTAR, TESLIM_YERI, TARIH) VALUES (3, 2, :P, MOD(:I, 3) + 1, :A, :D);
    ELSE IF (K = 7 AND I < %2 AND MOD(I / 10, 2) = 0) THEN BEGIN
      INSERT INTO SIPARIS_STOK (ISLEM_YERI, GIRIS_CIKIS, STOK_ID, MIKTAR, ALINAN_BOS, TESLIM_YERI, KARSI_HESAP, TARIH)
      VALUES (4, 2, :P, MOD(:I, 4) + 1, MOD(:I, 2), :A, :B, :D) RETURNING ID INTO :M;
      INSERT INTO SIPARIS_STOK (ISLEM_YERI, GIRIS_CIKIS, STOK_ID, MIKTAR, ALINAN_BOS, TESLIM_YERI, KARSI_HESAP, ANA_HESAP_ID, TARIH)
      VALUES (4, 1, :P, MOD(:I, 4) + 1, MOD(:I, 2), :B, :A, :M, :D);
      I = I + 1;
    END
    ELSE IF (K = 7 AND I < %2) THEN BEGIN
      INSERT INTO SIPARIS_STOK (ISLEM_YERI, GIRIS_CIKIS, STOK_ID, ALINAN_BOS, TESLIM_YERI, TARIH)
      VALUES (5, 2, :P, MOD(:I, 3) + 1, :A, :D) RETURNING ID INTO :M;
      INSERT INTO SIPARIS_STOK (ISLEM_YERI, GIRIS_CIKIS, STOK_ID, MIKTAR, TESLIM_YERI, ANA_HESAP_ID, TARIH)
      VALUES (5, 1, :P, MOD(:I, 3) + 1, :A, :M, :D);
      I = I + 1;
    END
    ELSE
      INSERT INTO SIPARIS_STOK (ISLEM_YERI, GIRIS_CIKIS, STOK_ID, ALINAN_BOS, CARI_ID, TESLIM_YERI, TARIH)
      VALUES (6, MOD(:I / 10, 2) + 1, :P, MOD(:I, 2) + 1, MOD(:I * 31, %3) + 1, :A, :D);
    I = I + 1;
  END
END)").arg(from).arg(to).arg(std::max(customers, 1)));
        // The leading \r overwrites the progress line. The flush is needed because no newline ends
        // it.
        std::printf("\rstock movements %d/%d  (%.0f s)", to, rows, t.elapsed() / 1000.0);
        std::fflush(stdout);
    }
    std::printf("\n");
    // The sequences restart above the ids inserted explicitly, so later program rows get fresh
    // ids. DDL runs through EXECUTE STATEMENT because a PSQL block cannot hold it directly.
    run(c, QStringLiteral("EXECUTE BLOCK AS BEGIN EXECUTE STATEMENT 'ALTER SEQUENCE GEN_STOK_ID RESTART WITH 1000'; "
                          "EXECUTE STATEMENT 'ALTER SEQUENCE GEN_STOK_GRUP_ID RESTART WITH 100'; "
                          "EXECUTE STATEMENT 'ALTER SEQUENCE GEN_TESLIM_YERI_ID RESTART WITH 100'; END"));
}

// The summaries folded, as the first start of the program would, and fresh
// index statistics, as a database in use would have.
static void settle(db::Connection &c)
{
    QElapsedTimer fold;
    fold.start();
    data::foldSummaries(c);
    std::printf("summaries folded in %.0f s\n", fold.elapsed() / 1000.0);
    // Each user index, with RDB$SYSTEM_FLAG = 0, gets its statistics recomputed by a dynamic
    // statement. TRIM strips the padding of the CHAR name column.
    run(c, QStringLiteral("EXECUTE BLOCK AS DECLARE N VARCHAR(63); BEGIN "
                          "FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$SYSTEM_FLAG = 0 INTO :N DO "
                          "EXECUTE STATEMENT 'SET STATISTICS INDEX ' || :N; END"));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2) {
        std::fprintf(stderr, "usage: generate DIR [CUSTOMERS ORDERS]\n");
        return 2;
    }
    // --stock reads the highest customer id, with coalesce giving 0 when there are none. It
    // commits before addStock, which opens its own transactions.
    if (a[1] == QStringLiteral("--stock")) {
        if (a.size() < 3) {
            std::fprintf(stderr, "usage: generate --stock FIRM.FDB\n");
            return 2;
        }
        try {
            db::Connection c;
            c.open(data::paramsFor(a[2], data::Credentials()));
            db::Transaction tr(c);
            const int customers = db::Query::scalar(c, tr, QStringLiteral("select coalesce(max(id), 0) from cari")).toInt();
            tr.commit();
            addStock(c, customers);
            settle(c);
        } catch (const db::Error &e) {
            std::fprintf(stderr, "\n%s\n", qPrintable(e.message()));
            return 1;
        }
        return 0;
    }
    const QString dir = a[1];
    // A count that is not a number converts to 0.
    const int customers = a.size() > 2 ? a[2].toInt() : 100000;
    const int orders = a.size() > 3 ? a[3].toInt() : 1000000;
    try {
        data::Credentials cred;
        data::initDataFolder(dir, cred);
        const QString name = data::addFirm(dir, QStringLiteral("BENCH"), QStringLiteral("Benchmark"), cred);
        const QString path = data::firmDatabasePath(dir, name);
        std::printf("firm database: %s\n", qPrintable(path));
        db::Connection c;
        c.open(data::paramsFor(path, cred));
        QElapsedTimer t;
        t.start();
        run(c, QStringLiteral(R"(
EXECUTE BLOCK AS
DECLARE I INTEGER = 1;
BEGIN
  INSERT INTO PERSONEL (ID, PERSONEL) VALUES (1, 'Kurye Bir');
  INSERT INTO PERSONEL (ID, PERSONEL) VALUES (2, 'Kurye İki');
  WHILE (I <= 6) DO BEGIN
    INSERT INTO BOLGE (ID, BOLGE, PERSONEL_ID, FIYAT_KADEMESI) VALUES (:I, 'Bölge ' || :I, MOD(:I, 2) + 1, :I);
    I = I + 1;
  END
  INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (1, -1, 'Bireysel');
  INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (2, -1, 'Kurumsal');
  INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (1, -1, 'Su');
  I = 1;
  WHILE (I <= 20) DO BEGIN
    INSERT INTO STOK (ID, STOK_GRUP_ID, STOK_KODU, STOK_ADI, BIRIM, KDV_ORANI, FIYAT_1, FIYAT_2, FIYAT_3, FIYAT_4, FIYAT_5, FIYAT_6, KDV_DAHIL)
    VALUES (:I, 1, 'U' || :I, 'Ürün ' || :I, 'Adet', IIF(MOD(:I, 2) = 0, 20, 10), 10 * :I, 10 * :I - 1, 10 * :I - 2, 10 * :I - 3, 10 * :I - 4, 10 * :I - 5,
            IIF(MOD(:I, 3) = 0, 'False', 'True'));
    I = I + 1;
  END
END)"));
        const int chunk = 20000;
        for (int from = 1; from <= customers; from += chunk) {
            const int to = std::min(customers, from + chunk - 1);
            run(c, QStringLiteral(R"(
EXECUTE BLOCK AS
DECLARE I INTEGER = %1;
BEGIN
  WHILE (I <= %2) DO BEGIN
    INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1, TELEFON_2, ACIK_ADRES, BOLGE_ID)
    VALUES (:I, MOD(:I, 2) + 1, LPAD(:I, 6, '0'),
            DECODE(MOD(:I, 8), 0, 'Ayşe', 1, 'Şükrü', 2, 'İsmail', 3, 'Gülşen', 4, 'Ömer', 5, 'Çağrı', 6, 'Ümit', 'Hatice')
              || ' ' || DECODE(MOD(:I / 8, 8), 0, 'Yılmaz', 1, 'Öztürk', 2, 'Çelik', 3, 'Şahin', 4, 'Doğan', 5, 'Kılıç', 6, 'Aydın', 'Işık') || ' ' || :I,
            '05' || LPAD(:I, 9, '0'), IIF(MOD(:I, 5) = 0, '0212' || LPAD(:I, 7, '0'), NULL),
            'Atatürk Cad. No:' || MOD(:I, 200), MOD(:I, 6) + 1);
    I = I + 1;
  END
END)").arg(from).arg(to));
            std::printf("\rcustomers %d/%d  (%.0f s)", to, customers, t.elapsed() / 1000.0);
            std::fflush(stdout);
        }
        std::printf("\n");
        const int ochunk = 10000;
        for (int from = 1; from <= orders; from += ochunk) {
            const int to = std::min(orders, from + ochunk - 1);
            // Orders spread over the last three years, newest with the highest key.
            run(c, QStringLiteral(R"(
EXECUTE BLOCK AS
DECLARE I INTEGER = %1;
DECLARE C INTEGER;
BEGIN
  WHILE (I <= %2) DO BEGIN
    C = MOD(I * 7919, %3) + 1;
    INSERT INTO SIPARIS (ID, SIPARIS_NO, KAYNAK, CARI_ID, TELEFON, HATNO, TARIH, SAAT, DURUM, YAZDIRILDI, TESLIM_EDILDI, TAHSIL_EDILDI)
    VALUES (:I, LPAD(:I, 7, '0'), MOD(:I, 2) + 1, :C, '05' || LPAD(:C, 9, '0'), MOD(:I, 2) + 1,
            DATEADD(-CAST((%4 - :I) * 1095.0 / %4 AS INTEGER) DAY TO CURRENT_DATE),
            DATEADD(MOD(:I * 37, 46800) SECOND TO TIME '08:00:00'),
            MOD(:I, 4) + 1, IIF(MOD(:I, 3) = 0, 'True', 'False'), IIF(MOD(:I, 4) = 2, 'True', 'False'), IIF(MOD(:I, 2) = 0, 'True', 'False'));
    INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR, ALINAN_BOS) VALUES (1, :I, MOD(:I, 20) + 1, MOD(:I, 3) + 1, 1);
    INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (1, :I, MOD(:I * 3, 20) + 1, 1);
    IF (MOD(I, 2) = 0) THEN
      INSERT INTO KASA (ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, CARI_ID, SIPARIS_ID, TESLIM_YERI, ACIKLAMA, TARIH, SAAT)
      SELECT 2, 1, 1, TOPLAM, CARI_ID, ID, 1, 'Sipariş Tahsilat', TARIH, SAAT FROM SIPARIS WHERE ID = :I;
    I = I + 1;
  END
END)").arg(from).arg(to).arg(customers).arg(orders));
            std::printf("\rorders %d/%d  (%.0f s)", to, orders, t.elapsed() / 1000.0);
            std::fflush(stdout);
        }
        std::printf("\n");
        // The order and customer sequences restart at the counts, and the TANIMLAR counters take
        // the same numbers, zero-padded.
        run(c, QStringLiteral("EXECUTE BLOCK AS BEGIN "
                              "EXECUTE STATEMENT 'ALTER SEQUENCE GEN_SIPARIS_ID RESTART WITH %1'; "
                              "EXECUTE STATEMENT 'ALTER SEQUENCE GEN_CARI_ID RESTART WITH %2'; "
                              "UPDATE TANIMLAR SET CARI_NO = LPAD(%2, 6, '0'), SIPARIS_NO = LPAD(%1, 7, '0'); END")
                   .arg(orders).arg(customers));
        addStock(c, customers);
        // The summaries got a row for every change.
        settle(c);
        // t started before the first block, so this covers all the generation, stock and folding.
        std::printf("done in %.0f s: %s\n", t.elapsed() / 1000.0, qPrintable(path));
    } catch (const db::Error &e) {
        std::fprintf(stderr, "\n%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
