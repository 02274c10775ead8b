#include "core/Utility.h"

#include "core/Database.h"
#include "core/SettingKeys.h"
#include "core/UserDatabaseHolder.h"
#include "core/UserSchema.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QDir>
#include <QIcon>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>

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
        if (table) {
            table->adoptNewCell(cell);
        }
    }
    if (table) {
        cell->setGeometry(cell->x(), cell->y(), table->width(), cell->height());
    }
    cell->layoutIfNeeded();
    return cell;
}

bool Utility::canDisplayNews() {
    return keys::kNewsAppStatus.get() != "OVER";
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
    auto* application = platform::Application::shared();
    if (auto* holder = application ? application->delegateAs<UserDatabaseHolder>() : nullptr) {
        return holder->userDatabasePath();
    }
    return getStandardUserDataPath();
}

QString Utility::getStandardUserDataPath() {
    const QString support = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(support).filePath(QStringLiteral(WT_BUNDLE_ID "/UserData.sql"));
}

QString Utility::getResourseDatabasePath() {
    return platform::Bundle::main().pathForResource(QStringLiteral("Exercise.sql"));
}

QString Utility::Get_SQL_StringField(const db::Statement& statement, int column) {
    return statement.columnText(column);
}

double Utility::getWeightInLbs() {
    double weight = platform::UserDefaults::realOf(keys::kBodyWeight.get());
    // A weight beyond any number ("1e400") gives no estimate rather than an infinite one.
    if (!std::isfinite(weight)) {
        weight = 0.0;
    }
    if (keys::kWeightUnit.get() == "1") {
        return weight;
    }
    return weight * kPoundsPerKilogram;
}

double Utility::caloriesBurnt(double factor, double weightInLbs, int achieved) {
    return factor * (weightInLbs * achieved) / 10000.0;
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
    UserSchema::addCalorieColumn(getUserDataPath());
}

QUrl Utility::getRateAppUrl(const QString& systemVersion) {
    const bool older = platform::Device::compareVersions(systemVersion, QStringLiteral("11.0")) < 0;
    return QUrl(platform::localized(older ? QStringLiteral("Lang_Rate_App_url")
                                          : QStringLiteral("Lang_Rate_App_url_IOS11")));
}

QUrl Utility::getRateAppUrl() {
    return getRateAppUrl(platform::Device::systemVersion());
}

void Utility::openUrl(const QUrl& url, platform::ViewController* presenter) {
    auto* application = platform::Application::shared();
    if (!application) {
        return;
    }
    QPointer<platform::ViewController> target(presenter);
    application->openURL(url, [url, target](bool opened) {
        if (opened) {
            platform::log(QStringLiteral("Opened url"));
        } else {
            displayLinkNotOpenedAlert(url, target);
        }
    });
}

void Utility::displayLinkNotOpenedAlert(const QUrl& url, platform::ViewController* presenter) {
    // The answer can come late: by then the presenter may show an alert of its own.
    while (presenter && presenter->presentedViewController()) {
        presenter = presenter->presentedViewController();
    }
    // A link is one long word: it may break after its dots, slashes and colons to fit the alert.
    QString link = url.toString();
    for (const QChar mark : {QLatin1Char('.'), QLatin1Char('/'), QLatin1Char(':')}) {
        link.replace(mark, QString(mark) + QChar(0x200B));
    }
    displayAlertView(
        QString(), platform::format(platform::localized(QStringLiteral("Lang_CannotOpenLink_Alert")), {link}),
        platform::localized(QStringLiteral("Lang_OK")), presenter);
}

void Utility::styleBackButton(QPushButton* button) {
    if (!button) {
        return;
    }
    // Drawn rather than shipped as a picture, sharp at every scale.
    QPixmap chevron(QSize(14, 24) * 2);
    chevron.setDevicePixelRatio(2);
    chevron.fill(Qt::transparent);
    QPainter painter(&chevron);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(getTileBlue(), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(11, 3), QPointF(3, 12), QPointF(11, 21)}));
    painter.end();
    button->setIcon(QIcon(chevron));
    button->setIconSize(QSize(14, 24));
}

QColor Utility::getTileBlue() {
    return QColor(51, 107, 188);
}

QColor Utility::getComposerTint() {
    return {108, 138, 213};
}

void Utility::logMailComposeResult(platform::MailComposeResult result) {
    using Result = platform::MailComposeResult;
    switch (result) {
    case Result::Cancelled:
        platform::log(QStringLiteral("Result: canceled"));
        return;
    case Result::Saved:
        platform::log(QStringLiteral("Result: saved"));
        return;
    case Result::Sent:
        platform::log(QStringLiteral("Result: sent"));
        return;
    case Result::Failed:
        platform::log(QStringLiteral("Result: failed"));
        return;
    }
    platform::log(QStringLiteral("Result: not sent"));
}
