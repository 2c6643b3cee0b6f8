// Times the customer card and the search window as an operator meets them,
// on the output of `generate`, beside isql-fb running the same statements:
//   bench_customercard FIRM.FDB [ISQL]
// Work on a copy: the saves are committed (an edit writes the name back as
// it was; the new customers stay).
//
//  - opening a customer's card (the row with its balance from the summary,
//    the groups and the regions);
//  - "Tamam" on an edited customer: the phone check against the open order's
//    number, the post with its re-read of the balance, the commit;
//  - "Tamam" on a new customer: the same and the counter written back;
//  - the search window's first page, and a name typed in its filter row.
#include "common/Navigator.h"
#include "common/ListGrid.h"
#include "common/Prompt.h"
#include "customers/TFrm_Cari_Arama.h"
#include "customers/TFrm_Cari_Kart.h"
#include "data/DataModule.h"
#include "db/Dataset.h"
#include "db/Error.h"
#include "db/Query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cstdio>
#include <memory>

namespace {

QString g_db, g_isql = QStringLiteral("isql-fb");

// Mean total "Elapsed time" isql reports for one repetition of the statements.
double isqlMs(const QStringList &statements, int reps)
{
    QTemporaryFile f;
    f.open();
    QByteArray script = "SET STATS ON;\nSET LIST ON;\nSET HEADING OFF;\n";
    for (int r = 0; r < reps; ++r)
        for (const QString &s : statements)
            script += s.toUtf8() + ";\n";
    f.write(script);
    f.flush();
    QProcess p;
    p.start(g_isql, {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"),
                     QStringLiteral("SYSDBA"), QStringLiteral("-i"), f.fileName(), g_db});
    p.waitForFinished(-1);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(QStringLiteral("Elapsed time\\s*=\\s*([0-9.]+) sec"));
    double total = 0;
    for (auto it = re.globalMatch(out); it.hasNext();)
        total += it.next().captured(1).toDouble();
    return total * 1000.0 / reps;
}

void report(const char *what, double ms, double isql, double target)
{
    std::printf("%-46s program %8.3f ms   isql-fb %8.3f ms   target %.0f ms %s\n", what, ms, isql, target,
                ms <= target ? "ok" : "MISSED");
}

// Mean of the timed part over reps runs; setup runs before each, untimed.
template <typename Setup, typename Timed>
double meanMs(int reps, Setup &&setup, Timed &&timed)
{
    setup();
    timed(); // warm
    double total = 0;
    for (int i = 0; i < reps; ++i) {
        setup();
        QElapsedTimer t;
        t.start();
        timed();
        total += t.nsecsElapsed() / 1e6;
    }
    return total / reps;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_customercard FIRM.FDB [ISQL]\n");
        return 2;
    }
    g_db = QString::fromLocal8Bit(argv[1]);
    if (argc > 2)
        g_isql = QString::fromLocal8Bit(argv[2]);
    // Every message would be a modal box: record them instead, and fail.
    auto &prompt = common::ScriptedPrompt::installNew();
    using customers::TFrm_Cari_Kart;
    try {
        db::ConnectionParams p;
        p.database = g_db;
        qint64 customers = 0, someone = 0;
        QString phone;
        {
            data::TFrm_DataModule dm;
            dm.connectTo(p);
            customers = db::Query::scalar(dm.IBDatabase, dm.IBTransaction, QStringLiteral("select count(*) from cari")).toLongLong();
            someone = customers / 2;
            phone = db::Query::scalar(dm.IBDatabase, dm.IBTransaction, QStringLiteral("select telefon_1 from cari where id = :id"),
                                      {{QStringLiteral("id"), someone}})
                        .toString();
        }
        std::printf("database: %s, %lld customers; customer %lld, phone %s\n\n", qPrintable(g_db), customers, someone,
                    qPrintable(phone));

        // isql first: an embedded file admits one process at a time.
        const QString oneCustomer = data::customerBalanceSelect() + QStringLiteral("WHERE cari.ID = %1 ORDER BY cari.ID ").arg(someone);
        const QString phoneCheck = QStringLiteral("select count(*) from CARI where TELEFON_1 = '%1' or TELEFON_2 = '%1' or TELEFON_3 = '%1' "
                                                  "or TELEFON_4 = '%1' or TELEFON_5 = '%1' or TELEFON_6 = '%1'").arg(phone);
        const double isqlOpen = isqlMs({oneCustomer, QStringLiteral("select PR_ID, PR_NAME from cari_grup"),
                                        QStringLiteral("select bolge.*, personel.personel from bolge left join personel on (bolge.personel_id = personel.id) ORDER BY bolge")},
                                       20);
        const double isqlSave = isqlMs({phoneCheck, QStringLiteral("update cari set cari_adi = cari_adi where id = %1").arg(someone), oneCustomer,
                                        QStringLiteral("commit")},
                                       20);
        const double isqlSearch = isqlMs({QStringLiteral("select ID, CARI_KODU, CARI_ADI from cari order by CARI_KODU rows 20")}, 10);

        data::TFrm_DataModule dm;
        dm.connectTo(p);
        dm.activate();
        common::Navigator nav(&dm, nullptr);
        // An order card is open: every save checks its phone.
        nav.setHandler(common::nav::OpenOrderPhone, [&](const common::NavRequest &) -> QVariant { return phone; });

        std::unique_ptr<TFrm_Cari_Kart> card;
        TFrm_Cari_Kart::Request edit;
        edit.id = someone;
        const double openMs = meanMs(20, [&] { card.reset(); }, [&] {
            card = std::make_unique<TFrm_Cari_Kart>(dm, nav);
            card->prepare(edit);
        });
        report("customer card opened", openMs, isqlOpen, 100);

        // A different customer each time (the name gets a blank, taken off
        // again below), as a day's edits are spread over the customers.
        QList<std::pair<qint64, QString>> edited;
        const double saveMs = meanMs(
            50,
            [&] {
                card = std::make_unique<TFrm_Cari_Kart>(dm, nav);
                TFrm_Cari_Kart::Request r;
                r.id = someone + 1 + edited.size();
                card->prepare(r);
                edited.append({r.id, card->Edt_Cari_Adi->text()});
                card->Edt_Cari_Adi->setText(edited.last().second + QStringLiteral(" "));
            },
            [&] {
                if (!card->save())
                    throw db::Error(QStringLiteral("save refused: ") + prompt.texts().join(u'|'));
            });
        report("customer card saved (edit)", saveMs, isqlSave, 100);
        // The names as they were.
        for (const auto &[id, name] : edited) {
            card = std::make_unique<TFrm_Cari_Kart>(dm, nav);
            TFrm_Cari_Kart::Request r;
            r.id = id;
            card->prepare(r);
            card->Edt_Cari_Adi->setText(name);
            card->save();
        }

        TFrm_Cari_Kart::Request fresh;
        fresh.origin = TFrm_Cari_Kart::CardOrigin::OrderCard;
        fresh.phone = QStringLiteral("0500 000 00 00");
        const double newMs = meanMs(
            20,
            [&] {
                card = std::make_unique<TFrm_Cari_Kart>(dm, nav);
                card->prepare(fresh);
                card->Edt_Cari_Adi->setText(QStringLiteral("ÖLÇÜM MÜŞTERİSİ"));
            },
            [&] {
                if (!card->save())
                    throw db::Error(QStringLiteral("save refused: ") + prompt.texts().join(u'|'));
            });
        report("customer card saved (new, counter written)", newMs, -1, 100);
        card.reset();

        std::unique_ptr<customers::TFrm_Cari_Arama> search;
        const double searchMs = meanMs(10, [&] { search.reset(); }, [&] {
            search = std::make_unique<customers::TFrm_Cari_Arama>(dm, nav);
            search->showList();
        });
        report("search window, first page", searchMs, isqlSearch, 200);
        const double filterMs = meanMs(10, [&] { search->grid()->setFilterText(QStringLiteral("CARI_ADI"), QString()); },
                                       [&] { search->grid()->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("şükrü")); });
        report("search window, filter row, common name", filterMs, -1, 200);
        const double rareMs = meanMs(3, [&] { search->grid()->setFilterText(QStringLiteral("CARI_ADI"), QString()); },
                                     [&] { search->grid()->setFilterText(QStringLiteral("CARI_ADI"), QStringLiteral("ığdır")); });
        report("search window, filter row, name nobody has", rareMs, -1, 200);
        search.reset();
        if (!prompt.messages().isEmpty())
            throw db::Error(QStringLiteral("unexpected messages: ") + prompt.texts().join(u'|'));
    } catch (const db::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
