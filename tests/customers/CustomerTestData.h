#pragma once
// A firm with two customer groups, a region, a product, five customers (two
// of them sharing a phone number, one with an order and a collection) and
// the customer counter at 000005; and what the tests read back from it.
#include "common/Navigator.h"
#include "common/WindowRegistry.h"
#include "customers/Windows.h"
#include "data/DataModule.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/WindowFixture.h"

#include <QtTest>

namespace custtest {

inline const char *kCustomers = R"(
INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (1, -1, 'Genel');
INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (2, -1, 'Bayiler');
INSERT INTO BOLGE (ID, BOLGE) VALUES (1, 'Merkez');
INSERT INTO BOLGE (ID, BOLGE) VALUES (2, 'Sahil');
INSERT INTO STOK (ID, STOK_ADI, BIRIM, FIYAT_1, KDV_ORANI, KDV_DAHIL) VALUES (1, 'Damacana', 'Adet', 10, 0, 'True');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1, BOLGE_ID, ABONE_GRUP_ID, YETKILI, KAMPANYA, NOTLAR)
VALUES (1, 1, '000001', 'ŞAHİN SU', '5551111', 1, 7, 'Ali', 'Yaz', 'Kapıcıya bırakın');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_2) VALUES (2, 1, '000002', 'ışık gaz', '5551111');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1) VALUES (3, 2, '000003', 'IĞDIR TİCARET', '5552222');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI) VALUES (4, 2, '000004', '100% SU');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI) VALUES (5, 2, '000005', 'A_B ÇAĞLAR');
INSERT INTO SIPARIS (ID, SIPARIS_NO, KAYNAK, DURUM, TARIH, SAAT, CARI_ID, TELEFON, HATNO)
VALUES (1, '000001', 1, 1, '2024-03-01', '09:15:00', 1, '5551111', '1');
INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (1, 1, 1, 3);
INSERT INTO KASA (GELIR_GIDER, TUTAR, SIPARIS_ID, CARI_ID) VALUES (1, 4, 1, 1);
UPDATE TANIMLAR SET CARI_NO = '000005';
ALTER SEQUENCE GEN_CARI_ID RESTART WITH 100;
)";

struct Fixture : testsupport::WindowFixture {
    Fixture()
    {
        execute(kCustomers);
        customers::registerWindows(registry);
        nav.setHandlers(registry.handlers());
    }

    // One value read in a transaction of its own: what another workstation sees.
    QVariant scalar(const QString &sql, const QHash<QString, QVariant> &params = {}) const
    {
        db::Connection c;
        c.open(data::paramsFor(firmPath, cred));
        db::Transaction tr(c);
        return db::Query::scalar(c, tr, sql, params);
    }
    QVariant customerValue(qint64 id, const QString &column) const
    {
        return scalar(QStringLiteral("select %1 from cari where id = :id").arg(column), {{QStringLiteral("id"), id}});
    }
    qint64 customerCount() const { return scalar(QStringLiteral("select count(*) from cari")).toLongLong(); }
    QString counter() const { return scalar(QStringLiteral("select cari_no from tanimlar")).toString(); }

    common::WindowRegistry registry;
    common::Navigator nav{&dm(), nullptr};
};

} // namespace custtest
