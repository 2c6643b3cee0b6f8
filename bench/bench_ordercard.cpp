// Times the order card as the operator waits on it, through the program's
// own windows on the offscreen platform, beside isql-fb running the
// statements the card sends for the same step:
//   bench_ordercard FIRM.FDB [ISQL]
// - a new order card opened (order posted and re-read, lines, collections,
//   groups, products and the choosers' lists read, the window shown);
// - "Ürün Ekle >>" until the new line shows its price and the totals;
// - "Kaydet" of an order with a customer and three lines (counter written
//   back and committed, header posted, the card's transaction committed).
// Run it on a copy of the output of `generate`: saved orders stay in it.
// isql runs first (an embedded file admits one process at a time); the
// product list with the stock sums the card does without is timed there too.
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "common/WindowRegistry.h"
#include "data/DataModule.h"
#include "data/Schema.h"
#include "db/Dataset.h"
#include "db/Error.h"
#include "db/Query.h"
#include "orders/CustomerChooser.h"
#include "orders/TFrm_Siparis_Kart.h"
#include "orders/Windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>

namespace {

QString g_db, g_isql = QStringLiteral("isql-fb");

// Mean "Elapsed time" isql reports per repetition of the statements.
double isqlMs(const QStringList &statements, int reps, bool rollback = true)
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
    return n ? total * 1000.0 / reps : -1;
}

struct Figures {
    double mean = 0, worst = 0;
};

Figures measure(QList<double> ms)
{
    Figures f;
    if (ms.isEmpty())
        return f;
    for (double m : ms)
        f.mean += m;
    f.mean /= ms.size();
    f.worst = *std::max_element(ms.begin(), ms.end());
    return f;
}

void report(const char *what, const Figures &f, double isql, double target)
{
    std::printf("%-46s program %8.2f ms (worst %7.2f)   isql-fb %7.2f ms   target %3.0f ms %s\n", what, f.mean, f.worst, isql,
                target, f.worst <= target ? "ok" : (f.mean <= target ? "ok on average" : "MISSED"));
}

