-- Version 3 to 4: the sum of every result's calories, kept by the database itself in a one-row table that
-- triggers update inside each writer's own transaction, whichever version of the trainer writes. Also run
-- again as it stands to make the sum anew (after a reset, or when a change dropped it); the connection
-- needs running_sum().
--
-- Only SQLite's own arithmetic in the triggers: every writer runs them, also one without running_sum().
-- A row after the last one (LastId NULL: the table was empty) adds its value and counts; anything else,
-- or a value that is neither a number nor NULL, drops the sum. No trigger on delete: it would make SQLite
-- delete row by row; the kept count and last id show a delete instead.
DROP TRIGGER IF EXISTS AchievementTotalInsert;
DROP TRIGGER IF EXISTS AchievementTotalUpdate;
DROP TRIGGER IF EXISTS AchievementTotalDelete;
DROP TABLE IF EXISTS AchievementTotal;
CREATE TABLE AchievementTotal (Id INTEGER PRIMARY KEY CHECK (Id = 1), Total DOUBLE, Rows INTEGER, LastId INTEGER);
CREATE TRIGGER AchievementTotalInsert AFTER INSERT ON Achievement BEGIN DELETE FROM AchievementTotal WHERE NOT ((LastId IS NULL OR NEW.AchievementId > LastId) AND typeof(NEW.CalorieBurnt) IN ('real', 'integer', 'null')); UPDATE AchievementTotal SET Total = CASE WHEN NEW.CalorieBurnt IS NULL THEN Total ELSE Total + NEW.CalorieBurnt END, Rows = Rows + 1, LastId = NEW.AchievementId; END;
CREATE TRIGGER AchievementTotalUpdate AFTER UPDATE ON Achievement BEGIN DELETE FROM AchievementTotal; END;
INSERT INTO AchievementTotal (Id, Total, Rows, LastId) SELECT 1, running_sum(CalorieBurnt), count(*), max(AchievementId) FROM Achievement NOT INDEXED;
