#include "core/SessionSelectorUtility.h"

#include "core/Database.h"
#include "core/ExercisesAppDelegate.h"
#include "core/Utility.h"

#include "platform/Format.h"

namespace {
QString completionKey(int sessionNumber) {
    return platform::format("COMPLETED_SESSION_%d", {sessionNumber});
}
} // namespace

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
    // One connection for the whole catalogue: opening one per exercise cost more than the look-ups.
    db::Connection connection(delegate->userDataDBPath);
    for (auto it = exercises.keyBegin(); it != exercises.keyEnd(); ++it) {
        const int exerciseId = it->toInt();
        targets.insert(
            *it, platform::format("%d %@", {delegate->getExerciseTarget(exerciseId, connection),
                                            delegate->getExerciseUnit(exerciseId).value_or(QString())}));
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
    Utility::saveInDefault(completionKey(sessionNumber), QStringLiteral("YES"));
}

bool SessionSelectorUtility::isSessionCompleted(int sessionNumber) {
    return Utility::getFromDefault(completionKey(sessionNumber)) == "YES";
}

QColor SessionSelectorUtility::getSelectedBgColor() {
    return QColor(51, 107, 188);
}

QColor SessionSelectorUtility::getUnSelectedBgColor() {
    return QColor(110, 153, 216);
}
