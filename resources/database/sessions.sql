INSERT INTO session VALUES (1, 1, 2, 0, 1, 2, 0, 0);
INSERT INTO session VALUES (2, 2, 1, 0, 2, 1, 0, 1);
INSERT INTO sessionf VALUES (1, 2, 0, 1, 2, 0, 1, 0);
INSERT INTO sessionf VALUES (2, 0, 2, 1, 0, 2, 1, 1);
