-- Firm database: the values the database keeps for the program.
-- Run after firm.sql. The program writes only what the user enters and
-- re-reads every row after posting it, so everything below happens here.
-- (Comments here avoid statement terminators and quote marks, so that a
-- plain statement splitter reads this file safely.)
--
-- Rules
--  Keys: a row inserted without its key gets it from the generator of
--    its table.
--  Arithmetic: CARP_BOL(A, B, C) = A * B / C computed exactly on scaled
--    integers and rounded half away from zero to 6 decimals, so no NUMERIC
--    intermediate (scale 10 or more) can overflow.
--  SIPARIS (order header)
--   - insert: TARIH = current_date, SAAT = current_time, DURUM = 1,
--     TESLIM_EDILDI, TAHSIL_EDILDI, YAZDIRILDI = False, each when null.
--   - insert, or CARI_ID changed to an existing customer:
--     TESLIMAT_ADRESI from CARI.ACIK_ADRES, ADRES_TARIFI from
--     CARI.ADRES_TARIFI, PERSONEL_ID from BOLGE.PERSONEL_ID of the region
--     of the customer. Each only when the field is empty (null or blanks)
--     or, on a customer change, still holds what the previous customer
--     supplied and the same update did not set it.
--   - every insert and update:
--     TOPLAM = sum SATIR_TUTAR and KDV = sum KDV of its lines
--     (SIPARIS_STOK rows with ISLEM_YERI 1), ARA_TOPLAM = TOPLAM - KDV,
--     TAHSILAT = sum GELIR of the KASA rows with its SIPARIS_ID,
--     BAKIYE = TOPLAM - TAHSILAT, all 0 when there are no rows,
--     TESLIM_SURESI = SURE_METNI(TARIH + SAAT, TESLIM + TESLIM_SAAT)
--     with a missing time taken as 00:00, null while TESLIM or TARIH is null.
--   - CARI_ID, TARIH or SAAT changed: its lines take the new CARI_ID,
--     TARIH and SAAT, its KASA rows take the new CARI_ID.
--   - delete: its SIPARIS_STOK rows and KASA rows are deleted.
--  SIPARIS_STOK (stock movements, ISLEM_YERI 1 = order line)
--   - order line: TARIH, SAAT, CARI_ID from the order when null.
--     Any row: TARIH, SAAT still null become current_date, current_time.
--   - GIRIS_CIKIS when null: kind 1 gives 2, 2 gives 1, 3 gives 2,
--     4 and 5 give 2 on the main row (ANA_HESAP_ID null) and 1 on the
--     counter row, 6 stays null.
--   - order line, insert: TESLIM_YERI when null from TANIMLAR.TESLIM_YERI.
--   - order line with a product: BIRIM_FIYAT, STOK_FIYAT, KDV_ORANI,
--     KDV_DURUM, DEPOZITOLU are taken from the product when null, and when
--     STOK_ID changes each one the same update did not change itself.
--     BIRIM_FIYAT = FIYAT_n for the FIYAT_KADEMESI n of the region of the
--     customer (FIYAT_1 without customer, region or a tier 1..6, a null
--     FIYAT_n falls back to FIYAT_1, then 0), STOK_FIYAT = FIYAT_1,
--     KDV_ORANI = STOK.KDV_ORANI (null 0), KDV_DURUM = 2 when
--     STOK.KDV_DAHIL = True, else 1, DEPOZITOLU = STOK.DEPOZITOLU
--     (null False).
--   - order line, every insert and update (null MIKTAR, BIRIM_FIYAT,
--     KDV_ORANI count as 0): TUTAR = MIKTAR * BIRIM_FIYAT.
--     KDV_DURUM 2: KDV = TUTAR * rate / (100 + rate), SATIR_TUTAR = TUTAR.
--     Otherwise: KDV = TUTAR * rate / 100, SATIR_TUTAR = TUTAR + KDV.
--     Each product rounded half away from zero to 6 decimals.
--   - any row: GIRIS_MIKTAR, CIKIS_MIKTAR = MIKTAR when GIRIS_CIKIS is
--     1, 2 respectively, the other side 0.
--     GIRIS_BOS, CIKIS_BOS: kind 1 books ALINAN_BOS in (GIRIS_BOS),
--     kinds 4 and 6 book ALINAN_BOS by GIRIS_CIKIS (1 in, 2 out),
--     kind 5 books ALINAN_BOS out on the main row and nothing on the
--     counter row, the side that does not apply and every other kind 0.
--     None of the four is ever null.
--   - the order header is recomputed after an order line is inserted,
--     deleted, moved to another order or changes its amounts.
--  KASA
--   - GELIR_GIDER 1: GELIR = TUTAR, GIDER = 0. GELIR_GIDER 2: GIDER = TUTAR,
--     GELIR = 0. Otherwise both 0 (null TUTAR counts as 0).
--     TARIH, SAAT when null become current_date, current_time.
--   - the order header is recomputed when a row with a SIPARIS_ID is
--     inserted or deleted, changes its GELIR or moves to another order.

