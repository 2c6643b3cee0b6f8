-- Firm database, version 2: Turkish alphabetical order for sorting text
-- ("ORDER BY X COLLATE TR_TR": Ç after C, ı before i, Ş after S).
CREATE COLLATION TR_TR FOR UTF8 FROM UNICODE 'LOCALE=tr_TR';
