-- Firm registry (FIRMA.FDB): the firms and the users, shared by every firm.
-- Keys of both tables come from one generator, so a deleted firm or user
-- never hands its ID to a new row of the other table.
-- Texts assume a database created with DEFAULT CHARACTER SET UTF8.

CREATE GENERATOR GEN_FIRMA_TANIM_ID;

CREATE TABLE FIRMA_TANIM (
    ID              INTEGER NOT NULL,
    FIRMA_KODU      VARCHAR(50),
    UNVANI          VARCHAR(200),
    ADRES_1         VARCHAR(200),
    ADRES_2         VARCHAR(200),
    POSTA_KODU      VARCHAR(20),
    ILCE            VARCHAR(100),
    IL              VARCHAR(100),
    TELEFON_1       VARCHAR(30),
    TELEFON_2       VARCHAR(30),
    FAKS            VARCHAR(30),
    GSM             VARCHAR(30),
    VERGI_DAIRESI   VARCHAR(100),
    VERGI_NO        VARCHAR(30),
    WEB_ADRESI      VARCHAR(200),
    EMAIL_ADRESI    VARCHAR(200),
    OZEL_ALAN_1     VARCHAR(100),
    OZEL_ALAN_2     VARCHAR(100),
    OZEL_ALAN_3     VARCHAR(100),
    OZEL_ALAN_4     VARCHAR(100),
    -- file name of the firm database, without folder and extension
    DATA_YOL        VARCHAR(100),
    NOTLAR          BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_FIRMA_TANIM PRIMARY KEY (ID)
);

CREATE TABLE KULLANICI (
    ID              INTEGER NOT NULL,
    KULLANICI_ADI   VARCHAR(50),
    -- Argon2id hash string (libsodium crypto_pwhash_str), never the password itself
    SIFRE           VARCHAR(255),
    EKLE            VARCHAR(5),
    SIL             VARCHAR(5),
    DEGISTIR        VARCHAR(5),
    INCELE          VARCHAR(5),
    YONETICI        VARCHAR(5),
    CONSTRAINT PK_KULLANICI PRIMARY KEY (ID)
);

CREATE INDEX IDX_FIRMA_TANIM_FIRMA_KODU ON FIRMA_TANIM (FIRMA_KODU);
CREATE INDEX IDX_KULLANICI_KULLANICI_ADI ON KULLANICI (KULLANICI_ADI);

SET TERM ^ ;

-- The program draws keys itself. These cover rows inserted without one.
CREATE TRIGGER FIRMA_TANIM_BI FOR FIRMA_TANIM
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_FIRMA_TANIM_ID;
END^

CREATE TRIGGER KULLANICI_BI FOR KULLANICI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = NEXT VALUE FOR GEN_FIRMA_TANIM_ID;
END^

SET TERM ; ^
