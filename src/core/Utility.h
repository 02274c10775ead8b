#pragma once

#include "platform/ui/MailComposeResult.h"

#include <QColor>
#include <QString>
#include <QUrl>
#include <QVariant>

class QPushButton;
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
    // The application delegate's user database; without one, the current user's standard place.
    static QString getUserDataPath();
    // Where the user database lives for the current user.
    static QString getStandardUserDataPath();
    static QString getResourseDatabasePath();
    static QString Get_SQL_StringField(const db::Statement& statement, int column);
    static constexpr double kPoundsPerKilogram = 2.20462;
    static double getWeightInLbs();
    // The estimate for `achieved` repetitions or seconds of an exercise whose calorie factor is `factor`.
    static double caloriesBurnt(double factor, double weightInLbs, int achieved);
    static bool isValidDecimal(const QString& text);
    static double getCalorie(int exerciseId);
    static void displayAlertView(const QString& title, const QString& message, const QString& buttonTitle,
                                 platform::ViewController* presenter);
    // The rate-app link: "Lang_Rate_App_url" below system version 11.0 (compared numerically), else
    // "Lang_Rate_App_url_IOS11"; every rate button opens it.
    static QUrl getRateAppUrl(const QString& systemVersion);
    static QUrl getRateAppUrl();
    // Opens a link through the platform; "Opened url" is logged once the platform reports it opened.
    // When nothing opened it, `presenter` (while it lives) tells the user so.
    static void openUrl(const QUrl& url, platform::ViewController* presenter);
    // The alert that says no program opened `url`, over whatever `presenter` shows now.
    static void displayLinkNotOpenedAlert(const QUrl& url, platform::ViewController* presenter);
    // The back button's chevron in the tile blue in front of its title; the style sheet gives the rest.
    static void styleBackButton(QPushButton* button);
    // The tile blue: a selected session's tile, and the back chevron.
    static QColor getTileBlue();
    // The tint of every mail composer's bar.
    static QColor getComposerTint();
    // Writes the composer's result line ("Result: sent", ...) to the log.
    static void logMailComposeResult(platform::MailComposeResult result);
    // Adds the CalorieBurnt column to a user database of an older version.
    static void checkAndAddCalorieInUserDatabase();
};
