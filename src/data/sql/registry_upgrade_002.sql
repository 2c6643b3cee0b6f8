-- Registry, version 2: a user name and a firm code name one row each. The
-- login takes the first matching row, so a second one could never log in.
-- The step is refused while duplicates are stored (they are reported, never
-- deleted); the unique indexes replace the plain ones.
ALTER TABLE KULLANICI ADD CONSTRAINT UQ_KULLANICI_KULLANICI_ADI UNIQUE (KULLANICI_ADI);
ALTER TABLE FIRMA_TANIM ADD CONSTRAINT UQ_FIRMA_TANIM_FIRMA_KODU UNIQUE (FIRMA_KODU);
DROP INDEX IDX_KULLANICI_KULLANICI_ADI;
DROP INDEX IDX_FIRMA_TANIM_FIRMA_KODU;