SET TERM ^ ;

-- A * B / C, exact, rounded half away from zero to 6 decimals.
-- Works on |A| * 1e6, |B| * 1e4 and |C| * 1e4 as BIGINT and splits the
-- division so that no step leaves 64 bits for results that fit
-- NUMERIC(18,6) (and |B * C| below about 9e10). C = 0 gives 0.
CREATE FUNCTION CARP_BOL (A NUMERIC(18,6), B NUMERIC(18,4), C NUMERIC(18,4))
RETURNS NUMERIC(18,6)
AS
DECLARE VARIABLE NEG BOOLEAN;
DECLARE VARIABLE AI BIGINT;
DECLARE VARIABLE BI BIGINT;
DECLARE VARIABLE CI BIGINT;
DECLARE VARIABLE Q BIGINT;
DECLARE VARIABLE R BIGINT;
DECLARE VARIABLE X BIGINT;
DECLARE VARIABLE RES NUMERIC(18,6);
BEGIN
    IF (A IS NULL OR B IS NULL OR C IS NULL OR C = 0 OR A = 0 OR B = 0) THEN
        RETURN 0;
    NEG = ((A < 0) <> (B < 0)) <> (C < 0);
    AI = TRUNC(ABS(A)) * 1000000 + CAST((ABS(A) - TRUNC(ABS(A))) * 1000000 AS BIGINT);
    BI = TRUNC(ABS(B)) * 10000 + CAST((ABS(B) - TRUNC(ABS(B))) * 10000 AS BIGINT);
    CI = TRUNC(ABS(C)) * 10000 + CAST((ABS(C) - TRUNC(ABS(C))) * 10000 AS BIGINT);
    -- result * 1e6 = AI * BI / CI = Q * BI + R * BI / CI
    Q = AI / CI;
    R = MOD(AI, CI);
    X = Q * BI + (R * BI) / CI;
    IF (2 * MOD(R * BI, CI) >= CI) THEN
        X = X + 1;
    RES = (X / 1000000) + MOD(X, 1000000) * 0.000001;
    IF (NEG) THEN
        RES = -RES;
    RETURN RES;
END^

-- Readable delivery time, for example 1 gün 2 saat 5 dakika, 45 dakika,
-- 2 saat:
-- whole minutes (seconds dropped), zero parts left out, 0 dakika for
-- less than a minute, a leading minus sign when the end lies before the start.
CREATE FUNCTION SURE_METNI (BAS TIMESTAMP, BIT TIMESTAMP)
RETURNS VARCHAR(50)
AS
DECLARE VARIABLE DK BIGINT;
DECLARE VARIABLE GUN BIGINT;
DECLARE VARIABLE SA BIGINT;
DECLARE VARIABLE ISARET VARCHAR(1) = '';
DECLARE VARIABLE S VARCHAR(50) = '';
BEGIN
    IF (BAS IS NULL OR BIT IS NULL) THEN
        RETURN NULL;
    DK = DATEDIFF(SECOND FROM BAS TO BIT);
    IF (DK < 0) THEN
    BEGIN
        DK = -DK;
        ISARET = '-';
    END
    DK = DK / 60;
    IF (DK = 0) THEN
        RETURN _UTF8 '0 dakika';
    GUN = DK / 1440;
    SA = MOD(DK, 1440) / 60;
    DK = MOD(DK, 60);
    IF (GUN > 0) THEN
        S = GUN || _UTF8 ' gün';
    IF (SA > 0) THEN
    BEGIN
        IF (S <> '') THEN
            S = S || ' ';
        S = S || SA || ' saat';
    END
    IF (DK > 0) THEN
    BEGIN
        IF (S <> '') THEN
            S = S || ' ';
        S = S || DK || ' dakika';
    END
    RETURN ISARET || S;
