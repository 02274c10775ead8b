#pragma once

#include <QString>
#include <QVariant>

class QWidget;

namespace db {
class Statement;
}
namespace platform {
class TableView;
class TableViewCell;
class ViewController;
} // namespace platform

// Shared routines of every screen; no state.
struct Utility {
    // A new view of the interface file `name` when it builds an instance of that class; nullptr otherwise.
    static QWidget* getViewFromXib(const QString& name);
    // A reused or new cell of the interface file `name`, as wide as the table.
    static platform::TableViewCell* getTableCellFromXib(platform::TableView* table, const QString& name);
    static bool canDisplayNews();
    static void saveInDefault(const QString& key, const QVariant& value);
    static QString getFromDefault(const QString& key);
    static void makeCellSeparatorFullLine(platform::TableViewCell* cell);
    static QString getUserDataPath();
    static QString getResourseDatabasePath();
    static QString Get_SQL_StringField(const db::Statement& statement, int column);
    static double getWeightInLbs();
    static bool isValidDecimal(const QString& text);
    static double getCalorie(int exerciseId);
    static void displayAlertView(const QString& title, const QString& message, const QString& buttonTitle,
                                 platform::ViewController* presenter);
    // Adds the CalorieBurnt column to a user database of an older version.
    static void checkAndAddCalorieInUserDatabase();
};
