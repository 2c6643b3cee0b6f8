-- Firm database, version 3: running totals per customer and per product,
-- kept by the rules of version 4, so a list of balances or stock levels
-- reads one small row per customer or product instead of summing every
-- order, cash row and stock movement behind it.
--
-- Both tables only ever receive new rows while the firm works: a change of
-- an order, cash row or stock movement adds a row with the difference it
-- makes. No two workstations ever wait for or fail on the same summary row,
-- however long their order cards stay open. A figure is the sum of the rows
-- of its customer or product; OZET_TOPLA (version 4) folds them into one row
-- each from time to time.

-- CARI_OZET: per customer (CARI_ID never -1 or null)
--   ALACAK  sum of KASA.GELIR
--   BORC    sum of SIPARIS.TOPLAM plus sum of KASA.GIDER
--   SON_SIPARIS_TARIH  the latest order date a row brings; the greatest
--           over the rows is the last order date unless a row has
--           TARIH_YENILE 1: an order of that date left the customer (deleted,
--           moved to another customer or re-dated), and the last date is
--           then read from SIPARIS until the next fold.
CREATE TABLE CARI_OZET (
    CARI_ID            INTEGER NOT NULL,
    ALACAK             NUMERIC(18,6) DEFAULT 0 NOT NULL,
    BORC               NUMERIC(18,6) DEFAULT 0 NOT NULL,
    SON_SIPARIS_TARIH  DATE,
    TARIH_YENILE       SMALLINT DEFAULT 0 NOT NULL
);
CREATE INDEX IDX_CARI_OZET_CARI_ID ON CARI_OZET (CARI_ID);

-- STOK_OZET: per product, over every SIPARIS_STOK row whatever its place
--   DOLU   sum of GIRIS_MIKTAR minus sum of CIKIS_MIKTAR
--   BOS    sum of GIRIS_BOS minus sum of CIKIS_BOS
--   SATIR  number of rows: the empties figure is null for a product without
--          any, as a plain sum over no rows would be
CREATE TABLE STOK_OZET (
    STOK_ID  INTEGER NOT NULL,
    DOLU     NUMERIC(18,4) DEFAULT 0 NOT NULL,
    BOS      NUMERIC(18,4) DEFAULT 0 NOT NULL,
    SATIR    INTEGER DEFAULT 0 NOT NULL
);
CREATE INDEX IDX_STOK_OZET_STOK_ID ON STOK_OZET (STOK_ID);