END^

-- ---------------------------------------------------------------- keys

CREATE TRIGGER CARI_BI FOR CARI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_CARI_ID;
END^

CREATE TRIGGER CARI_GRUP_BI FOR CARI_GRUP
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.PR_ID IS NULL) THEN
        NEW.PR_ID = NEXT VALUE FOR GEN_CARI_GRUP_ID;
END^

CREATE TRIGGER STOK_GRUP_BI FOR STOK_GRUP
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.PR_ID IS NULL) THEN
        NEW.PR_ID = NEXT VALUE FOR GEN_STOK_GRUP_ID;
END^

CREATE TRIGGER BOLGE_BI FOR BOLGE
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_BOLGE_ID;
END^

CREATE TRIGGER PERSONEL_BI FOR PERSONEL
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_PERSONEL_ID;
END^

CREATE TRIGGER TESLIM_YERI_BI FOR TESLIM_YERI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_TESLIM_YERI_ID;
END^

CREATE TRIGGER ODEME_TIPI_BI FOR ODEME_TIPI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_ODEME_TIPI_ID;
END^

CREATE TRIGGER BIRIM_BI FOR BIRIM
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_BIRIM_ID;
END^

CREATE TRIGGER STOK_BI FOR STOK
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_STOK_ID;
END^

-- ------------------------------------------------------ SIPARIS (orders)

CREATE TRIGGER SIPARIS_BI FOR SIPARIS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_SIPARIS_ID;
    IF (NEW.TARIH IS NULL) THEN
        NEW.TARIH = CURRENT_DATE;
    IF (NEW.SAAT IS NULL) THEN
        NEW.SAAT = CURRENT_TIME;
    IF (NEW.DURUM IS NULL) THEN
        NEW.DURUM = 1;
    IF (NEW.TESLIM_EDILDI IS NULL) THEN
        NEW.TESLIM_EDILDI = 'False';
    IF (NEW.TAHSIL_EDILDI IS NULL) THEN
        NEW.TAHSIL_EDILDI = 'False';
    IF (NEW.YAZDIRILDI IS NULL) THEN
        NEW.YAZDIRILDI = 'False';
END^

-- Address, directions and courier follow the customer until the user
-- types values of their own.
CREATE TRIGGER SIPARIS_BIU_CARI FOR SIPARIS
ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
DECLARE VARIABLE BULUNDU SMALLINT = 0;
DECLARE VARIABLE ADRES VARCHAR(500);
DECLARE VARIABLE TARIF VARCHAR(500);
DECLARE VARIABLE KURYE INTEGER;
DECLARE VARIABLE ESKI_ADRES VARCHAR(500);
DECLARE VARIABLE ESKI_TARIF VARCHAR(500);
DECLARE VARIABLE ESKI_KURYE INTEGER;
BEGIN
    IF (UPDATING) THEN
        IF (NEW.CARI_ID IS NOT DISTINCT FROM OLD.CARI_ID) THEN
            EXIT;
    IF (NEW.CARI_ID IS NULL OR NEW.CARI_ID = -1) THEN
        EXIT;

    SELECT 1, C.ACIK_ADRES, C.ADRES_TARIFI, B.PERSONEL_ID
      FROM CARI C LEFT JOIN BOLGE B ON B.ID = C.BOLGE_ID
     WHERE C.ID = NEW.CARI_ID
      INTO :BULUNDU, :ADRES, :TARIF, :KURYE;
    IF (BULUNDU = 0) THEN
        EXIT;

    IF (UPDATING) THEN
        SELECT C.ACIK_ADRES, C.ADRES_TARIFI, B.PERSONEL_ID
          FROM CARI C LEFT JOIN BOLGE B ON B.ID = C.BOLGE_ID
         WHERE C.ID = OLD.CARI_ID
          INTO :ESKI_ADRES, :ESKI_TARIF, :ESKI_KURYE;

    IF (COALESCE(TRIM(NEW.TESLIMAT_ADRESI), '') = ''
        OR (UPDATING AND NEW.TESLIMAT_ADRESI IS NOT DISTINCT FROM OLD.TESLIMAT_ADRESI
            AND OLD.TESLIMAT_ADRESI IS NOT DISTINCT FROM ESKI_ADRES)) THEN
        NEW.TESLIMAT_ADRESI = ADRES;

    IF (COALESCE(TRIM(NEW.ADRES_TARIFI), '') = ''
        OR (UPDATING AND NEW.ADRES_TARIFI IS NOT DISTINCT FROM OLD.ADRES_TARIFI
            AND OLD.ADRES_TARIFI IS NOT DISTINCT FROM ESKI_TARIF)) THEN
        NEW.ADRES_TARIFI = TARIF;

    IF (NEW.PERSONEL_ID IS NULL
        OR (UPDATING AND NEW.PERSONEL_ID IS NOT DISTINCT FROM OLD.PERSONEL_ID
            AND OLD.PERSONEL_ID IS NOT DISTINCT FROM ESKI_KURYE)) THEN
        NEW.PERSONEL_ID = KURYE;
