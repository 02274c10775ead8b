-- Session plans: session_id, six exercise ids, pop-up id (an Id of Popup.plist, 0 for none).
-- Slots: 1 cardio warm-up, 2 legs, 3 upper body, 4 core, 5 back and hips, 6 plank hold.
-- Four phases of nine sessions each make the plan harder step by step.

-- Male plan.
-- Phase 1, Foundation: easier variations, learning the movements.
INSERT INTO session VALUES (1, 4, 2, 14, 3, 7, 0, 1);
INSERT INTO session VALUES (2, 4, 16, 14, 31, 21, 0, 2);
INSERT INTO session VALUES (3, 4, 2, 1, 28, 11, 0, 3);
INSERT INTO session VALUES (4, 4, 17, 14, 3, 29, 0, 0);
INSERT INTO session VALUES (5, 4, 2, 1, 31, 22, 0, 4);
INSERT INTO session VALUES (6, 10, 16, 1, 28, 7, 0, 5);
INSERT INTO session VALUES (7, 4, 19, 1, 3, 21, 0, 0);
INSERT INTO session VALUES (8, 10, 2, 14, 26, 11, 0, 11);
INSERT INTO session VALUES (9, 4, 17, 1, 31, 29, 0, 6);
-- Phase 2, Build: lunges, full push-ups and harder core work.
INSERT INTO session VALUES (10, 10, 5, 1, 6, 7, 0, 0);
INSERT INTO session VALUES (11, 8, 2, 27, 12, 21, 0, 0);
INSERT INTO session VALUES (12, 4, 19, 1, 13, 11, 0, 7);
INSERT INTO session VALUES (13, 10, 20, 23, 26, 22, 0, 0);
INSERT INTO session VALUES (14, 8, 5, 1, 15, 29, 0, 0);
INSERT INTO session VALUES (15, 4, 17, 27, 6, 7, 0, 8);
INSERT INTO session VALUES (16, 10, 19, 1, 12, 21, 0, 0);
INSERT INTO session VALUES (17, 8, 20, 23, 13, 11, 0, 0);
INSERT INTO session VALUES (18, 10, 5, 1, 15, 29, 0, 9);
-- Phase 3, Strength: jumping and shoulder work join in.
INSERT INTO session VALUES (19, 8, 18, 1, 12, 7, 0, 0);
INSERT INTO session VALUES (20, 25, 5, 24, 6, 21, 0, 0);
INSERT INTO session VALUES (21, 9, 20, 1, 13, 11, 0, 10);
INSERT INTO session VALUES (22, 8, 19, 23, 15, 29, 0, 0);
INSERT INTO session VALUES (23, 30, 17, 24, 26, 22, 0, 0);
INSERT INTO session VALUES (24, 25, 18, 1, 12, 7, 0, 12);
INSERT INTO session VALUES (25, 9, 5, 27, 6, 21, 0, 0);
INSERT INTO session VALUES (26, 8, 20, 24, 13, 11, 0, 0);
INSERT INTO session VALUES (27, 30, 19, 1, 15, 29, 0, 13);
-- Phase 4, Challenge: the hardest variations in every slot.
INSERT INTO session VALUES (28, 9, 18, 24, 12, 7, 0, 0);
INSERT INTO session VALUES (29, 25, 5, 1, 13, 21, 0, 0);
INSERT INTO session VALUES (30, 9, 20, 23, 15, 11, 0, 14);
INSERT INTO session VALUES (31, 30, 18, 24, 6, 29, 0, 0);
INSERT INTO session VALUES (32, 9, 19, 1, 12, 22, 0, 0);
INSERT INTO session VALUES (33, 25, 18, 27, 13, 7, 0, 15);
INSERT INTO session VALUES (34, 9, 5, 24, 15, 21, 0, 0);
INSERT INTO session VALUES (35, 30, 20, 1, 26, 11, 0, 0);
INSERT INTO session VALUES (36, 9, 18, 24, 12, 29, 0, 16);

