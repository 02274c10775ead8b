#pragma once

#include "core/Database.h"

// Suggested targets read from the user database: one statement, prepared once, for every look-up on
// the connection it was made with, so that a whole catalogue's targets cost one parse and plan.
class ExerciseTargets {
public:
    // `connection` must outlive this reader.
    explicit ExerciseTargets(db::Connection& connection);

    // The truncated average of the exercise's first three results (earliest day first, latest time of a
    // day first); 10 when it has none, the average is 0 or the database cannot be read.
    int target(int exerciseId);

private:
    db::Statement m_statement;
};