END^

-- Totals, collections, balance and delivery time. Whatever the program
-- posts into these columns is replaced. Two indexed aggregates per row.
CREATE TRIGGER SIPARIS_BIU_TOPLAM FOR SIPARIS
ACTIVE BEFORE INSERT OR UPDATE POSITION 20
AS
DECLARE VARIABLE TOPLAM NUMERIC(18,6);
DECLARE VARIABLE KDV NUMERIC(18,6);
DECLARE VARIABLE TAHSILAT NUMERIC(18,6);
BEGIN
    SELECT COALESCE(SUM(SATIR_TUTAR), 0), COALESCE(SUM(KDV), 0)
      FROM SIPARIS_STOK
     WHERE SIPARIS_ID = NEW.ID AND ISLEM_YERI = 1
      INTO :TOPLAM, :KDV;
    SELECT COALESCE(SUM(GELIR), 0)
      FROM KASA
     WHERE SIPARIS_ID = NEW.ID
      INTO :TAHSILAT;

    NEW.TOPLAM = TOPLAM;
    NEW.KDV = KDV;
    NEW.ARA_TOPLAM = TOPLAM - KDV;
    NEW.TAHSILAT = TAHSILAT;
    NEW.BAKIYE = TOPLAM - TAHSILAT;

    IF (NEW.TESLIM IS NULL OR NEW.TARIH IS NULL) THEN
        NEW.TESLIM_SURESI = NULL;
    ELSE
        NEW.TESLIM_SURESI = SURE_METNI(
            NEW.TARIH + COALESCE(NEW.SAAT, TIME '00:00:00'),
            NEW.TESLIM + COALESCE(NEW.TESLIM_SAAT, TIME '00:00:00'));
END^

-- Lines and collections belong to the customer and moment of the order.
CREATE TRIGGER SIPARIS_AU FOR SIPARIS
ACTIVE AFTER UPDATE POSITION 0
AS
BEGIN
    IF (NEW.CARI_ID IS DISTINCT FROM OLD.CARI_ID
        OR NEW.TARIH IS DISTINCT FROM OLD.TARIH
        OR NEW.SAAT IS DISTINCT FROM OLD.SAAT) THEN
        UPDATE SIPARIS_STOK
           SET CARI_ID = NEW.CARI_ID, TARIH = NEW.TARIH, SAAT = NEW.SAAT
         WHERE SIPARIS_ID = NEW.ID AND ISLEM_YERI = 1
           AND (CARI_ID IS DISTINCT FROM NEW.CARI_ID
                OR TARIH IS DISTINCT FROM NEW.TARIH
                OR SAAT IS DISTINCT FROM NEW.SAAT);
    IF (NEW.CARI_ID IS DISTINCT FROM OLD.CARI_ID) THEN
        UPDATE KASA
           SET CARI_ID = NEW.CARI_ID
         WHERE SIPARIS_ID = NEW.ID AND CARI_ID IS DISTINCT FROM NEW.CARI_ID;
END^

CREATE TRIGGER SIPARIS_AD FOR SIPARIS
ACTIVE AFTER DELETE POSITION 0
AS
BEGIN
    DELETE FROM SIPARIS_STOK WHERE SIPARIS_ID = OLD.ID;
    DELETE FROM KASA WHERE SIPARIS_ID = OLD.ID;
END^

-- ------------------------------------------ SIPARIS_STOK (stock movements)

