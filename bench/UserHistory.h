#pragma once

#include <QString>

#include <vector>

// Saved results as a long-time user has them, for the benchmarks that read or open the user database.
namespace bench {

// The ids of every exercise of a resource database; empty when it cannot be read.
std::vector<int> exerciseIds(const QString& resourceDatabase);
// The resource database of the bundle the benchmark runs on ($WORKOUT_TRAINER_BUNDLE).
QString bundleExerciseDatabase();

// Writes a user database as the trainer keeps it: the Achievement table with `results` rows on random
// days and times of the ten years up to 31 December 2024, spread over `exercises` (a fixed seed, so every
// run writes the same rows). With `indexed`, also the indexes and the calories' kept total that a current
// trainer adds, as a returning user's file has them; without, the file of an older version. Any earlier
// file is replaced.
bool writeUserHistory(const QString& path, const std::vector<int>& exercises, int results, bool indexed);

} // namespace bench