-- Female plan.
-- Phase 1, Foundation: easier variations, learning the movements.
INSERT INTO sessionf VALUES (1, 4, 2, 14, 3, 7, 0, 1);
INSERT INTO sessionf VALUES (2, 4, 17, 14, 31, 22, 0, 2);
INSERT INTO sessionf VALUES (3, 4, 2, 14, 28, 21, 0, 3);
INSERT INTO sessionf VALUES (4, 4, 16, 14, 3, 7, 0, 0);
INSERT INTO sessionf VALUES (5, 4, 19, 14, 31, 11, 0, 4);
INSERT INTO sessionf VALUES (6, 10, 2, 14, 28, 22, 0, 5);
INSERT INTO sessionf VALUES (7, 4, 17, 1, 3, 7, 0, 0);
INSERT INTO sessionf VALUES (8, 10, 19, 14, 26, 21, 0, 11);
INSERT INTO sessionf VALUES (9, 4, 2, 1, 31, 29, 0, 6);
-- Phase 2, Build: lunges, full push-ups and harder core work.
INSERT INTO sessionf VALUES (10, 10, 5, 14, 6, 7, 0, 0);
INSERT INTO sessionf VALUES (11, 8, 17, 27, 12, 22, 0, 0);
INSERT INTO sessionf VALUES (12, 4, 20, 1, 13, 21, 0, 7);
INSERT INTO sessionf VALUES (13, 10, 19, 23, 26, 7, 0, 0);
INSERT INTO sessionf VALUES (14, 8, 2, 14, 15, 11, 0, 0);
INSERT INTO sessionf VALUES (15, 4, 5, 27, 6, 22, 0, 8);
INSERT INTO sessionf VALUES (16, 10, 20, 1, 12, 7, 0, 0);
INSERT INTO sessionf VALUES (17, 8, 17, 23, 13, 29, 0, 0);
INSERT INTO sessionf VALUES (18, 10, 19, 1, 15, 22, 0, 9);
-- Phase 3, Strength: jumping and shoulder work join in.
INSERT INTO sessionf VALUES (19, 8, 18, 14, 12, 7, 0, 0);
INSERT INTO sessionf VALUES (20, 25, 5, 27, 6, 22, 0, 0);
INSERT INTO sessionf VALUES (21, 30, 20, 1, 13, 21, 0, 10);
INSERT INTO sessionf VALUES (22, 8, 17, 23, 15, 7, 0, 0);
INSERT INTO sessionf VALUES (23, 9, 19, 1, 26, 22, 0, 0);
INSERT INTO sessionf VALUES (24, 25, 18, 27, 12, 11, 0, 12);
INSERT INTO sessionf VALUES (25, 30, 5, 23, 6, 7, 0, 0);
INSERT INTO sessionf VALUES (26, 8, 20, 1, 13, 22, 0, 0);
INSERT INTO sessionf VALUES (27, 9, 17, 24, 15, 29, 0, 13);
-- Phase 4, Challenge: the hardest variations in every slot.
INSERT INTO sessionf VALUES (28, 25, 18, 1, 12, 7, 0, 0);
INSERT INTO sessionf VALUES (29, 9, 5, 27, 13, 22, 0, 0);
INSERT INTO sessionf VALUES (30, 30, 20, 23, 15, 7, 0, 14);
INSERT INTO sessionf VALUES (31, 25, 18, 24, 6, 21, 0, 0);
INSERT INTO sessionf VALUES (32, 9, 19, 1, 12, 22, 0, 0);
INSERT INTO sessionf VALUES (33, 30, 17, 27, 13, 7, 0, 15);
INSERT INTO sessionf VALUES (34, 25, 5, 23, 15, 22, 0, 0);
INSERT INTO sessionf VALUES (35, 9, 20, 24, 26, 7, 0, 0);
INSERT INTO sessionf VALUES (36, 30, 18, 1, 12, 29, 0, 16);