double elapsed(QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_ordercard FIRM.FDB [ISQL]\n");
        return 2;
    }
    g_db = QString::fromLocal8Bit(argv[1]);
    if (argc > 2)
        g_isql = QString::fromLocal8Bit(argv[2]);
    auto &prompt = common::ScriptedPrompt::installNew(true);
    common::RecordingShell::installNew();
    try {
        const data::UpgradeResult up = data::prepareDatabase(g_db, data::Credentials(), data::firmSchema());
        if (up.from != up.to)
            std::printf("schema upgraded from version %d to %d\n", up.from, up.to);

        // The card's statements, as isql runs them.
        const QString order = QStringLiteral("gen_id(gen_siparis_id, 0)");
        const QStringList openSql{
            QStringLiteral("select * from tanimlar"),
            QStringLiteral("select gen_id(gen_siparis_id, 1) from rdb$database"),
            QStringLiteral("insert into siparis (id, siparis_no, kaynak, cari_id) values (%1, '999999', 2, -1)").arg(order),
            QStringLiteral("SELECT siparis.*, CARI.CARI_KODU, CARI.CARI_ADI, CARI.RESIM, CARI.NOTLAR AS CARI_NOTLAR FROM Siparis "
                           "LEFT join CARI on (Siparis.CARI_ID=CARI.id) where siparis.id = %1").arg(order),
            QStringLiteral("select siparis_stok.*, stok.stok_adi, stok.birim from siparis_stok left join stok on (siparis_stok.stok_id = stok.id) "
                           "where siparis_id = %1 order by siparis_stok.id").arg(order),
            QStringLiteral("select kasa.*, odeme_tipi.odeme_tipi as odemetipi, teslim_yeri.teslim_yeri as teslimyeri from kasa "
                           "left join odeme_tipi on (kasa.odeme_tipi = odeme_tipi.id) left join teslim_yeri on (kasa.teslim_yeri = teslim_yeri.id) "
                           "where kasa.siparis_id = %1 order by kasa.id").arg(order),
            QStringLiteral("select * from personel order by personel"),
            QStringLiteral("select * from teslim_yeri"),
            QStringLiteral("select * from odeme_tipi"),
            QStringLiteral("select * from stok_grup order by pr_id"),
            QStringLiteral("select stok.ID, stok.STOK_KODU, stok.STOK_ADI, stok.BIRIM from stok where stok_grup_id = 1 order by id"),
        };
        const QStringList addSql{
            QStringLiteral("select gen_id(gen_siparis_stok_id, 1) from rdb$database"),
            QStringLiteral("insert into siparis_stok (id, islem_yeri, siparis_id, giris_cikis, cari_id, stok_id, miktar) "
                           "values (gen_id(gen_siparis_stok_id, 0), 1, 5000, 2, 5000, 3, 1)"),
            QStringLiteral("select siparis_stok.*, stok.stok_adi, stok.birim from siparis_stok left join stok on (siparis_stok.stok_id = stok.id) "
                           "where siparis_id = 5000 and siparis_stok.id = gen_id(gen_siparis_stok_id, 0)"),
            QStringLiteral("SELECT siparis.*, CARI.CARI_KODU, CARI.CARI_ADI, CARI.RESIM, CARI.NOTLAR AS CARI_NOTLAR FROM Siparis "
                           "LEFT join CARI on (Siparis.CARI_ID=CARI.id) where siparis.id = 5000"),
        };
        const QStringList saveSql{
            QStringLiteral("update tanimlar set siparis_no = siparis_no where id = 1"),
            QStringLiteral("commit"),
            QStringLiteral("update siparis set notlar = notlar where id = 5000"),
            QStringLiteral("SELECT siparis.*, CARI.CARI_KODU, CARI.CARI_ADI, CARI.RESIM, CARI.NOTLAR AS CARI_NOTLAR FROM Siparis "
                           "LEFT join CARI on (Siparis.CARI_ID=CARI.id) where siparis.id = 5000"),
            QStringLiteral("commit"),
        };
        const double isqlOpen = isqlMs(openSql, 20);
        const double isqlAdd = isqlMs(addSql, 50);
        const double isqlSave = isqlMs(saveSql, 20, false);
        const double isqlSums = isqlMs({QStringLiteral("select stok.*, (select coalesce(sum(giris_miktar)-sum(cikis_miktar),0) from siparis_stok "
                                                       "where stok_id=stok.id) as dolu from stok where stok_grup_id = 1 order by id")},
                                       1);

        db::ConnectionParams p;
        p.database = g_db;
        {
            // The program folds the summaries in the background at every
            // start; done here first, so the figures are those of a working
            // day rather than of the first minute.
            db::Connection c;
            c.open(p);
            QElapsedTimer t;
            t.start();
            data::foldSummaries(c);
            std::printf("summaries folded first in %.1f s\n", t.nsecsElapsed() / 1e9);
        }
        data::TFrm_DataModule dm;
        dm.connectTo(p);
        // What activate() does, but the fold.
        dm.Tbl_Tanimlar->open();
        for (db::Transaction *tr : {&dm.IBTransaction, &dm.Tr_Tanim, &dm.Tr_Kayit})
            tr->ensureStarted();
        dm.Para_Ondalik();
        dm.Miktar_Ondalik();
        const qint64 customers = db::Query::scalar(dm.IBDatabase, dm.IBTransaction, QStringLiteral("select count(*) from cari")).toLongLong();
        std::printf("database: %s, %lld customers\n\n", qPrintable(g_db), customers);

        QWidget main;
        main.resize(1200, 800);
        main.show();
        common::Navigator nav(&dm, &main);
        common::WindowRegistry registry;
        orders::registerWindows(registry);
        nav.setHandlers(registry.handlers());
        using orders::TFrm_Siparis_Kart;

        // 1. opening a new order card, from the order list (no customer)
        // and for a known caller
        auto open = [&](qint64 customer) {
            QElapsedTimer t;
            t.start();
            if (customer < 0)
                nav.open(common::nav::NewOrder);
            else
                nav.newOrderForCall({QStringLiteral("1"), QStringLiteral("05000000001"), customer});
            QCoreApplication::processEvents(); // laid out and painted
            return elapsed(t);
        };
        auto cancel = [] {
            if (TFrm_Siparis_Kart *c = TFrm_Siparis_Kart::current())
                c->onIptal();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        QList<double> opens, callOpens;
        for (int i = 0; i < 21; ++i) {
            const double ms = open(-1);
            cancel();
            const double call = open(1 + (i * 7907) % customers);
            cancel();
            if (i > 0) { // the first warms the caches
                opens << ms;
                callOpens << call;
            }
        }
        report("new order card opened (no customer)", measure(opens), isqlOpen, 300);
        report("new order card opened for a known caller", measure(callOpens), isqlOpen, 300);

        // The customer chooser completing what the operator types.
        {
            open(-1);
            orders::CustomerChooser *chooser = TFrm_Siparis_Kart::current()->cbCari;
            const QStringList typed{QStringLiteral("a"), QStringLiteral("ay"), QStringLiteral("ayş"), QStringLiteral("ayşe y"),
                                    QStringLiteral("ö"), QStringLiteral("ömer a"), QStringLiteral("zz")};
            QList<double> finds;
            for (int r = 0; r < 10; ++r)
                for (const QString &t : typed) {
                    QElapsedTimer t0;
                    t0.start();
                    chooser->find(t);
                    finds << elapsed(t0);
                }
            report("customer chooser completing a typed name", measure(finds), -1, 50);
            cancel();
        }

        // 2. "Ürün Ekle >>": the line posted, priced and shown with the totals
        QList<double> adds;
        {
            open(1 + 4242 % customers);
            TFrm_Siparis_Kart *card = TFrm_Siparis_Kart::current();
            for (int i = 0; i < 41; ++i) {
                card->Tbl_StokListe->setCurrentRow(i % card->Tbl_StokListe->rowCount());
                QElapsedTimer t;
                t.start();
                card->btnUrunEkle->click();
                QCoreApplication::processEvents();
                if (i > 0)
                    adds << elapsed(t);
            }
            if (card->Tbl_Siparis_Satir->rowCount() != 41 || card->lblToplam->text().isEmpty())
                throw db::Error(QStringLiteral("lines were not added"));
            cancel();
        }
        report("\"Ürün Ekle >>\" until line and totals show", measure(adds), isqlAdd, 50);

        // 3. "Kaydet" of an order with a customer and three lines
        QList<double> saves;
        for (int i = 0; i < 21; ++i) {
            open(1 + (i * 31) % customers);
            TFrm_Siparis_Kart *card = TFrm_Siparis_Kart::current();
            for (int l = 0; l < 3; ++l)
                card->btnUrunEkle->click();
            QElapsedTimer t;
            t.start();
            card->btnKaydet->click();
            QCoreApplication::processEvents();
            const double ms = elapsed(t);
            if (TFrm_Siparis_Kart::current())
                throw db::Error(QStringLiteral("the card did not save: ") + prompt.texts().join(u'|'));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (i > 0)
                saves << ms;
        }
        report("\"Kaydet\" with three lines", measure(saves), isqlSave, 100);
        std::printf("\nthe product list with its stock summed over every movement (not read by the card): isql-fb %.0f ms\n", isqlSums);
        if (!prompt.messages().isEmpty())
            std::printf("messages: %s\n", qPrintable(prompt.texts().join(QStringLiteral(" | "))));
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
