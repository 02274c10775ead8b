/*
 * Checks the Utility helpers through the platform state they read: stored defaults, the main
 * bundle's database, the interface registry and the link opener. Each test puts that state in
 * place first, calls the helper, and then compares the returned value or the effect on the screen,
 * log or file. This state is shared across the process, so the tests that redirect the bundle path
 * set it back to an empty one as their last step. Where an effect arrives later,
 * testsupport::advance runs before the result is read.
 */
#include "CoreFixture.h"
#include "Fakes.h"
#include "TestSupport.h"

#include "core/Utility.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QDir>
#include <QFile>
#include <QLabel>

TEST(Utility, ReadsEveryStoredValueAsText) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setInteger("Number", 3);
    defaults.setBool("Flag", true);
    defaults.setString("Text", "OVER");
    Utility::saveInDefault("Saved", QStringLiteral("YES"));
    // Values of other types come back as text: the integer 3 as "3" and true as "1". A key that
    // was never written reads as an empty string, not as an error.
    EXPECT_EQ(Utility::getFromDefault("Number"), "3");
    EXPECT_EQ(Utility::getFromDefault("Flag"), "1");
    EXPECT_EQ(Utility::getFromDefault("Text"), "OVER");
    EXPECT_EQ(Utility::getFromDefault("Never written"), "");
    // A second object built from the same file path does not share memory with the standard one,
    // so finding the value here shows that saveInDefault had already written it to the file.
    platform::UserDefaults reopened(platform::UserDefaults::standardFilePath());
    EXPECT_EQ(reopened.string("Saved"), "YES");
}

TEST(Utility, WeightInPounds) {
    // A null weight or unit means that the key stays unset. Unit "1" leaves the number as it is;
    // "0" or no unit multiplies it by 2.20462, so 80 becomes 176.3696 and 70 becomes 154.3234. A
    // missing or non-numeric weight counts as 0.
    struct Case {
        const char* weight;
        const char* unit;
        double pounds;
    } cases[] = {
        {"150.0", "1", 150.0},       {"80", "0", 176.3696}, {"70.0", "0", 154.3234},
        {"70.0", nullptr, 154.3234}, {nullptr, "1", 0.0},   {"abc", "1", 0.0},
    };
    for (const auto& c : cases) {
        auto& defaults = platform::UserDefaults::standard();
        // Both keys are cleared for each case because the store outlives the loop. Otherwise the
        // case without a unit would read the "0" of the case before it and pass without testing
        // the default.
        defaults.removeObject("YOUR_BODY_WEIGHT");
        defaults.removeObject("YOUR_WEIGHT_UNIT");
        if (c.weight) {
            defaults.setString("YOUR_BODY_WEIGHT", c.weight);
        }
        if (c.unit) {
            defaults.setString("YOUR_WEIGHT_UNIT", c.unit);
        }
        EXPECT_NEAR(Utility::getWeightInLbs(), c.pounds, 1e-9) << (c.weight ? c.weight : "none");
    }
}

TEST(Utility, DecimalCheck) {
    // Five digits pass and six do not; one digit after the point passes and two do not. An empty
    // text and a lone point are accepted as well, so a true result does not promise that the text
    // holds a number.
    const QStringList valid = {"", "12345", "72.", "72.5", ".5", "."};
    // Comma, sign, space, a second point and letters are refused, and so is a digit from outside
    // ASCII.
    const QStringList invalid = {"123456", "72.55", "7,5", "-1", " 72", "1.2.3", "72a", "\u0663"};
    for (const QString& text : valid) {
        EXPECT_TRUE(Utility::isValidDecimal(text)) << text.toStdString();
    }
    for (const QString& text : invalid) {
        EXPECT_FALSE(Utility::isValidDecimal(text)) << text.toStdString();
    }
}

TEST(Utility, NewsShowsUnlessAnsweredOver) {
    EXPECT_TRUE(Utility::canDisplayNews());
    // The comparison is case-sensitive: "over" keeps the news showing, and only the exact "OVER"
    // stops it.
    Utility::saveInDefault("NEWS_APP_STATUS3", QStringLiteral("over"));
    EXPECT_TRUE(Utility::canDisplayNews());
    Utility::saveInDefault("NEWS_APP_STATUS3", QStringLiteral("OVER"));
    EXPECT_FALSE(Utility::canDisplayNews());
}

TEST(Utility, CaloriesFactorFromTheResourceDatabase) {
    testsupport::FixtureBundle bundle;
    EXPECT_EQ(Utility::getResourseDatabasePath(), bundle.databasePath());
    EXPECT_DOUBLE_EQ(Utility::getCalorie(4), 0.5);
    EXPECT_DOUBLE_EQ(Utility::getCalorie(7), 1.25);
    // An id that yields no factor gives 0.0, the same result as an absent or unreadable database,
    // so callers cannot tell these cases apart by the value.
    EXPECT_DOUBLE_EQ(Utility::getCalorie(99), 0.0);
}

TEST(Utility, CaloriesFactorWithoutResourceDatabaseIsZero) {
    platform::Bundle::setMainPath(testsupport::homePath() + "/no-bundle");
    EXPECT_TRUE(Utility::getResourseDatabasePath().isEmpty());
    EXPECT_DOUBLE_EQ(Utility::getCalorie(4), 0.0);
    // The EXPECT checks above do not leave the test when they fail, so the path is reset in either
    // case.
    platform::Bundle::setMainPath({});
}

