INSERT INTO List VALUES (0, 'plank_list.png');
INSERT INTO List VALUES (1, 'pushup_list.png');
INSERT INTO List VALUES (2, 'squat_list.png');
