#include "core/Utility.h"

#include "core/Database.h"
#include "core/ExercisesAppDelegate.h"

#include "platform/AlertController.h"
#include "platform/Bundle.h"
#include "platform/InterfaceRegistry.h"
#include "platform/Log.h"
#include "platform/TableView.h"
#include "platform/UserDefaults.h"

#include <QRegularExpression>

QWidget* Utility::getViewFromXib(const QString& name) {
    QWidget* view = platform::InterfaceRegistry::make(name);
    if (view && !view->inherits(name.toLatin1().constData())) {
        delete view;
        return nullptr;
    }
    return view;
}

platform::TableViewCell* Utility::getTableCellFromXib(platform::TableView* table, const QString& name) {
    platform::TableViewCell* cell = table ? table->dequeueReusableCell(name) : nullptr;
    if (!cell) {
        QWidget* view = platform::InterfaceRegistry::make(name);
        cell = qobject_cast<platform::TableViewCell*>(view);
        if (!cell) {
            delete view;
            return nullptr;
        }
    }
    if (table) {
        cell->setGeometry(cell->x(), cell->y(), table->width(), cell->height());
    }
    cell->layoutIfNeeded();
    return cell;
}

bool Utility::canDisplayNews() {
    return getFromDefault(QStringLiteral("NEWS_APP_STATUS3")) != "OVER";
}

void Utility::saveInDefault(const QString& key, const QVariant& value) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(key, value);
    defaults.synchronize();
}

QString Utility::getFromDefault(const QString& key) {
    return platform::UserDefaults::standard().string(key);
}

void Utility::makeCellSeparatorFullLine(platform::TableViewCell* cell) {
    if (!cell) {
        return;
    }
    cell->setSeparatorInset(QMargins());
    cell->setLayoutMargins(QMargins());
    cell->setPreservesSuperviewLayoutMargins(false);
}

QString Utility::getUserDataPath() {
    if (auto* delegate = ExercisesAppDelegate::shared()) {
        return delegate->userDataDBPath;
    }
    return ExercisesAppDelegate::standardUserDataDBPath();
}

QString Utility::getResourseDatabasePath() {
    return platform::Bundle::main().pathForResource(QStringLiteral("Exercise.sql"));
}

QString Utility::Get_SQL_StringField(const db::Statement& statement, int column) {
    return statement.columnText(column);
}

double Utility::getWeightInLbs() {
    const double weight = platform::UserDefaults::realOf(getFromDefault(QStringLiteral("YOUR_BODY_WEIGHT")));
    if (getFromDefault(QStringLiteral("YOUR_WEIGHT_UNIT")) == "1") {
        return weight;
    }
    return weight * 2.20462;
}

bool Utility::isValidDecimal(const QString& text) {
    if (text.isEmpty()) {
        return true;
    }
    static const QRegularExpression patterns[] = {
        QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{0,5}"))),
        QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{0,5}\\."))),
        QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{0,5}\\.[0-9]{0,1}"))),
    };
    for (const auto& pattern : patterns) {
        if (pattern.match(text).hasMatch()) {
            return true;
        }
    }
    return false;
}

double Utility::getCalorie(int exerciseId) {
    db::Connection connection(getResourseDatabasePath(), db::Connection::Mode::ReadOnly);
    db::Statement statement = connection.prepare(
        QStringLiteral("SELECT Calories from exercise where exercise_id=%1").arg(exerciseId));
    return statement.step() ? statement.columnDouble(0) : 0.0;
}

void Utility::displayAlertView(const QString& title, const QString& message, const QString& buttonTitle,
                               platform::ViewController* presenter) {
    if (!presenter) {
        return;
    }
    auto alert = platform::AlertController::create(title, message);
    alert->addAction(buttonTitle, platform::AlertController::ActionStyle::Default, [] {});
    presenter->presentViewController(alert, true);
}

void Utility::checkAndAddCalorieInUserDatabase() {
    const QString path = getUserDataPath();
    {
        db::Connection connection(path);
        if (connection.isOpen() &&
            connection.prepare(QStringLiteral("SELECT CalorieBurnt from Achievement")).isValid()) {
            return;
        }
    }
    platform::log(QStringLiteral("Adding CalorieBurnt to Database"));
    db::Connection connection(path);
    connection.exec(QStringLiteral("ALTER TABLE Achievement ADD COLUMN CalorieBurnt DOUBLE"));
}
