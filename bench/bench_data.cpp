// Times the data paths an operator waits on, through the program's own
// layer, beside isql-fb running the same statements in the same run:
//   bench_data FIRM.FDB [ISQL]
// Each figure is a mean over repeated runs on a warm database. Run it on
// the output of `generate`.
#include "data/DataModule.h"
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
    QTemporaryFile f;
    f.open();
    QByteArray script = "SET STATS ON;\nSET LIST ON;\nSET HEADING OFF;\n";
    for (int r = 0; r < reps; ++r)
        for (const QString &s : statements)
            script += s.toUtf8() + ";\n";
    if (rollback)
        script += "ROLLBACK;\n";
    f.write(script);
    f.flush();
    QProcess p;
    p.start(g_isql, {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                     QStringLiteral("-i"), f.fileName(), g_db});
    p.waitForFinished(-1);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(QStringLiteral("Elapsed time\\s*=\\s*([0-9.]+) sec"));
    double total = 0;
    int n = 0;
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
    f(); // warm
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < reps; ++i)
        f();
    return t.nsecsElapsed() / 1e6 / reps;
}

void report(const char *what, double ms, double isql, double target)
{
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
        data::TFrm_DataModule dm;
        db::ConnectionParams p;
        p.database = g_db;
        dm.connectTo(p);
        const qint64 customers = db::Query::scalar(dm.IBDatabase, dm.IBTransaction, QStringLiteral("select count(*) from cari")).toLongLong();
        const qint64 orders = db::Query::scalar(dm.IBDatabase, dm.IBTransaction, QStringLiteral("select count(*) from siparis")).toLongLong();
        std::printf("database: %s, %lld customers, %lld orders\n\n", qPrintable(g_db), customers, orders);
        // An embedded file admits one process at a time: isql runs first.
        dm.disconnect();
        const qint64 orderId = orders / 2;
        QString lookupLiteral = data::callerLookupSelect();
        lookupLiteral.replace(QStringLiteral(":tno"), QStringLiteral("'05%1'").arg(17 * 7907 % customers + 1, 9, 10, QChar(u'0')));
        const QString custSql = data::customerBalanceSelect() + QStringLiteral("WHERE CARI_GRUP_ID=:PR_ID ORDER BY ID ");
        QString custLiteral = custSql;
        custLiteral.replace(QStringLiteral(":PR_ID"), QStringLiteral("1"));
        const QString orderSql = QStringLiteral(
            "select siparis.ID,siparis.TARIH,siparis.SAAT,siparis.kaynak,siparis.durum,siparis.NOTLAR,siparis.HATNO, "
            "siparis.TELEFON,siparis.TESLIM_EDILDI,siparis.TOPLAM,siparis.TAHSILAT,siparis.BAKIYE,siparis.TAHSIL_EDILDI,siparis.YAZDIRILDI,siparis.SIPARIS_NO, "
            "cari.cari_kodu, cari.cari_adi, personel.personel, cari.acik_adres, cari.adres_tarifi, bolge.bolge "
            "from siparis left join cari on(siparis.cari_id = cari.id) left join personel on (siparis.personel_id = personel.id) "
            "left join bolge on (cari.bolge_id = bolge.id) where 1=1 ");
        const QString today = QStringLiteral(" and tarih between current_date and current_date ");
        const QStringList postSql{
            QStringLiteral("insert into siparis_stok (id, islem_yeri, siparis_id, stok_id, miktar) values (gen_id(gen_siparis_stok_id, 1), 1, %1, 3, 2) returning id").arg(orderId),
            QStringLiteral("select siparis_stok.*, stok.stok_adi from siparis_stok left join stok on (siparis_stok.stok_id = stok.id) where siparis_id = %1 and siparis_stok.id = gen_id(gen_siparis_stok_id, 0)").arg(orderId),
            QStringLiteral("select * from siparis where id = %1").arg(orderId)};
        const double isqlLookup = isqlMs({lookupLiteral}, 50);
        const double isqlCust = isqlMs({custLiteral + QStringLiteral(" ROWS 1 TO 50")}, 10);
        const double isqlOrders = isqlMs({orderSql + QStringLiteral(" ORDER BY ID DESC ROWS 1 TO 100")}, 10);
        const double isqlToday = isqlMs({orderSql + today + QStringLiteral(" ORDER BY ID DESC ROWS 1 TO 100")}, 10);
        const double isqlPost = isqlMs(postSql, 50, true);
        dm.connectTo(p);
        dm.activate();

        // 1. caller lookup: the phone of an existing customer
        int k = 0;
        auto phone = [&](int i) { return QStringLiteral("05%1").arg((i * 7907) % customers + 1, 9, 10, QChar(u'0')); };
        db::Dataset *tmp = dm.Tbl_Tmp;
        const double lookup = timeMs(200, [&] {
            tmp->close();
            tmp->setSelectSql(data::callerLookupSelect());
            tmp->setParam(QStringLiteral("tno"), phone(k++));
            tmp->open();
            if (tmp->rowCount() != 1)
                throw db::Error(QStringLiteral("lookup found %1 rows").arg(tmp->rowCount()));
        });
        report("caller lookup by phone", lookup, isqlLookup, 5);

        // 2. first page of the customer list with balances
        db::Dataset cust(dm.IBDatabase, dm.IBTransaction);
        cust.setSelectSql(custSql);
        cust.setParam(QStringLiteral("PR_ID"), 1);
        cust.setPageSize(50);
        const double custMs = timeMs(20, [&] { cust.open(); });
        report("customer list, first 50 with balances", custMs, isqlCust, 200);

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
        lines.setUpdateTable(QStringLiteral("SIPARIS_STOK"), QStringLiteral("ID"), QStringLiteral("GEN_SIPARIS_STOK_ID"));
        lines.setParam(QStringLiteral("O"), orderId);
        lines.open();
        db::Dataset header(dm.IBDatabase, dm.Tr_Kayit);
        header.setSelectSql(QStringLiteral("select * from siparis where id = :O"));
        header.setUpdateTable(QStringLiteral("SIPARIS"));
        header.setParam(QStringLiteral("O"), orderId);
        header.open();
        int stock = 0;
        const double post = timeMs(200, [&] {
            lines.insert();
            lines.setValue(QStringLiteral("ISLEM_YERI"), 1);
            lines.setValue(QStringLiteral("SIPARIS_ID"), orderId);
            lines.setValue(QStringLiteral("STOK_ID"), (stock++ % 20) + 1);
            lines.setValue(QStringLiteral("MIKTAR"), 2);
            lines.post();
            header.refreshRow();
        });
        dm.Tr_Kayit.rollbackRetaining();
        report("order line post with its re-reads", post, isqlPost, 10);
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
