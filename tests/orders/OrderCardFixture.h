#pragma once
// A small shop for the order card tests, the navigator with the orders
// library's handlers, and the helpers that read what another workstation
// would see (committed rows) and drive the card's modal windows.
#include "common/Navigator.h"
#include "common/WindowRegistry.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "db/Values.h"
#include "orders/CustomerChooser.h"
#include "orders/EditGrid.h"
#include "orders/TFrm_Siparis_Kart.h"
#include "orders/Windows.h"
#include "support/TypeText.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace ordertest {

// Two regions (tiers 1 and 3, the first with its courier), three customers,
// two products in a small group tree, and one committed earlier order of
// ŞİŞLİ SU: two Damacana (240) and three Pet Su (3 x 59 = 177), of which 40
// was collected, so its balance is 377.
inline const char *kShop = R"(
INSERT INTO PERSONEL (ID, PERSONEL) VALUES (1, 'Kurye Ali');
INSERT INTO PERSONEL (ID, PERSONEL) VALUES (2, 'Kurye Veli');
INSERT INTO BOLGE (ID, BOLGE, PERSONEL_ID, FIYAT_KADEMESI) VALUES (1, 'Merkez', 1, 1);
INSERT INTO BOLGE (ID, BOLGE, PERSONEL_ID, FIYAT_KADEMESI) VALUES (2, 'Sahil', NULL, 3);
INSERT INTO ODEME_TIPI (ID, ODEME_TIPI) VALUES (1, 'Nakit');
INSERT INTO ODEME_TIPI (ID, ODEME_TIPI) VALUES (2, 'Kredi Kartı');
INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (1, -1, 'Bireysel');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1, BOLGE_ID, ACIK_ADRES, ADRES_TARIFI, NOTLAR)
  VALUES (1, 1, '000001', 'ŞİŞLİ SU', '5550001', 1, 'Şişli Merkez', 'Camiin yanı', 'Kapı kodu 12');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1, BOLGE_ID, ACIK_ADRES)
  VALUES (2, 1, '000002', 'AHMET YILMAZ', '5550002', 2, 'Sahil Yolu 5');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1, BOLGE_ID) VALUES (3, 1, '000003', 'ÇAĞLAR ÖZ', '5550003', 1);
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1) VALUES (4, 1, '000004', 'SEDA KAYA', '5550004');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1) VALUES (5, 1, '000005', 'CEM ER', '5550005');
INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (1, -1, 'Su');
INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (2, 1, 'Pet');
INSERT INTO STOK (ID, STOK_GRUP_ID, STOK_ADI, BIRIM, KDV_ORANI, KDV_DAHIL, FIYAT_1, FIYAT_2, FIYAT_3, FIYAT_4, FIYAT_5, FIYAT_6)
  VALUES (1, 1, 'Damacana 19 L', 'Adet', 0, 'True', 120, 110, 100, 90, NULL, 70);
INSERT INTO STOK (ID, STOK_GRUP_ID, STOK_ADI, BIRIM, KDV_ORANI, KDV_DAHIL, FIYAT_1)
  VALUES (2, 2, 'Pet Su 0,5 L', 'Koli', 18, 'False', 50);
INSERT INTO SIPARIS (ID, SIPARIS_NO, KAYNAK, CARI_ID) VALUES (1, '000001', 2, 1);
INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (1, 1, 1, 2);
INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (1, 1, 2, 3);
INSERT INTO KASA (ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, CARI_ID, SIPARIS_ID) VALUES (2, 1, 1, 40, 1, 1);
UPDATE TANIMLAR SET SIPARIS_NO = '000001';
ALTER SEQUENCE GEN_SIPARIS_ID RESTART WITH 100;
ALTER SEQUENCE GEN_CARI_ID RESTART WITH 100;
)";

using orders::TFrm_Siparis_Kart;

inline double num(const QVariant &v)
{
    if (auto d = db::toDecimal(v))
        return d->toDouble();
    return v.toDouble();
}

struct Fixture : testsupport::WindowFixture {
    common::Navigator nav{&dm(), nullptr};

    Fixture()
    {
        execute(kShop);
        // The settings row as the shop left it (the module read it before).
        dm().Tbl_Tanimlar->reopen();
        common::WindowRegistry registry;
        orders::registerWindows(registry);
        nav.setHandlers(registry.handlers());
    }
    ~Fixture()
    {
        if (TFrm_Siparis_Kart *card = TFrm_Siparis_Kart::current())
            card->onIptal();
        settle();
        if (!prompt.unexpected().isEmpty())
            QTest::qFail("a question was asked that the test did not expect", __FILE__, __LINE__);
    }

    // Lets deferred deletes and queued calls run.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    TFrm_Siparis_Kart *newOrder(qint64 customer = -1)
    {
        nav.open(common::nav::NewOrder, {{QStringLiteral("customerId"), customer}});
        return TFrm_Siparis_Kart::current();
    }
    TFrm_Siparis_Kart *callOrder(const QString &phone, qint64 customer = -1, const QString &line = QStringLiteral("2"))
    {
        nav.newOrderForCall({line, phone, customer});
        return TFrm_Siparis_Kart::current();
    }

    // What another workstation reads: committed rows only.
    QVariant committed(const QString &sql) const
    {
        db::Connection c;
        c.open(data::paramsFor(firmPath, cred));
        db::Transaction tr(c);
        return db::Query::scalar(c, tr, sql);
    }
    // What the card's own transaction reads.
    static QVariant inCard(TFrm_Siparis_Kart *card, const QString &sql)
    {
        return db::Query::scalar(card->session().dataModule().IBDatabase, card->session().transaction(), sql);
    }

    // Chooses a customer as the operator does: types the start of the name
    // into the chooser and leaves it with Enter.
    static void choose(TFrm_Siparis_Kart *card, const QString &typed)
    {
        activate(card);
        QLineEdit *edit = card->cbCari->editor();
        edit->setFocus();
        edit->selectAll();
        testsupport::typeText(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static void activate(QWidget *w)
    {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    // Adds the product of the list's row, as "Ürün Ekle >>" does.
    static void addProduct(TFrm_Siparis_Kart *card, const QString &name)
    {
        for (int r = 0; r < card->Tbl_StokListe->rowCount(); ++r)
            if (card->Tbl_StokListe->value(r, QStringLiteral("STOK_ADI")).toString() == name) {
                card->grdStok->goToRecord(r);
                card->btnUrunEkle->click();
                return;
            }
        QFAIL(qPrintable(QStringLiteral("no product ") + name));
    }
};

// Runs the action on the modal window of the given kind as soon as it is
// shown (the caller then opens it with exec()).
template <typename W>
void whenModal(std::function<void(W *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto *w = qobject_cast<W *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start();
}

} // namespace ordertest