TEST(Utility, RateLinkFollowsTheSystemVersionComparedNumerically) {
    // The major number decides, and 11 is the first to get the other link. Compared as text, "9.3"
    // would sort after "11.0" and pick the wrong one; compared as numbers, 9 is below 11 and
    // "011.1" still counts as 11.
    struct Case {
        const char* version;
        const char* key;
    } cases[] = {
        {"9.3", "Lang_Rate_App_url"},
        {"10.14.6", "Lang_Rate_App_url"},
        {"0", "Lang_Rate_App_url"},
        {"11.0", "Lang_Rate_App_url_IOS11"},
        {"11.0.1", "Lang_Rate_App_url_IOS11"},
        {"12", "Lang_Rate_App_url_IOS11"},
        {"011.1", "Lang_Rate_App_url_IOS11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(Utility::getRateAppUrl(c.version), QUrl(platform::localized(c.key)));
    }
}

TEST(Utility, OpenUrlLogsOnlyALinkThePlatformOpened) {
    platform::Application application(nullptr);
    for (bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        testsupport::clearLog();
        testsupport::urlOpener().nextResult = opens;
        Utility::openUrl(QUrl("https://example.org/"), nullptr);
        testsupport::advance(1);
        // The opener records the attempt even when it reports failure, so the log entry is what
        // tells the two rounds apart. The list is not cleared between rounds, hence back().
        EXPECT_EQ(testsupport::urlOpener().opened.back(), QUrl("https://example.org/"));
        EXPECT_EQ(testsupport::logCount("Opened url"), opens ? 1 : 0);
    }
}

namespace {
// Its width of 200 differs from the table's 320, so the width check can pass only if the cell was
// resized, while the height of 44 must survive.
class NamedCell : public platform::TableViewCell {
public:
    NamedCell() {
        setObjectName("NamedCell");
        setReuseIdentifier("NamedCell");
        resize(200, 44);
    }
};
} // namespace

TEST(Utility, TableCellTakesTheTableWidthAndIsReused) {
    platform::InterfaceRegistry::add("UtilityTestCell", [] { return new NamedCell; });
    platform::TableView table;
    table.resize(320, 480);
    platform::TableViewCell* cell = Utility::getTableCellFromXib(&table, "UtilityTestCell");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->width(), 320);
    EXPECT_EQ(cell->height(), 44);

    Utility::makeCellSeparatorFullLine(cell);
    EXPECT_EQ(cell->separatorInset(), QMargins());
    EXPECT_EQ(cell->layoutMargins(), QMargins());
    EXPECT_FALSE(cell->preservesSuperviewLayoutMargins());

    // The cell was built with another identifier. It takes the requested name before it is queued,
    // so that the next request for that name can be answered with this same object.
    cell->setReuseIdentifier("UtilityTestCell");
    table.enqueueReusableCell(cell);
    EXPECT_EQ(Utility::getTableCellFromXib(&table, "UtilityTestCell"), cell);
    delete cell;
    EXPECT_EQ(Utility::getTableCellFromXib(&table, "NoSuchCell"), nullptr);
}

TEST(Utility, ViewFromInterfaceFileMustBeOfTheNamedClass) {
    platform::InterfaceRegistry::add("QLabel", [] { return new QLabel; });
    // The registered name doubles as the expected class. This entry also builds a QLabel, but
    // under a name that is not its class, so the result must be null just as for an unregistered
    // name.
    platform::InterfaceRegistry::add("WrongClassView", [] { return new QLabel; });
    std::unique_ptr<QWidget> label(Utility::getViewFromXib("QLabel"));
    EXPECT_NE(label, nullptr);
    EXPECT_EQ(Utility::getViewFromXib("WrongClassView"), nullptr);
    EXPECT_EQ(Utility::getViewFromXib("Missing"), nullptr);
}

TEST(Utility, OneButtonAlertWithEmptyTitle) {
    testsupport::LaunchedApp app;
    auto& navigation = *app.delegate().navigationController;
    Utility::displayAlertView("", "Saved.", "OK", navigation.topViewController());
    testsupport::advance(1);
    // Presented from the top of the stack, as the phone platform does.
    auto* alert = dynamic_cast<platform::AlertController*>(navigation.presentedViewController());
    // The cast gives null both when nothing is presented and when something other than an alert
    // is, so the test stops here before using the pointer.
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "Saved.");
    ASSERT_EQ(alert->actions().size(), 1u);
    ASSERT_TRUE(testsupport::tap("OK"));
    testsupport::advance(1);
    EXPECT_EQ(navigation.presentedViewController(), nullptr);
}

TEST(Utility, DamagedResourceDatabaseGivesDefaults) {
    const QString folder = testsupport::homePath() + "/damaged-bundle";
    QDir().mkpath(folder);
    QFile file(folder + "/Exercise.sql");
    // A failure here leaves the test before the bundle path is redirected, so no reset is skipped.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    // Closing flushes the text to disk, so the lookup meets an existing file with invalid content
    // rather than an empty one.
    file.close();
    platform::Bundle::setMainPath(folder);
    EXPECT_DOUBLE_EQ(Utility::getCalorie(1), 0.0);
    platform::Bundle::setMainPath({});
}
