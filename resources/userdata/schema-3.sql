-- Version 2 to 3: the indexes of results. They change no result, only how long a read takes. An older
-- file gets them one per transaction after the first paint, in this order.

-- A target's look-up: the latest results of an exercise. First, since every per-exercise read (a target,
-- the statistics, the day sums) then walks that exercise's rows only.
CREATE INDEX IF NOT EXISTS AchievementByExerciseDateTime ON Achievement (ExerciseId, ExerciseDate, ExerciseTime DESC);
-- The calories of a period read from a range of the index.
CREATE INDEX IF NOT EXISTS AchievementCaloriesByDate ON Achievement (ExerciseDate, CalorieBurnt);
-- An exercise's lowest and highest result at the two ends of its range, its average and total from the
-- index alone.
CREATE INDEX IF NOT EXISTS AchievementByExerciseAchieved ON Achievement (ExerciseId, Achieved);
-- An exercise's calories from the index alone, in the table's order (its rows' ids), so that their sum is
-- the one a file without indexes gives to the last bit; also the narrowest for the calories' total.
CREATE INDEX IF NOT EXISTS AchievementCaloriesByExercise ON Achievement (ExerciseId, AchievementId, CalorieBurnt);
-- An exercise's day sums read from the index alone, without a look-up of each row in the table.
CREATE INDEX IF NOT EXISTS AchievementDaySums ON Achievement (ExerciseId, ExerciseDate, Achieved);
