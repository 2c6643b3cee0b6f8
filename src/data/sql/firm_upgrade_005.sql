-- Firm database, version 5: a product's movements in key order, read a
-- page at a time. The products tab lists every movement row of the focused
-- product by ID; with the product and the key in one index the database
-- reads the first page of a product with 100,000 rows as fast as one with
-- ten, instead of walking the whole table's key index in order.
CREATE INDEX IDX_SIPARIS_STOK_STOK_ID_ID ON SIPARIS_STOK (STOK_ID, ID);
