/*
 * Fills a firm database with demo records in one transaction: delivery places, payment types,
 * units, couriers, regions, customer and product groups, products with six price tiers, opening
 * stock, customers, orders over the last o.days days with their lines and collections, and weekly
 * cash vouchers. Each step keeps the IDs its RETURNING clause hands back, so later inserts can
 * point at earlier rows. Random choices come from a generator seeded with o.seed, so the same
 * options repeat the same draws, while dates and today's order times follow the clock. The
 * customer and order counters in TANIMLAR end on the last codes used.
 */
#include "data/DemoData.h"

#include "data/DocumentNumber.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDate>
#include <QRandomGenerator>
#include <QTime>

namespace data {

namespace {

// Runs one insert whose SQL ends in RETURNING and gives back the first returned column as the new
// row's ID; every parameter in the hash is bound by name before execution.
qint64 insertReturningId(db::Connection &c, db::Transaction &tr, const QString &sql, const QHash<QString, QVariant> &params)
{
    db::Query q(c, tr);
    q.prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.execute();
    return q.value(0).toLongLong();
}

// Turns a plain number into a Decimal with two decimal places, the form used for prices, VAT rates
// and cash amounts here.
db::Decimal money(double v)
{
    return db::Decimal::fromDouble(v, 2);
}

} // namespace

void fillDemoData(db::Connection &c, const DemoOptions &o)
{
    // Seeding makes the sequence of bounded() draws below repeatable for a given seed.
    QRandomGenerator rnd(o.seed);
    db::Transaction tr(c);
    // Every insert below runs on this one transaction, and nothing is committed until the end, so
    // a throw anywhere leaves the commit unreached.
    tr.start();
    auto exec = [&](const QString &sql, const QHash<QString, QVariant> &p = {}) {
        db::Query q(c, tr);
        q.prepare(sql);
        for (auto it = p.begin(); it != p.end(); ++it)
            q.setParam(it.key(), it.value());
        q.execute();
    };

    // places, payment types, units
    QList<qint64> places;
    for (const char *p : {"Merkez Depo", "Araç 1", "Araç 2"})
        places << insertReturningId(c, tr, QStringLiteral("INSERT INTO TESLIM_YERI (TESLIM_YERI) VALUES (:N) RETURNING ID"), {{QStringLiteral("N"), QString::fromUtf8(p)}});
    // The first place, the depot, becomes the settings row's default delivery place; the later
    // opening stock and cash vouchers use it too.
    exec(QStringLiteral("UPDATE TANIMLAR SET TESLIM_YERI = :T, PARA_ONDALIK = 2, MIKTAR_ONDALIK = 0"), {{QStringLiteral("T"), places.first()}});
    for (const char *p : {"Nakit", "Kredi Kartı", "Havale", "Veresiye"})
        exec(QStringLiteral("INSERT INTO ODEME_TIPI (ODEME_TIPI) VALUES (:N)"), {{QStringLiteral("N"), QString::fromUtf8(p)}});
    for (const char *p : {"Adet", "Koli", "Tüp", "Damacana"})
        exec(QStringLiteral("INSERT INTO BIRIM (BIRIM) VALUES (:N)"), {{QStringLiteral("N"), QString::fromUtf8(p)}});

    // couriers and regions with their price tiers
    QList<qint64> couriers;
    const QStringList courierNames{QStringLiteral("Ahmet Yılmaz"), QStringLiteral("Mehmet Kaya"), QStringLiteral("Hüseyin Çelik"), QStringLiteral("Mustafa Şahin")};
    // Courier mobile numbers step by 1111: courier 1 gets "053" + 21235671, zero-padded to eight
    // digits.
    for (int i = 0; i < courierNames.size(); ++i)
        couriers << insertReturningId(c, tr, QStringLiteral("INSERT INTO PERSONEL (PERSONEL, GSM) VALUES (:N, :G) RETURNING ID"),
                                      {{QStringLiteral("N"), courierNames[i]}, {QStringLiteral("G"), QStringLiteral("053%1").arg(21234560 + i * 1111, 8, 10, QChar(u'0'))}});
    struct Region { const char *name; int tier; };
    const Region regions[] = {{"Merkez", 1}, {"Kuzey Mahalleleri", 2}, {"Sahil", 3}, {"Sanayi Sitesi", 4}, {"Yeni Yerleşim", 2}};
    QList<qint64> regionIds;
    int ri = 0;
    // Couriers are assigned round-robin: five regions over four couriers give the first courier
    // both the first and the fifth region.
    for (const Region &r : regions)
        regionIds << insertReturningId(c, tr, QStringLiteral("INSERT INTO BOLGE (BOLGE, PERSONEL_ID, FIYAT_KADEMESI) VALUES (:N, :P, :K) RETURNING ID"),
                                       {{QStringLiteral("N"), QString::fromUtf8(r.name)}, {QStringLiteral("P"), couriers[ri++ % couriers.size()]}, {QStringLiteral("K"), r.tier}});

    // customer groups
    const qint64 gHome = insertReturningId(c, tr, QStringLiteral("INSERT INTO CARI_GRUP (PR_PARENT, PR_NAME) VALUES (-1, :N) RETURNING PR_ID"), {{QStringLiteral("N"), QStringLiteral("Bireysel")}});
    const qint64 gFirm = insertReturningId(c, tr, QStringLiteral("INSERT INTO CARI_GRUP (PR_PARENT, PR_NAME) VALUES (-1, :N) RETURNING PR_ID"), {{QStringLiteral("N"), QStringLiteral("Kurumsal")}});
    const qint64 gOffice = insertReturningId(c, tr, QStringLiteral("INSERT INTO CARI_GRUP (PR_PARENT, PR_NAME) VALUES (:P, :N) RETURNING PR_ID"),
                                             {{QStringLiteral("P"), gFirm}, {QStringLiteral("N"), QStringLiteral("Ofisler")}});
    // The group list holds gHome three times out of five, so about 60% of customers are drawn into
    // the individual group.
    const QList<qint64> groups{gHome, gHome, gHome, gFirm, gOffice};

    // product groups and products
    const qint64 sWater = insertReturningId(c, tr, QStringLiteral("INSERT INTO STOK_GRUP (PR_PARENT, PR_NAME) VALUES (-1, :N) RETURNING PR_ID"), {{QStringLiteral("N"), QStringLiteral("Su")}});
    const qint64 sGas = insertReturningId(c, tr, QStringLiteral("INSERT INTO STOK_GRUP (PR_PARENT, PR_NAME) VALUES (-1, :N) RETURNING PR_ID"), {{QStringLiteral("N"), QStringLiteral("Tüp")}});
    struct Product { const char *code, *name, *unit; double price, vat; bool incl, deposit; bool gas; };
    const Product products[] = {
        {"SU-19", "Damacana Su 19 L", "Damacana", 90, 1, true, true, false},
        {"SU-05", "Pet Su 0,5 L (24'lü)", "Koli", 120, 1, true, false, false},
        {"SU-15", "Pet Su 1,5 L (6'lı)", "Koli", 65, 1, true, false, false},
        {"MS-20", "Maden Suyu (24'lü)", "Koli", 240, 20, true, false, false},
        {"TP-12", "Mutfak Tüpü 12 kg", "Tüp", 850, 20, true, true, true},
        {"TP-02", "Piknik Tüpü 2 kg", "Tüp", 300, 20, true, true, true},
        {"TP-45", "Sanayi Tüpü 45 kg", "Tüp", 3000, 20, false, true, true},
    };
    QList<qint64> productIds;
    for (const Product &p : products) {
        QHash<QString, QVariant> v{{QStringLiteral("G"), p.gas ? sGas : sWater}, {QStringLiteral("K"), QString::fromUtf8(p.code)},
                                   {QStringLiteral("A"), QString::fromUtf8(p.name)}, {QStringLiteral("B"), QString::fromUtf8(p.unit)},
                                   {QStringLiteral("V"), QVariant::fromValue(money(p.vat))},
                                   {QStringLiteral("D"), p.incl ? QStringLiteral("True") : QStringLiteral("False")},
                                   {QStringLiteral("Z"), p.deposit ? QStringLiteral("True") : QStringLiteral("False")}};
        // Tier t costs price × (1 − 0.03 × (t − 1)): the 90 water jug is 90 at tier 1 and 76.50 at
        // tier 6.
        for (int t = 1; t <= 6; ++t) // each tier a little cheaper
            v.insert(QStringLiteral("F%1").arg(t), QVariant::fromValue(money(p.price * (1.0 - 0.03 * (t - 1)))));
        productIds << insertReturningId(c, tr,
                                        QStringLiteral("INSERT INTO STOK (STOK_GRUP_ID, STOK_KODU, STOK_ADI, BIRIM, KDV_ORANI, FIYAT_1, FIYAT_2, FIYAT_3, FIYAT_4, FIYAT_5, FIYAT_6, KDV_DAHIL, DEPOZITOLU) "
                                                       "VALUES (:G, :K, :A, :B, :V, :F1, :F2, :F3, :F4, :F5, :F6, :D, :Z) RETURNING ID"),
                                        v);
    }
    // opening stock at the depot
    for (qint64 pid : productIds)
        exec(QStringLiteral("INSERT INTO SIPARIS_STOK (ISLEM_YERI, STOK_ID, MIKTAR, GIRIS_CIKIS, TESLIM_YERI, TARIH, SAAT) VALUES (2, :S, 1000, 1, :T, :D, '08:00')"),
             {{QStringLiteral("S"), pid}, {QStringLiteral("T"), places.first()}, {QStringLiteral("D"), QDate::currentDate().addDays(-o.days - 1)}});

    // customers
    const QStringList first{QStringLiteral("Ayşe"), QStringLiteral("Fatma"), QStringLiteral("Emine"), QStringLiteral("Hatice"), QStringLiteral("Zeynep"),
                            QStringLiteral("Elif"), QStringLiteral("Şükrü"), QStringLiteral("İsmail"), QStringLiteral("Ömer"), QStringLiteral("Çağrı"),
                            QStringLiteral("Gülşen"), QStringLiteral("Ümit"), QStringLiteral("Ali"), QStringLiteral("Hasan"), QStringLiteral("İbrahim"),
                            QStringLiteral("Özlem"), QStringLiteral("Derya"), QStringLiteral("Burak"), QStringLiteral("Serkan"), QStringLiteral("Yıldız")};
    const QStringList last{QStringLiteral("Yılmaz"), QStringLiteral("Kaya"), QStringLiteral("Demir"), QStringLiteral("Şahin"), QStringLiteral("Çelik"),
                           QStringLiteral("Yıldırım"), QStringLiteral("Öztürk"), QStringLiteral("Aydın"), QStringLiteral("Özdemir"), QStringLiteral("Arslan"),
                           QStringLiteral("Doğan"), QStringLiteral("Kılıç"), QStringLiteral("Aslan"), QStringLiteral("Çetin"), QStringLiteral("Kara"),
                           QStringLiteral("Koç"), QStringLiteral("Kurt"), QStringLiteral("Özkan"), QStringLiteral("Şimşek"), QStringLiteral("Güneş")};
    const QStringList streets{QStringLiteral("Atatürk Cad."), QStringLiteral("Cumhuriyet Mah. Gül Sok."), QStringLiteral("İstiklal Cad."),
                              QStringLiteral("Bağlar Mah. Çınar Sok."), QStringLiteral("Şehitler Cad."), QStringLiteral("Üsküdar Yolu")};
    const QStringList firms{QStringLiteral("Ltd. Şti."), QStringLiteral("A.Ş."), QStringLiteral("Eczanesi"), QStringLiteral("Kırtasiye"), QStringLiteral("Ofis")};
    // Customer codes start from this value and each customer takes NextCode of the previous one.
    QString code = QStringLiteral("000000");
    struct Cust { qint64 id; QString phone; };
    QList<Cust> customers;
    // Prepared once and re-bound for each customer instead of being prepared per row.
    db::Query ins(c, tr);
    ins.prepare(QStringLiteral("INSERT INTO CARI (CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1, TELEFON_2, ACIK_ADRES, ADRES_TARIFI, BOLGE_ID, EMAIL) "
                               "VALUES (:G, :K, :A, :T1, :T2, :AD, :TR, :B, :E) RETURNING ID"));
    for (int i = 0; i < o.customers; ++i) {
        code = NextCode(code);
        const qint64 grp = groups[rnd.bounded(groups.size())];
        QString name = first[rnd.bounded(first.size())] + u' ' + last[rnd.bounded(last.size())];
        // Customers outside the individual group get a surname plus a firm suffix in place of a
        // person's name.
        if (grp != gHome)
            name = last[rnd.bounded(last.size())] + u' ' + firms[rnd.bounded(firms.size())];
        const bool mobile = rnd.bounded(3) != 0;
        // Two customers in three get a mobile number. The modulo binds before the addition:
        // customer 2 gives 300000000 + 15838, so "05300015838". Landlines step by 389 after
        // "0212".
        const QString phone = mobile ? QStringLiteral("05%1").arg(300000000 + i * 7919 % 99999999, 9, 10, QChar(u'0'))
                                     : QStringLiteral("0212%1").arg(2000000 + i * 389, 7, 10, QChar(u'0'));
        ins.setParam(QStringLiteral("G"), grp);
        ins.setParam(QStringLiteral("K"), code);
        ins.setParam(QStringLiteral("A"), name);
        ins.setParam(QStringLiteral("T1"), phone);
        // About one customer in five gets a second phone, one in two an address hint and one in
        // four an email; the rest get NULL.
        ins.setParam(QStringLiteral("T2"), rnd.bounded(5) == 0 ? QVariant(QStringLiteral("0216%1").arg(3000000 + i, 7, 10, QChar(u'0'))) : QVariant());
        ins.setParam(QStringLiteral("AD"), QStringLiteral("%1 No:%2 D:%3").arg(streets[rnd.bounded(streets.size())]).arg(1 + rnd.bounded(120)).arg(1 + rnd.bounded(20)));
        ins.setParam(QStringLiteral("TR"), rnd.bounded(2) ? QVariant(QStringLiteral("Market karşısı, %1. kat").arg(1 + rnd.bounded(8))) : QVariant());
        ins.setParam(QStringLiteral("B"), regionIds[rnd.bounded(regionIds.size())]);
        ins.setParam(QStringLiteral("E"), rnd.bounded(4) == 0 ? QVariant(QStringLiteral("musteri%1@ornek.com.tr").arg(i + 1)) : QVariant());
        ins.execute();
        customers << Cust{ins.value(0).toLongLong(), phone};
    }
    // Stores the last customer code handed out as the counter in the settings row.
    exec(QStringLiteral("UPDATE TANIMLAR SET CARI_NO = :N"), {{QStringLiteral("N"), code}});

    // orders with lines, collections and deliveries
    db::Query ord(c, tr), line(c, tr), cash(c, tr);
    ord.prepare(QStringLiteral("INSERT INTO SIPARIS (SIPARIS_NO, KAYNAK, CARI_ID, TELEFON, HATNO, TARIH, SAAT, DURUM, TESLIM, TESLIM_SAAT, TESLIM_EDILDI, TAHSIL_EDILDI, YAZDIRILDI) "
                               "VALUES (:NO, :K, :C, :T, :H, :D, :S, :DU, :TD, :TS, :TE, :TA, :Y) RETURNING ID"));
    line.prepare(QStringLiteral("INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR, ALINAN_BOS) VALUES (1, :O, :S, :M, :B)"));
    cash.prepare(QStringLiteral("INSERT INTO KASA (ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, TARIH, SAAT, CARI_ID, SIPARIS_ID, TESLIM_YERI, ODEME_TIPI, ACIKLAMA) "
                                "SELECT 2, 1, 1, TOPLAM, TARIH, SAAT, CARI_ID, ID, :T, 1, 'Sipariş Tahsilat' FROM SIPARIS WHERE ID = :O"));
    QString orderNo = QStringLiteral("000000");
    const QDate today = QDate::currentDate();
    // Days run from the oldest to today, so order numbers rise with date.
    for (int d = o.days - 1; d >= 0; --d) {
        const QDate day = today.addDays(-d);
        // The order count per day lies between ordersPerDay/2 and ordersPerDay/2 + ordersPerDay:
        // 10 per day gives 5 to 15.
        const int n = o.ordersPerDay / 2 + rnd.bounded(o.ordersPerDay + 1);
        QList<QTime> times;
        // Today's orders lie before the present moment.
        const int now = QTime::currentTime().msecsSinceStartOfDay() / 1000;
        // Past days spread orders over 08:00 to 21:00. Today uses the 13 hours before the present,
        // clipped at midnight, with a span of at least one second so bounded() never gets zero.
        const int start = d == 0 ? std::max(0, now - 13 * 3600) : 8 * 3600;
        const int span = d == 0 ? std::max(1, now - start) : 13 * 3600;
        for (int k = 0; k < n; ++k)
            times << QTime(0, 0).addSecs(start + rnd.bounded(span));
        // Sorting before numbering makes order numbers follow order times within a day.
        std::sort(times.begin(), times.end());
        for (const QTime &t : times) {
            orderNo = NextCode(orderNo);
            const Cust &cu = customers[rnd.bounded(customers.size())];
            const bool old = d > 0;
            // Past orders are status 3, with one in twenty status 4. Today's orders take status 1,
            // 2 or 3 at random, and only status 3 counts as delivered.
            const int status = old ? (rnd.bounded(20) == 0 ? 4 : 3) : 1 + rnd.bounded(3);
            const bool delivered = status == 3;
            ord.setParam(QStringLiteral("NO"), orderNo);
            ord.setParam(QStringLiteral("K"), rnd.bounded(4) == 0 ? 2 : 1);
            ord.setParam(QStringLiteral("C"), cu.id);
            ord.setParam(QStringLiteral("T"), cu.phone);
            ord.setParam(QStringLiteral("H"), QString::number(1 + rnd.bounded(2)));
            ord.setParam(QStringLiteral("D"), day);
            ord.setParam(QStringLiteral("S"), t);
            ord.setParam(QStringLiteral("DU"), status);
            ord.setParam(QStringLiteral("TD"), delivered ? QVariant(day) : QVariant());
            // Delivered orders are marked delivered 20 to 80 minutes after the order time.
            ord.setParam(QStringLiteral("TS"), delivered ? QVariant(t.addSecs(1200 + rnd.bounded(3600))) : QVariant());
            ord.setParam(QStringLiteral("TE"), delivered ? QStringLiteral("True") : QStringLiteral("False"));
            // About 70% of delivered orders are paid; undelivered ones never are.
            const bool paid = delivered && rnd.bounded(10) < 7;
            ord.setParam(QStringLiteral("TA"), paid ? QStringLiteral("True") : QStringLiteral("False"));
            // Past orders are always marked printed; today's orders only half the time.
            ord.setParam(QStringLiteral("Y"), old || rnd.bounded(2) ? QStringLiteral("True") : QStringLiteral("False"));
            ord.execute();
            const qint64 oid = ord.value(0).toLongLong();
            const int lines = 1 + rnd.bounded(3);
            for (int l = 0; l < lines; ++l) {
                const int pi = rnd.bounded(productIds.size());
                // Product index 0, the water jug, is ordered 1 to 4 at a time, other products 1 or
                // 2. For deposit products the same number of empties is recorded as taken back.
                const int qty = 1 + rnd.bounded(pi == 0 ? 4 : 2);
                line.setParam(QStringLiteral("O"), oid);
                line.setParam(QStringLiteral("S"), productIds[pi]);
                line.setParam(QStringLiteral("M"), qty);
                line.setParam(QStringLiteral("B"), products[pi].deposit ? QVariant(qty) : QVariant(0));
                line.execute();
            }
            if (paid) {
                // The collection amount, date, time and customer are copied from the order row by
                // the select, after its lines are inserted. The place is drawn from the two
                // vehicles, never the depot.
                cash.setParam(QStringLiteral("O"), oid);
                cash.setParam(QStringLiteral("T"), places[1 + rnd.bounded(2)]);
                cash.execute();
            }
        }
    }
    // Stores the last order number as the order counter, in the same way as the customer counter.
    exec(QStringLiteral("UPDATE TANIMLAR SET SIPARIS_NO = :N"), {{QStringLiteral("N"), orderNo}});

    // a few cash vouchers
    for (int d = 0; d < o.days; d += 7) {
        // One voucher every seven days back from today, each for 500 to 1999, booked at the depot.
        exec(QStringLiteral("INSERT INTO KASA (ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, TARIH, SAAT, TESLIM_YERI, ACIKLAMA) VALUES (1, 5, 2, :T, :D, '18:00', :P, :A)"),
             {{QStringLiteral("T"), QVariant::fromValue(money(500 + rnd.bounded(1500)))}, {QStringLiteral("D"), today.addDays(-d)},
              {QStringLiteral("P"), places.first()}, {QStringLiteral("A"), QStringLiteral("Yakıt gideri")}});
    }
    // The single commit makes all demo rows visible together.
    tr.commit();
}

} // namespace data
