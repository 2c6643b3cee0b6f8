#pragma once
// What the cash tests share: a firm with customers, a courier, a second
// place, a payment type and one row of every origin; the cash tab over it,
// showing 1 Feb 2024 or whatever a test asks; and acting on a modal
// voucher from inside its exec().
#include "cash/CashListPage.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/WindowFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace cashtest {

using cash::CashListPage;

// Runs act on the modal window of type W once its exec() shows it; a
// window act leaves open is cancelled.
template <typename W>
void onModal(std::function<void(W *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w && ++*tries < 3000)
            return;
        timer->stop();
        timer->deleteLater();
        act(w);
        if (w && w->isVisible())
            w->reject();
    });
    timer->start();
}

// Customers 1 ŞEKER AŞ and 2 "100% SU_A'Ş"; courier 1; place 2 Araç;
// payment type 21 Nakit. Rows (1 Feb 2024 unless said): 1 a collection
// (1) of 50 by customer 1, document "A-1"; 2 an order collection (2) of
// 20 on order 7; 3/4 an escrow of 100 from Merkez to Araç (3, types 8 and
// 9); 5 a debit note (4, type 8) and 6 a credit note (4, type 9); 7 a
// payment to the courier (3) of 30 at Araç, 2 Feb; 8 a customer payment to
// customer 2, paid with type 21, 3 Mar.
inline const char *kRows = R"(
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI) VALUES (1, 1, 'C1', 'ŞEKER AŞ');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI) VALUES (2, 1, 'C2', '100% SU_A''Ş');
INSERT INTO PERSONEL (ID, PERSONEL) VALUES (1, 'Kurye Ali');
INSERT INTO TESLIM_YERI (ID, TESLIM_YERI) VALUES (2, 'Araç');
INSERT INTO ODEME_TIPI (ID, ODEME_TIPI) VALUES (21, 'Nakit');
INSERT INTO KASA (ID, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, TARIH, EVRAK_NO, CARI_ID, TESLIM_YERI) VALUES (1, 1, 1, 1, 50, '2024-02-01', 'A-1', 1, 1);
INSERT INTO KASA (ID, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, TARIH, SIPARIS_ID, CARI_ID, ACIKLAMA) VALUES (2, 2, 1, 1, 20, '2024-02-01', 7, 1, 'Sipariş Tahsilat');
INSERT INTO KASA (ID, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, TARIH, TESLIM_YERI, KARSI_HESAP) VALUES (3, 3, 8, 2, 100, '2024-02-01', 1, 2);
INSERT INTO KASA (ID, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, TARIH, TESLIM_YERI, KARSI_HESAP, ANA_HESAP_ID) VALUES (4, 3, 9, 1, 100, '2024-02-01', 2, 1, 3);
INSERT INTO KASA (ID, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, TARIH, CARI_ID) VALUES (5, 4, 8, 2, 15, '2024-02-01', 1);
INSERT INTO KASA (ID, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, TARIH, CARI_ID) VALUES (6, 4, 9, 1, 5, '2024-02-01', 1);
INSERT INTO KASA (ID, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, TARIH, PERSONEL_ID, TESLIM_YERI) VALUES (7, 1, 3, 2, 30, '2024-02-02', 1, 2);
INSERT INTO KASA (ID, ISLEM_YERI, HAREKET_TIPI, GELIR_GIDER, TUTAR, TARIH, CARI_ID, ODEME_TIPI, EVRAK_NO) VALUES (8, 1, 2, 2, 40, '2024-03-03', 2, 21, 'b_%');
ALTER SEQUENCE GEN_KASA_ID RESTART WITH 99;
)";

struct Fixture : testsupport::WindowFixture {
    Fixture()
    {
        execute(kRows);
        nav.setHandler(common::nav::OrderCard, [this](const common::NavRequest &r) -> QVariant {
            requests << QStringLiteral("siparis.kart id=%1 modal=%2").arg(r.id()).arg(r.arg(QStringLiteral("modal")).toString());
            return {};
        });
        page = std::make_unique<CashListPage>(dm(), nav);
        page->resize(1200, 700);
        page->show();
        page->pageShown();
    }
    // The listed keys in order.
    QList<qint64> ids() const
    {
        QList<qint64> out;
        db::Dataset *ds = page->result();
        for (int r = 0; r < ds->rowCount(); ++r)
            out << ds->value(r, QStringLiteral("ID")).toLongLong();
        return out;
    }
    void dates(const QString &from, const QString &to)
    {
        page->fromBox()->setText(from);
        page->toBox()->setText(to);
    }
    bool focus(qint64 id) { return page->result()->locate(QStringLiteral("ID"), id); }
    QVariant committed(const QString &sql) const
    {
        db::Transaction tr(dm().IBDatabase);
        const QVariant v = db::Query::scalar(dm().IBDatabase, tr, sql);
        tr.rollback();
        return v;
    }
    qint64 rows(const QString &where) const
    {
        return committed(QStringLiteral("select count(*) from kasa where ") + where).toLongLong();
    }

    common::Navigator nav{&dm(), nullptr};
    QStringList requests;
    std::unique_ptr<CashListPage> page;
};

} // namespace cashtest
