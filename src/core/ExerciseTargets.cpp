#include "core/ExerciseTargets.h"

#include <QString>

#include <algorithm>
#include <cmath>

ExerciseTargets::ExerciseTargets(db::Connection& connection)
    : m_statement(connection.isOpen()
                      ? connection.prepare(QStringLiteral(
                            "select avg(Achieved) from Achievement where Achievement.AchievementId in "
                            "(select AchievementId from Achievement where ExerciseId=?1 order by "
                            "ExerciseDate, ExerciseTime desc limit ?2)"))
                      : db::Statement()) {}

int ExerciseTargets::target(int exerciseId) {
    m_statement.reset();
    if (!m_statement.bindInt(1, exerciseId) || !m_statement.bindInt(2, 3)) {
        return 10;
    }
    // Read as a real and clamped to the picker's 1 to 99: crafted rows give no overflowing target.
    const double average = m_statement.step() ? std::trunc(m_statement.columnDouble(0)) : 0.0;
    m_statement.reset();
    if (average == 0.0 || !std::isfinite(average)) {
        return 10;
    }
    return static_cast<int>(std::clamp(average, 1.0, 99.0));
}