CREATE TRIGGER SIPARIS_STOK_BIU_VARSAYILAN FOR SIPARIS_STOK
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
DECLARE VARIABLE S_TARIH DATE;
DECLARE VARIABLE S_SAAT TIME;
DECLARE VARIABLE S_CARI INTEGER;
BEGIN
    IF (INSERTING AND NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_SIPARIS_STOK_ID;

    IF (NEW.ISLEM_YERI = 1) THEN
    BEGIN
        IF (NEW.SIPARIS_ID IS NOT NULL
            AND (NEW.TARIH IS NULL OR NEW.SAAT IS NULL OR NEW.CARI_ID IS NULL)) THEN
        BEGIN
            SELECT TARIH, SAAT, CARI_ID FROM SIPARIS WHERE ID = NEW.SIPARIS_ID
              INTO :S_TARIH, :S_SAAT, :S_CARI;
            IF (NEW.TARIH IS NULL) THEN
                NEW.TARIH = S_TARIH;
            IF (NEW.SAAT IS NULL) THEN
                NEW.SAAT = S_SAAT;
            IF (NEW.CARI_ID IS NULL) THEN
                NEW.CARI_ID = S_CARI;
        END
        IF (INSERTING AND NEW.TESLIM_YERI IS NULL) THEN
            NEW.TESLIM_YERI = (SELECT FIRST 1 TESLIM_YERI FROM TANIMLAR ORDER BY ID);
    END

    IF (NEW.TARIH IS NULL) THEN
        NEW.TARIH = CURRENT_DATE;
    IF (NEW.SAAT IS NULL) THEN
        NEW.SAAT = CURRENT_TIME;

    IF (NEW.GIRIS_CIKIS IS NULL) THEN
        NEW.GIRIS_CIKIS = CASE NEW.ISLEM_YERI
                              WHEN 1 THEN 2
                              WHEN 2 THEN 1
                              WHEN 3 THEN 2
                              WHEN 4 THEN IIF(NEW.ANA_HESAP_ID IS NULL, 2, 1)
                              WHEN 5 THEN IIF(NEW.ANA_HESAP_ID IS NULL, 2, 1)
                              ELSE NULL
                          END;
END^

-- Price, VAT and amounts of an order line.
CREATE TRIGGER SIPARIS_STOK_BIU_FIYAT FOR SIPARIS_STOK
ACTIVE BEFORE INSERT OR UPDATE POSITION 10
AS
DECLARE VARIABLE URUN_DEGISTI BOOLEAN = FALSE;
DECLARE VARIABLE BULUNDU SMALLINT = 0;
DECLARE VARIABLE KADEME INTEGER = 1;
DECLARE VARIABLE F1 NUMERIC(18,6);
DECLARE VARIABLE F2 NUMERIC(18,6);
DECLARE VARIABLE F3 NUMERIC(18,6);
DECLARE VARIABLE F4 NUMERIC(18,6);
DECLARE VARIABLE F5 NUMERIC(18,6);
DECLARE VARIABLE F6 NUMERIC(18,6);
DECLARE VARIABLE S_KDV NUMERIC(18,4);
DECLARE VARIABLE S_DAHIL VARCHAR(5);
DECLARE VARIABLE S_DEPOZITO VARCHAR(5);
DECLARE VARIABLE ORAN NUMERIC(18,4);
BEGIN
    IF (NEW.ISLEM_YERI IS DISTINCT FROM 1) THEN
        EXIT;

    IF (UPDATING) THEN
        URUN_DEGISTI = NEW.STOK_ID IS DISTINCT FROM OLD.STOK_ID;

    IF (NEW.STOK_ID IS NOT NULL
        AND (URUN_DEGISTI OR NEW.BIRIM_FIYAT IS NULL OR NEW.STOK_FIYAT IS NULL
             OR NEW.KDV_ORANI IS NULL OR NEW.KDV_DURUM IS NULL
             OR NEW.DEPOZITOLU IS NULL)) THEN
    BEGIN
        SELECT 1, FIYAT_1, FIYAT_2, FIYAT_3, FIYAT_4, FIYAT_5, FIYAT_6,
               KDV_ORANI, KDV_DAHIL, DEPOZITOLU
          FROM STOK WHERE ID = NEW.STOK_ID
          INTO :BULUNDU, :F1, :F2, :F3, :F4, :F5, :F6, :S_KDV, :S_DAHIL, :S_DEPOZITO;

        IF (BULUNDU = 1) THEN
        BEGIN
            IF (NEW.BIRIM_FIYAT IS NULL
                OR (URUN_DEGISTI AND NEW.BIRIM_FIYAT IS NOT DISTINCT FROM OLD.BIRIM_FIYAT)) THEN
            BEGIN
                IF (NEW.CARI_ID IS NOT NULL AND NEW.CARI_ID <> -1) THEN
                    SELECT B.FIYAT_KADEMESI
                      FROM CARI C JOIN BOLGE B ON B.ID = C.BOLGE_ID
                     WHERE C.ID = NEW.CARI_ID
                      INTO :KADEME;
                NEW.BIRIM_FIYAT = COALESCE(DECODE(KADEME, 2, F2, 3, F3, 4, F4, 5, F5, 6, F6, F1), F1, 0);
            END
            IF (NEW.STOK_FIYAT IS NULL
                OR (URUN_DEGISTI AND NEW.STOK_FIYAT IS NOT DISTINCT FROM OLD.STOK_FIYAT)) THEN
                NEW.STOK_FIYAT = COALESCE(F1, 0);
            IF (NEW.KDV_ORANI IS NULL
                OR (URUN_DEGISTI AND NEW.KDV_ORANI IS NOT DISTINCT FROM OLD.KDV_ORANI)) THEN
                NEW.KDV_ORANI = COALESCE(S_KDV, 0);
            IF (NEW.KDV_DURUM IS NULL
                OR (URUN_DEGISTI AND NEW.KDV_DURUM IS NOT DISTINCT FROM OLD.KDV_DURUM)) THEN
                NEW.KDV_DURUM = IIF(S_DAHIL = 'True', 2, 1);
            IF (NEW.DEPOZITOLU IS NULL
                OR (URUN_DEGISTI AND NEW.DEPOZITOLU IS NOT DISTINCT FROM OLD.DEPOZITOLU)) THEN
                NEW.DEPOZITOLU = COALESCE(S_DEPOZITO, 'False');
        END
    END

    ORAN = COALESCE(NEW.KDV_ORANI, 0);
    NEW.TUTAR = CARP_BOL(COALESCE(NEW.BIRIM_FIYAT, 0), COALESCE(NEW.MIKTAR, 0), 1);
    IF (NEW.KDV_DURUM = 2) THEN
    BEGIN
        NEW.KDV = CARP_BOL(NEW.TUTAR, ORAN, 100 + ORAN);
        NEW.SATIR_TUTAR = NEW.TUTAR;
    END
    ELSE
    BEGIN
        NEW.KDV = CARP_BOL(NEW.TUTAR, ORAN, 100);
        NEW.SATIR_TUTAR = NEW.TUTAR + NEW.KDV;
    END
END^

-- Full units and empties booked in and out. Sums over these give the
-- stock on hand, so no side is ever left null.
CREATE TRIGGER SIPARIS_STOK_BIU_MIKTAR FOR SIPARIS_STOK
ACTIVE BEFORE INSERT OR UPDATE POSITION 20
AS
DECLARE VARIABLE M NUMERIC(18,4);
DECLARE VARIABLE B NUMERIC(18,4);
BEGIN
    M = COALESCE(NEW.MIKTAR, 0);
    B = COALESCE(NEW.ALINAN_BOS, 0);

    NEW.GIRIS_MIKTAR = IIF(NEW.GIRIS_CIKIS = 1, M, 0);
    NEW.CIKIS_MIKTAR = IIF(NEW.GIRIS_CIKIS = 2, M, 0);

    NEW.GIRIS_BOS = 0;
    NEW.CIKIS_BOS = 0;
    IF (NEW.ISLEM_YERI = 1) THEN
        -- empties taken back from the customer
        NEW.GIRIS_BOS = B;
    ELSE IF (NEW.ISLEM_YERI = 4 OR NEW.ISLEM_YERI = 6) THEN
    BEGIN
        -- transfer: empties travel with the full units,
        -- deposit: 1 taken from, 2 given to the customer
        IF (NEW.GIRIS_CIKIS = 1) THEN
            NEW.GIRIS_BOS = B;
        ELSE IF (NEW.GIRIS_CIKIS = 2) THEN
            NEW.CIKIS_BOS = B;
    END
    ELSE IF (NEW.ISLEM_YERI = 5 AND NEW.ANA_HESAP_ID IS NULL) THEN
        -- filling: the main row uses up the empties, its counter row
        -- (MIKTAR = the same number) books the full units in
        NEW.CIKIS_BOS = B;
END^

-- Keep the order totals right after any change of its lines.
CREATE TRIGGER SIPARIS_STOK_AIUD FOR SIPARIS_STOK
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
    IF (INSERTING) THEN
    BEGIN
        IF (NEW.ISLEM_YERI = 1 AND NEW.SIPARIS_ID IS NOT NULL) THEN
            UPDATE SIPARIS SET TOPLAM = TOPLAM WHERE ID = NEW.SIPARIS_ID;
    END
    ELSE IF (DELETING) THEN
    BEGIN
        IF (OLD.ISLEM_YERI = 1 AND OLD.SIPARIS_ID IS NOT NULL) THEN
            UPDATE SIPARIS SET TOPLAM = TOPLAM WHERE ID = OLD.SIPARIS_ID;
    END
    ELSE IF (NEW.SIPARIS_ID IS DISTINCT FROM OLD.SIPARIS_ID
             OR NEW.ISLEM_YERI IS DISTINCT FROM OLD.ISLEM_YERI) THEN
    BEGIN
        IF (OLD.ISLEM_YERI = 1 AND OLD.SIPARIS_ID IS NOT NULL) THEN
            UPDATE SIPARIS SET TOPLAM = TOPLAM WHERE ID = OLD.SIPARIS_ID;
        IF (NEW.ISLEM_YERI = 1 AND NEW.SIPARIS_ID IS NOT NULL) THEN
            UPDATE SIPARIS SET TOPLAM = TOPLAM WHERE ID = NEW.SIPARIS_ID;
    END
    ELSE IF (NEW.ISLEM_YERI = 1 AND NEW.SIPARIS_ID IS NOT NULL
             AND (NEW.SATIR_TUTAR IS DISTINCT FROM OLD.SATIR_TUTAR
                  OR NEW.KDV IS DISTINCT FROM OLD.KDV)) THEN
        UPDATE SIPARIS SET TOPLAM = TOPLAM WHERE ID = NEW.SIPARIS_ID;
END^

-- ------------------------------------------------------- KASA (cash book)

CREATE TRIGGER KASA_BIU FOR KASA
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
BEGIN
    IF (INSERTING AND NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_KASA_ID;

    IF (NEW.GELIR_GIDER = 1) THEN
    BEGIN
        NEW.GELIR = COALESCE(NEW.TUTAR, 0);
        NEW.GIDER = 0;
    END
    ELSE IF (NEW.GELIR_GIDER = 2) THEN
    BEGIN
        NEW.GELIR = 0;
        NEW.GIDER = COALESCE(NEW.TUTAR, 0);
    END
    ELSE
    BEGIN
        NEW.GELIR = 0;
        NEW.GIDER = 0;
    END

    IF (NEW.TARIH IS NULL) THEN
        NEW.TARIH = CURRENT_DATE;
    IF (NEW.SAAT IS NULL) THEN
        NEW.SAAT = CURRENT_TIME;
END^

-- Keep the collected amount and balance of the order right.
CREATE TRIGGER KASA_AIUD FOR KASA
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
    IF (INSERTING) THEN
    BEGIN
        IF (NEW.SIPARIS_ID IS NOT NULL) THEN
            UPDATE SIPARIS SET TOPLAM = TOPLAM WHERE ID = NEW.SIPARIS_ID;
    END
    ELSE IF (DELETING) THEN
    BEGIN
        IF (OLD.SIPARIS_ID IS NOT NULL) THEN
            UPDATE SIPARIS SET TOPLAM = TOPLAM WHERE ID = OLD.SIPARIS_ID;
    END
    ELSE IF (NEW.SIPARIS_ID IS DISTINCT FROM OLD.SIPARIS_ID) THEN
    BEGIN
        IF (OLD.SIPARIS_ID IS NOT NULL) THEN
            UPDATE SIPARIS SET TOPLAM = TOPLAM WHERE ID = OLD.SIPARIS_ID;
        IF (NEW.SIPARIS_ID IS NOT NULL) THEN
            UPDATE SIPARIS SET TOPLAM = TOPLAM WHERE ID = NEW.SIPARIS_ID;
    END
    ELSE IF (NEW.SIPARIS_ID IS NOT NULL AND NEW.GELIR IS DISTINCT FROM OLD.GELIR) THEN
        UPDATE SIPARIS SET TOPLAM = TOPLAM WHERE ID = NEW.SIPARIS_ID;
END^

SET TERM ; ^
