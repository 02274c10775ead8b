/*
 * Joins exercises to their List rows in the resource database and turns each joined row into one
 * ExerciseInfo, in the order the query sorts them.
 */
#include "catalogue/ExerciseListUtility.h"

#include "core/Database.h"
#include "core/Utility.h"

std::vector<ExerciseInfo> ExerciseListUtility::getExerciseList() {
    std::vector<ExerciseInfo> list;
    db::Connection connection(Utility::getResourseDatabasePath(), db::Connection::Mode::ReadOnly);
    // SQLite's default collation: names compare byte by byte, upper case before lower case.
    db::Statement statement = connection.prepare(QStringLiteral(
        "SELECT exercise.exercise_id, exercise.name, exercise.description, List.Icon FROM exercise, List "
        "WHERE exercise.exercise_id = List.id ORDER BY exercise.name ASC"));
    // The column numbers below follow the SELECT, so inserting a column there shifts them. When no
    // row comes back, the list stays empty.
    while (statement.step()) {
        ExerciseInfo info;
        info.m_iId = statement.columnInt(0);
        info.m_strName = Utility::Get_SQL_StringField(statement, 1);
        info.m_strDesc = Utility::Get_SQL_StringField(statement, 2);
        info.m_strImage = Utility::Get_SQL_StringField(statement, 3);
        list.push_back(std::move(info));
    }
    return list;
}
