-- The user database's results table as a new file gets it; the later steps' scripts follow in the same
-- transaction. Kept verbatim: every version of the trainer reads and writes this table.
CREATE TABLE Achievement (AchievementId INTEGER PRIMARY KEY, ExerciseId INTEGER, ExerciseDate TEXT, ExerciseTime TEXT, Achieved INTEGER, CalorieBurnt DOUBLE);
