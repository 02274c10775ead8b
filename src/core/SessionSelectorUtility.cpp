#include "core/SessionSelectorUtility.h"

#include "core/Database.h"
#include "core/ExerciseTargets.h"
#include "core/ExercisesAppDelegate.h"
#include "core/SettingKeys.h"
#include "core/Utility.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"

QMap<QString, QString> SessionSelectorUtility::getSessionInfos(int gender) {
    QMap<QString, QString> sessions;
    db::Connection connection(Utility::getResourseDatabasePath(), db::Connection::Mode::ReadOnly);
    db::Statement statement = connection.prepare(gender == 2 ? QStringLiteral("select * from sessionf")
                                                             : QStringLiteral("select * from session"));
    while (statement.step()) {
        sessions.insert(
            QString::number(statement.columnInt(0)),
            platform::format("%d,%d,%d,%d,%d,%d",
                             {statement.columnInt(1), statement.columnInt(2), statement.columnInt(3),
                              statement.columnInt(4), statement.columnInt(5), statement.columnInt(6)}));
    }
    return sessions;
}

bool SessionSelectorUtility::canReadSessionPlan(int gender) {
    const QString path = Utility::getResourseDatabasePath();
    QString problem;
    if (path.isEmpty()) {
        problem = QStringLiteral("Exercise.sql is missing from the bundle");
    } else {
        db::Connection connection(path, db::Connection::Mode::ReadOnly);
        // Every row is read: a damaged file may give its first rows and fail further on.
        for (const QString& table : {gender == 2 ? QStringLiteral("sessionf") : QStringLiteral("session"),
                                     QStringLiteral("exercise")}) {
            db::Statement statement = connection.prepare(QStringLiteral("select * from %1").arg(table));
            int rows = 0;
            while (statement.step()) {
                ++rows;
            }
            if (!statement.done()) {
                problem = QStringLiteral("%1: %2").arg(table, connection.errorMessage());
                break;
            }
            if (rows == 0) {
                problem = QStringLiteral("%1 is empty").arg(table);
                break;
            }
        }
    }
    if (problem.isEmpty()) {
        return true;
    }
    platform::log(QStringLiteral("The session plan cannot be read from '%1': %2").arg(path, problem));
    return false;
}

QMap<QString, QString> SessionSelectorUtility::getExerciseInfos() {
    QMap<QString, QString> exercises;
    db::Connection connection(Utility::getResourseDatabasePath(), db::Connection::Mode::ReadOnly);
    db::Statement statement = connection.prepare(QStringLiteral("select exercise_id, name from exercise"));
    while (statement.step()) {
        exercises.insert(QString::number(statement.columnInt(0)), Utility::Get_SQL_StringField(statement, 1));
    }
    return exercises;
}

QMap<QString, QString> SessionSelectorUtility::getTargetInfos(const QMap<QString, QString>& exercises) {
    QMap<QString, QString> targets;
    auto* delegate = ExercisesAppDelegate::shared();
    if (!delegate) {
        return targets;
    }
    // One connection and one prepared statement for the whole catalogue: opening and preparing for each
    // exercise cost more than the look-ups.
    db::Connection connection(delegate->userDataDBPath);
    // In one read transaction the file is locked and checked once, and the pages read stay cached from
    // one look-up to the next; without it each look-up starts afresh.
    const bool inTransaction = connection.isOpen() && connection.exec(QStringLiteral("BEGIN"));
    {
        ExerciseTargets reader(connection);
        for (auto it = exercises.keyBegin(); it != exercises.keyEnd(); ++it) {
            const int exerciseId = it->toInt();
            targets.insert(
                *it, platform::format("%d %@", {reader.target(exerciseId),
                                                delegate->getExerciseUnit(exerciseId).value_or(QString())}));
        }
    }
    if (inTransaction) {
        connection.exec(QStringLiteral("COMMIT"));
    }
    return targets;
}

void SessionSelectorUtility::markSessionCompleted(int sessionNumber,
                                                  const std::vector<ST_SessionResult>& results) {
    for (const auto& result : results) {
        if (result.m_iAchieved < 1) {
            return;
        }
    }
    keys::completedSession(sessionNumber).save(QStringLiteral("YES"));
}

bool SessionSelectorUtility::isSessionCompleted(int sessionNumber) {
    return keys::completedSession(sessionNumber).get() == "YES";
}

QColor SessionSelectorUtility::getSelectedBgColor() {
    return Utility::getTileBlue();
}

QColor SessionSelectorUtility::getUnSelectedBgColor() {
    return QColor(110, 153, 216);
}
