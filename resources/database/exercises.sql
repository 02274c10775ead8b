INSERT INTO exercise VALUES (0, 'Plank', 'Hold a straight line from head to heels on your forearms and toes.', 'plank_1.png', 'plank_2.png', 'sec', 'plank_1.png', 0.28);
INSERT INTO exercise VALUES (1, 'Push-up', 'Lower your chest to the floor and press back up.', 'pushup_1.png', 'pushup_2.png', 'reps', 'pushup_1.png', 2.12);
INSERT INTO exercise VALUES (2, 'Squat', 'Sit back and down until your thighs are level, then stand up.', 'squat_1.png', 'squat_2.png', 'reps', 'squat_1.png', 1.32);
