#pragma once
// A firm for the customer tests: a small group tree and customers with and
// without orders, lines, collections and vouchers.
//
// Groups: 1 Bireysel, 2 Kurumsal (top level), 3 Site under 1, 4 Boş (empty).
// Customers (group; what they have):
//   1 Ayşe     (1) an order 40 days ago (30), a cancelled one 35 days ago (20),
//                  a collection of 15 with the first
//   2 Şükrü    (3) an order 70 days ago (10)
//   3 Gülşen   (1) nothing at all
//   4 Ömer     (1) an order today (10)
//   5 %50 Su   (1) a cash voucher only (income 7)
//   6 Tüp_Gaz  (2) a stock movement (a deposit) only, no order
//   7 O'Neil   (1) an order header without lines, 100 days ago
#include "common/GridTestData.h"

namespace customertest {

inline const char *kFirm = R"(
INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (1, -1, 'Bireysel');
INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (2, -1, 'Kurumsal');
INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (3, 1, 'Site');
INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (4, -1, 'Boş');
ALTER SEQUENCE GEN_CARI_GRUP_ID RESTART WITH 4;
INSERT INTO BOLGE (ID, BOLGE) VALUES (1, 'Merkez');
INSERT INTO STOK (ID, STOK_ADI, BIRIM, FIYAT_1, KDV_ORANI, KDV_DAHIL) VALUES (1, 'Damacana', 'Adet', 10, 0, 'True');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, BOLGE_ID, TELEFON_1, EMAIL) VALUES (1, 1, '000001', 'Ayşe', 1, '5550001', 'ayse@example.com');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, BOLGE_ID) VALUES (2, 3, '000002', 'Şükrü', 1);
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI) VALUES (3, 1, '000003', 'Gülşen');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI) VALUES (4, 1, '000004', 'Ömer');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI) VALUES (5, 1, '000005', '%50 Su');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI) VALUES (6, 2, '000006', 'Tüp_Gaz');
INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI) VALUES (7, 1, '000007', 'O''Neil');
ALTER SEQUENCE GEN_CARI_ID RESTART WITH 100;
INSERT INTO SIPARIS (ID, CARI_ID, TARIH) VALUES (1, 1, CURRENT_DATE - 40);
INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (1, 1, 1, 3);
INSERT INTO SIPARIS (ID, CARI_ID, TARIH, DURUM) VALUES (2, 1, CURRENT_DATE - 35, 4);
INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (1, 2, 1, 2);
INSERT INTO KASA (GELIR_GIDER, TUTAR, SIPARIS_ID, CARI_ID) VALUES (1, 15, 1, 1);
INSERT INTO SIPARIS (ID, CARI_ID, TARIH) VALUES (3, 2, CURRENT_DATE - 70);
INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (1, 3, 1, 1);
INSERT INTO SIPARIS (ID, CARI_ID, TARIH) VALUES (4, 4, CURRENT_DATE);
INSERT INTO SIPARIS_STOK (ISLEM_YERI, SIPARIS_ID, STOK_ID, MIKTAR) VALUES (1, 4, 1, 1);
INSERT INTO KASA (GELIR_GIDER, TUTAR, CARI_ID) VALUES (1, 7, 5);
INSERT INTO SIPARIS_STOK (ISLEM_YERI, GIRIS_CIKIS, STOK_ID, ALINAN_BOS, CARI_ID) VALUES (6, 2, 1, 1, 6);
INSERT INTO SIPARIS (ID, CARI_ID, TARIH) VALUES (5, 7, CURRENT_DATE - 100);
ALTER SEQUENCE GEN_SIPARIS_ID RESTART WITH 100;
)";

} // namespace customertest
