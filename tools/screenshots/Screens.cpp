/*
 * Brings the trainer into one known state after another on a Stage and shoots pictures of it.
 * screens() lists the functions by name, and each takes the stage and reports success. They share
 * a pattern: store defaults, launch, set the workout globals or save results, open a screen, let
 * the stage's time advance, shoot. That order matters, because the delegate, its navigation and
 * the user database path are reached through the launched stage, and a screen should find its data
 * when it is built. A function that has nothing to show on the current form returns true without a
 * picture.
 */
#include "Screens.h"

#include "Stage.h"

#include "workout/ExerciseViewController.h"
#include "workout/RestpageViewController.h"
#include "workout/RootViewController.h"
#include "workout/SessionItemView.h"
#include "workout/SessionSelectorViewController.h"
#include "workout/StartPreviewViewController.h"

#include "information/FeedbackViewController.h"
#include "information/ImproveViewController.h"
#include "information/InfoListViewController.h"
#include "information/InfoViewController.h"
#include "information/MiscellaneousViewController.h"
#include "information/NewsViewController.h"
#include "information/OtherAppListViewCtrler.h"

#include "catalogue/CaloriesResultViewController.h"
#include "catalogue/ExcerciseRecordViewController.h"
#include "catalogue/ExerciseListViewController.h"
#include "catalogue/ExerciseResultDetailViewController.h"
#include "catalogue/PlotViewController.h"
#include "catalogue/ResultTableView.h"
#include "catalogue/ResultsMenuViewController.h"

#include "settings/BodyWeightViewController.h"
#include "settings/DifficultyViewController.h"
#include "settings/GenderSelectViewController.h"
#include "settings/NewSettingsViewCtrler.h"
#include "settings/SplitterViewController.h"

#include "core/Database.h"
#include "core/ExercisesAppDelegate.h"
#include "core/ST_SessionResult.h"
#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/ImageDecodePool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace screenshots {
namespace {

// Joins the parts with hyphens and drops an empty state: "exercise", "phone" and "idle" give
// "exercise-phone-idle", while "rest" and "phone" alone give "rest-phone".
QString named(const QString& screen, const QString& device, const QString& state = {}) {
    return state.isEmpty() ? screen + QLatin1Char('-') + device
                           : screen + QLatin1Char('-') + device + QLatin1Char('-') + state;
}

// The gender known, so START goes straight to the preview; the first session done, so the preview
// shows its completion mark.
void launchReturning(Stage& stage) {
    // Both values are stored before the launch, so that they are in place for whatever reads them
    // while the application starts.
    platform::UserDefaults::standard().setBool(QStringLiteral("Male"), true);
    platform::UserDefaults::standard().setString(QStringLiteral("COMPLETED_SESSION_1"),
                                                 QStringLiteral("YES"));
    stage.launch();
}

bool home(Stage& stage) {
    launchReturning(stage);
    stage.advance(0.3);
    // This picture and the start preview's are named after the idiom, where the other screens use
    // the form's own name.
    return stage.shoot(named(QStringLiteral("home"), stage.form().idiomName));
}

bool startPreview(Stage& stage) {
    launchReturning(stage);
    stage.advance(0.3);
    // The cast doubles as a check that the launch ended on the home screen; it gives null for any
    // other controller on top.
    auto* root = dynamic_cast<RootViewController*>(stage.top());
    if (!root) {
        return fail(QStringLiteral("no home screen"));
    }
    root->start_o->click();
    stage.advance(0.8);
    if (!dynamic_cast<StartPreviewViewController*>(stage.top())) {
        return fail(QStringLiteral("START did not open the start preview"));
    }
    return stage.shoot(named(QStringLiteral("start-preview"), stage.form().idiomName));
}

// The third exercise of the sixth session: before START, in the countdown, and counting.
bool exercise(Stage& stage) {
    stage.launch();
    // The two positions count from zero, so 5 is the sixth session and 2 the third exercise. They
    // are set after the launch and before loadData(), so that the load and the screen built after
    // it find them.
    g_iGender = 1;
    g_iStartSession = 5;
    g_iExerciseIndex = 2;
    stage.delegate().loadData();
    auto screen = std::make_shared<ExerciseViewController>(
        platform::Device::interfaceName(QStringLiteral("ExerciseViewController")));
    // The delegate and the navigation stack share this one controller, as they do for the rest
    // page in pushRestPage().
    stage.delegate().ExerciseView = screen;
    stage.navigation().pushViewController(screen, false);
    stage.advance(0.5);
    const QString device = stage.form().name;
    bool written = stage.shoot(named(QStringLiteral("exercise"), device, QStringLiteral("idle")));
    if (!stage.tap(platform::localized(QStringLiteral("Lang_START")), screen->view())) {
        return false;
    }
    stage.advance(1.0);
    // The shot stands before `&& written` on purpose: with the operands swapped, one failed
    // picture would skip the ones after it. This way every state is still shot and the result is
    // false if one of them failed. The other functions that collect `written` rely on the same
    // order.
    written = stage.shoot(named(QStringLiteral("exercise"), device, QStringLiteral("countdown"))) && written;
    // Together with the second already spent, this makes fifteen seconds since START, by which
    // time the exercise is to be counting.
    stage.advance(2.0 + 12.0);
    return stage.shoot(named(QStringLiteral("exercise"), device, QStringLiteral("running"))) && written;
}

// Six sessions done; a later tile pressed, while it highlights and once the tap has gone through.
bool sessionSelector(Stage& stage) {
    stage.launch();
    stage.advance(0.5);
    g_iGender = 1;
    g_iStartSession = 6;
    // The keys count sessions from one, COMPLETED_SESSION_1 to COMPLETED_SESSION_6, while
    // g_iStartSession above counts from zero, so its 6 is the seventh session, the first one not
    // done. Both are set before the selector is built.
    for (int session : {1, 2, 3, 4, 5, 6}) {
        Utility::saveInDefault(QStringLiteral("COMPLETED_SESSION_%1").arg(session), QStringLiteral("YES"));
    }
    auto screen = std::make_shared<SessionSelectorViewController>();
    stage.navigation().pushViewController(screen, false);
    stage.advance(0.5);
    const QString device = stage.form().name;
    bool written = stage.shoot(named(QStringLiteral("selector"), device, QStringLiteral("opened")));
    // Index 9 is the tenth session. The size is tested first because at(9) needs at least ten
    // entries, and the entry itself may be null.
    if (screen->m_arrSessionViews.size() <= 9 || !screen->m_arrSessionViews.at(9)) {
        return fail(QStringLiteral("the selector has no tenth session"));
    }
    SessionItemView* tile = screen->m_arrSessionViews.at(9).data();
    // Brings the tile into the visible part of the scroll view, without animation, so that the
    // pictures show it. The mouse events below go straight to the tile, at its own centre.
    screen->m_ctrlScrollView->scrollRectToVisible(tile->geometry(), false);
    QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
    QTest::mouseRelease(tile, Qt::LeftButton, {}, tile->rect().center());
    // The first picture falls 0.2 seconds after the release, while the tile still highlights; the
    // second comes at 0.7 seconds, when the tap has taken effect. Longer waits here would lose the
    // first state.
    stage.advance(0.2);
    written =
        stage.shoot(named(QStringLiteral("selector"), device, QStringLiteral("highlighting"))) && written;
    stage.advance(0.5);
    return stage.shoot(named(QStringLiteral("selector"), device, QStringLiteral("tapped"))) && written;
}

// Builds the rest page, gives it to the delegate as well as to the navigation, and lets no time
// pass, so that the caller decides how far into the rest the picture is taken. Globals the page is
// to show have to be set before this call.
std::shared_ptr<RestpageViewController> pushRestPage(Stage& stage) {
    auto page = std::make_shared<RestpageViewController>(
        platform::Device::interfaceName(QStringLiteral("RestpageViewController")));
    stage.delegate().Restpage = page;
    stage.navigation().pushViewController(page, false);
    return page;
}

// Puts the rest page into its session end without playing a session: the delegate's results are
// replaced by the given ones and alertshow() is called directly. Clearing first keeps results from
// an earlier step out of the summary. The page has to be on the stage already, and the second
// afterwards lets the summary come up.
void endSession(Stage& stage, RestpageViewController& page, const std::vector<ST_SessionResult>& results) {
    stage.delegate().m_arrSessionResult.clear();
    for (const ST_SessionResult& result : results) {
        stage.delegate().Add_Session_Result(result);
    }
    page.alertshow();
    stage.advance(1.0);
}

// Launches and then sets the globals an exercise would have left behind. They come after the
// launch so that starting the application cannot overwrite them.
void launchAfterExercise(Stage& stage, int exerciseId) {
    stage.launch();
    g_iGender = 1;
    g_iCurrentExerciseId = exerciseId;
}

// The rest after the fifth exercise, a few seconds in.
std::shared_ptr<RestpageViewController> showRest(Stage& stage) {
    launchAfterExercise(stage, 4);
    // Set before the page is pushed, so that the page finds the name of the next exercise from the
    // start.
    g_strNextExerciseName = QStringLiteral("Squat");
    auto page = pushRestPage(stage);
    stage.advance(3.0);
    return page;
}

bool rest(Stage& stage) {
    showRest(stage);
    return stage.shoot(named(QStringLiteral("rest"), stage.form().name));
}

// A whole session of six exercises, ended from the rest page.
bool sessionEnd(Stage& stage) {
    auto page = showRest(stage);
    endSession(stage, *page,
               {{4, 32, 10.584},
                {2, 18, 16.537},
                {14, 12, 10.055},
                {3, 25, 7.409},
                {7, 15, 13.892},
                {0, 45, 5.027}});
    return stage.shoot(named(QStringLiteral("session-end"), stage.form().name));
}

// The session end of the plan's second session, with the enjoy prompt over it.
bool sessionEndWithEnjoyPrompt(Stage& stage) {
    launchAfterExercise(stage, 0);
    // The session and the finished flag have to be in place before the page is built and the
    // session ended, since they are what sets this picture apart from the plain session end.
    g_iStartSession = 2;
    g_bSessionFinished = true;
    auto page = pushRestPage(stage);
    endSession(stage, *page, {{4, 30, 10.584}, {2, 20, 16.537}, {0, 40, 5.027}});
    return stage.shoot(named(QStringLiteral("session-end-enjoy"), stage.form().name));
}

// The keyboard's focus ring: on the home screen's first focus, START, and on the rest page's, Save.
bool focusRing(Stage& stage) {
    launchReturning(stage);
    // Qt gives keyboard focus only within the active window. Without this call focusWidget() could
    // be null, and the Tab key below would have no widget to go to.
    QApplication::setActiveWindow(stage.window());
    stage.advance(0.3);
    bool written =
        stage.shoot(named(QStringLiteral("focus-ring"), stage.form().name, QStringLiteral("home")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    written =
        stage.shoot(named(QStringLiteral("focus-ring"), stage.form().name, QStringLiteral("tab"))) && written;
    return written;
}

// Focuses the button directly instead of tabbing to it, so the picture does not depend on the
// page's tab order. The window is made active first, as the focus ring needs it.
bool focusRingOnTheRestPage(Stage& stage) {
    showRest(stage);
    QApplication::setActiveWindow(stage.window());
    if (auto* page = dynamic_cast<RestpageViewController*>(stage.top())) {
        page->save_o->setFocus();
    }
    stage.advance(0.1);
    return stage.shoot(named(QStringLiteral("focus-ring"), stage.form().name, QStringLiteral("rest")));
}

// Each form at the smallest window it allows: nothing cut off.
void shrink(Stage& stage) {
    // The minimum depends on the idiom, so it is asked for the stage's own form. The short advance
    // lets the layout follow before the picture. The window stays at this size for the rest of the
    // function that calls it.
    stage.window()->resize(platform::Window::minimumSizeFor(stage.form().idiom));
    stage.advance(0.1);
}

// Shrinks once, on the home screen; the start preview then opens in the window that is already
// small, so both pictures show the smallest size.
bool smallest(Stage& stage) {
    launchReturning(stage);
    shrink(stage);
    bool written = stage.shoot(named(QStringLiteral("smallest"), stage.form().name, QStringLiteral("home")));
    auto* root = dynamic_cast<RootViewController*>(stage.top());
    if (!root) {
        return fail(QStringLiteral("no home screen"));
    }
    root->start_o->click();
    stage.advance(0.8);
    written =
        stage.shoot(named(QStringLiteral("smallest"), stage.form().name, QStringLiteral("start-preview"))) &&
        written;
    return written;
}

// Uses the same session as exercise(), but leaves the exercise index as the launch set it. The
// window shrinks after the push, so the screen has to adapt to the new size while it is shown.
bool smallestExercise(Stage& stage) {
    stage.launch();
    g_iGender = 1;
    g_iStartSession = 5;
    stage.delegate().loadData();
    auto screen = std::make_shared<ExerciseViewController>(
        platform::Device::interfaceName(QStringLiteral("ExerciseViewController")));
    stage.delegate().ExerciseView = screen;
    stage.navigation().pushViewController(screen, false);
    shrink(stage);
    return stage.shoot(named(QStringLiteral("smallest"), stage.form().name, QStringLiteral("exercise")));
}

bool smallestRest(Stage& stage) {
    showRest(stage);
    shrink(stage);
    return stage.shoot(named(QStringLiteral("smallest"), stage.form().name, QStringLiteral("rest")));
}

// The phone form on a wide window: a readable column.
bool wide(Stage& stage) {
    // A form this screen is not meant for counts as a success, so that a run over all screens does
    // not fail on it. The phone-only functions below do the same through isPhone().
    if (stage.form().idiom != platform::UserInterfaceIdiom::Phone) {
        return true;
    }
    launchReturning(stage);
    // Resized after the launch, because the window has to exist first.
    stage.window()->resize(1280, 800);
    stage.advance(0.3);
    return stage.shoot(QStringLiteral("home-phone-wide"));
}

// The information screens and the exercise list come in the phone's form; the tablet shows them in the
// tablet menu shell.
bool isPhone(const Stage& stage) {
    return stage.form().idiom == platform::UserInterfaceIdiom::Phone;
}

// Pushes without animation and waits half a second for the screen to settle. The screen comes back
// in its own type, so that callers can use its members without casting what is on top of the
// navigation.
template <typename Screen> std::shared_ptr<Screen> pushed(Stage& stage, std::shared_ptr<Screen> screen) {
    stage.navigation().pushViewController(screen, false);
    stage.advance(0.5);
    return screen;
}

// Saves one result of exercise `exerciseId` on each of the days, with its sum; false when the user database
// cannot take them.
bool saveResults(Stage& stage, int exerciseId, const std::vector<std::pair<QDate, int>>& days) {
    // The path comes from the delegate, so the stage has to be launched before results can be
    // saved. The connection is this function's own and closes when it returns.
    db::Connection connection(stage.delegate().userDataDBPath);
    for (const auto& [date, sum] : days) {
        // Prepared anew for each day, so no reset is needed between rows. The first failing row
        // ends the loop; rows saved before it stay in the database.
        db::Statement statement = connection.prepare(
            QStringLiteral("INSERT INTO Achievement (ExerciseId, ExerciseDate, ExerciseTime, "
                           "Achieved, CalorieBurnt) VALUES (?, ?, '07:30', ?, 1.0)"));
        statement.bindInt(1, exerciseId);
        statement.bindText(2, date.toString(QStringLiteral("yyyy-MM-dd")));
        statement.bindInt(3, sum);
        if (!statement.execute()) {
            return fail(QStringLiteral("cannot save the results: %1").arg(connection.errorMessage()));
        }
    }
    return true;
}

// `count` days `step` days apart from `first` on, with sums that rise and fall as a user's do.
std::vector<std::pair<QDate, int>> training(const QDate& first, int count, int step = 1) {
    std::vector<std::pair<QDate, int>> days;
    for (int day = 0; day < count; ++day) {
        // The remainder makes the sums jump and `day / 3` lifts them slowly: days 0 to 3 give 12,
        // 19, 26 and 15. The same arguments always give the same values, so the pictures can be
        // compared between runs.
        days.emplace_back(first.addDays(static_cast<qint64>(day) * step), 12 + (day * 7) % 19 + day / 3);
    }
    return days;
}

// Shoots a graph of three days and then one of sixty. The two use different exercise ids, so the
// first three results do not turn up among the sixty.
bool graph(Stage& stage) {
    if (!isPhone(stage)) {
        return true;
    }
    stage.launch();
    const int pushUps = 1;
    // The dates are fixed and unevenly spaced: a gap of four days, then two days in a row.
    if (!saveResults(stage, pushUps,
                     {{QDate(2021, 3, 1), 12}, {QDate(2021, 3, 5), 20}, {QDate(2021, 3, 6), 8}})) {
        return false;
    }
    pushed(stage, std::make_shared<PlotViewController>(pushUps));
    if (!stage.shoot(named(QStringLiteral("graph"), stage.form().name, QStringLiteral("3-days")))) {
        return false;
    }
    // Takes the first graph off the stack, so that the second one opens from the home screen as
    // well.
    stage.navigation().popViewController(false);
    stage.advance(0.5);
    const int squats = 2;
    if (!saveResults(stage, squats, training(QDate(2021, 1, 4), 60))) {
        return false;
    }
    // Kept in a variable because the last picture scrolls it. The offset there is the content's
    // width less the view's: content 1200 wide in a view of 400 would scroll to 800, which brings
    // the right edge into sight.
    auto screen = pushed(stage, std::make_shared<PlotViewController>(squats));
    if (!stage.shoot(named(QStringLiteral("graph"), stage.form().name, QStringLiteral("60-days")))) {
        return false;
    }
    // Scrolled on to the latest days, as the arrow keys take it.
    screen->m_ctrlScrollView->setContentOffset(
        QPoint(screen->m_ctrlScrollView->contentSize().width() - screen->m_ctrlScrollView->width(), 0));
    stage.advance(0.3);
    return stage.shoot(named(QStringLiteral("graph"), stage.form().name, QStringLiteral("60-days-end")));
}

bool records(Stage& stage) {
    if (!isPhone(stage)) {
        return true;
    }
    stage.launch();
    for (int exercise = 1; exercise <= 6; ++exercise) {
        // Each exercise gets one day more than the one before, from five days for the first to ten
        // for the sixth, three days apart. The longest series therefore runs from 1 to 28 February
        // 2021.
        if (!saveResults(stage, exercise, training(QDate(2021, 2, 1), 4 + exercise, 3))) {
            return false;
        }
    }
    auto screen = pushed(stage, std::make_shared<ExcerciseRecordViewController>());
    if (!stage.shoot(named(QStringLiteral("records"), stage.form().name))) {
        return false;
    }
    // Chooses the second row of the first section by calling the table's handler directly, with no
    // mouse event involved. The graph it opens is shot after the wait.
    screen->didSelectRowAtIndexPath(screen->resultTableView, {0, 1});
    stage.advance(0.5);
    return stage.shoot(named(QStringLiteral("records"), stage.form().name, QStringLiteral("graph")));
}

bool informationMenu(Stage& stage) {
    if (!isPhone(stage)) {
        return true;
    }
    launchReturning(stage);
    stage.advance(0.3);
    if (!stage.tap(platform::localized(QStringLiteral("INFORMATION")), stage.window())) {
        return false;
    }
    stage.advance(0.8);
    // The tap only proves that a button was found; the type of the top screen shows whether it led
    // to the right place. The results and settings menus are checked in the same way.
    if (!dynamic_cast<InfoListViewController*>(stage.top())) {
        return fail(QStringLiteral("INFORMATION did not open the information menu"));
    }
    return stage.shoot(named(QStringLiteral("information-menu"), stage.form().name));
}

// Pictures of the first rows in, a few rows further down still loading.
bool exerciseList(Stage& stage) {
    if (!isPhone(stage)) {
        return true;
    }
    stage.launch();
    auto list = std::make_shared<ExerciseListViewController>();
    // Set before the push, so that the list has its type by the time its view is shown.
    list->m_iType = 1;
    pushed(stage, list);
    // Finishes the pictures of the rows visible at the top. The scroll then moves four rows and 30
    // pixels down, and the shot follows without another wait, so that rows which have just come
    // into view can be caught while loading.
    platform::ImageDecodePool::shared().waitForDone();
    list->m_ctrlTable->verticalScrollBar()->setValue(ExerciseListViewController::rowHeight() * 4 + 30);
    stage.advance(0.2);
    bool written = stage.shoot(named(QStringLiteral("exercise-list"), stage.form().name));
    // Lets the decoding started by the scroll finish before the function returns, so that none of
    // it runs on into the next screen.
    platform::ImageDecodePool::shared().waitForDone();
    return written;
}

bool exerciseDetail(Stage& stage) {
    if (!isPhone(stage)) {
        return true;
    }
    stage.launch();
    auto list = std::make_shared<ExerciseListViewController>();
    list->m_iType = 1;
    pushed(stage, list);
    platform::ImageDecodePool::shared().waitForDone();
    // Row 3 is the fourth in the list. The decoding is finished first, so that it does not compete
    // with opening the detail page.
    list->Row_Selected({0, 3});
    stage.advance(0.8);
    return stage.shoot(named(QStringLiteral("exercise-detail"), stage.form().name));
}

// A few weeks of a returning user's results: the first exercise of the list every other day, rising.
void saveSomeResults(Stage& stage, int exerciseId) {
    db::Connection connection(stage.delegate().userDataDBPath);
    db::Statement insert = connection.prepare(QStringLiteral(
        "INSERT INTO Achievement (ExerciseId, ExerciseDate, ExerciseTime, Achieved, CalorieBurnt) "
        "VALUES (?, ?, ?, ?, ?)"));
    // Today is taken from the platform's clock, the one the application goes by, so the results
    // stay recent for it even when that clock is not the system's.
    const QDate today = platform::Clock::now().date();
    for (int day = 0; day < 40; day += 2) {
        // Falls as the days go back: 30 today, 29 two days ago and 11 on the oldest day, 38 days
        // ago. Read forward in time, the twenty results rise by one each.
        const int achieved = 30 - day / 2;
        insert.bindInt(1, exerciseId);
        insert.bindText(2, today.addDays(-day).toString(QStringLiteral("yyyy-MM-dd")));
        insert.bindText(3, QStringLiteral("07:45"));
        insert.bindInt(4, achieved);
        insert.bindDouble(5, achieved * 0.123);
        insert.execute();
        // A statement that has run must be reset before it can be bound and run again; this one is
        // prepared once and used for all twenty rows.
        insert.reset();
    }
}

bool resultsMenu(Stage& stage) {
    if (!isPhone(stage)) {
        return true;
    }
    launchReturning(stage);
    stage.advance(0.3);
    if (!stage.tap(platform::localized(QStringLiteral("RESULTS")), stage.window())) {
        return false;
    }
    stage.advance(0.8);
    if (!dynamic_cast<ResultsMenuViewController*>(stage.top())) {
        return fail(QStringLiteral("RESULTS did not open the results menu"));
    }
    return stage.shoot(named(QStringLiteral("results-menu"), stage.form().name));
}

bool calories(Stage& stage) {
    if (!isPhone(stage)) {
        return true;
    }
    launchReturning(stage);
    // Saved after the launch, which supplies the database path, and before the screen is built, so
    // that it finds the results when it opens.
    saveSomeResults(stage, 1);
    pushed(stage, std::make_shared<CaloriesResultViewController>());
    return stage.shoot(named(QStringLiteral("calories"), stage.form().name));
}

// On tablets too, since it covers the whole menu shell there; also opened at the smallest window, as it
// shows on arrival there.
bool exerciseResults(Stage& stage) {
    launchReturning(stage);
    saveSomeResults(stage, 1);
    bool written = true;
    // The normal size has to come first, since shrinking is not undone. Each pass builds a new
    // controller, so the second one is laid out in the small window from the beginning and not
    // resized into it.
    for (const bool smallest : {false, true}) {
        if (smallest) {
            shrink(stage);
        }
        auto screen = std::make_shared<ExerciseResultDetailViewController>();
        screen->m_iExerciseId = 1;
        pushed(stage, screen);
        // Its pictures, decoded off the main thread.
        platform::ImageDecodePool::shared().waitForDone();
        written = stage.shoot(smallest ? named(QStringLiteral("smallest"), stage.form().name,
                                               QStringLiteral("exercise-results"))
                                       : named(QStringLiteral("exercise-results"), stage.form().name)) &&
                  written;
        // Removes this pass's screen, so that the next one is not stacked on it.
        stage.navigation().popViewController(false);
        stage.advance(0.5);
    }
    return written;
}

bool tips(Stage& stage) {
    if (!isPhone(stage)) {
        return true;
    }
    launchReturning(stage);
    stage.advance(0.3);
    if (!stage.tap(platform::localized(QStringLiteral("Lang_Tips")), stage.window())) {
        return false;
    }
    stage.advance(0.8);
    return stage.shoot(named(QStringLiteral("tips"), stage.form().name));
}

// A page pushed onto a fresh launch; phones only, since the tablet shell hosts these pages.
template <typename Page> bool pushedPage(Stage& stage, const QString& name) {
    if (!isPhone(stage)) {
        return true;
    }
    stage.launch();
    pushed(stage, std::make_shared<Page>());
    return stage.shoot(named(name, stage.form().name));
}

// The settings menu, opened with the home screen's settings button; like the other settings screens it
// shows on phones only, the tablet menu shell hosting them on tablets.
bool settingsMenu(Stage& stage) {
    if (!isPhone(stage)) {
        return true;
    }
    launchReturning(stage);
    stage.advance(0.3);
    if (!stage.tap(platform::localized(QStringLiteral("Lang_Settings")), stage.window())) {
        return false;
    }
    stage.advance(1.0);
    if (!dynamic_cast<NewSettingsViewCtrler*>(stage.top())) {
        return fail(QStringLiteral("the settings button did not open the menu"));
    }
    // The form can be written into the name here because the check at the top lets only phones
    // through. The gender, difficulty and body weight pictures are named in the same way.
    return stage.shoot(QStringLiteral("settings-menu-phone"));
}

// The gender screen with each choice marked, the first as a user finds it before choosing.
bool genderSelect(Stage& stage) {
    if (!isPhone(stage)) {
        return true;
    }
    stage.launch();
    auto screen = pushed(stage, std::make_shared<GenderSelectViewController>());
    // Shot before anything is clicked, so this is the choice the screen opens with when no gender
    // has been stored.
    bool written = stage.shoot(QStringLiteral("gender-phone-female"));
    screen->m_ctrlBtnMale->click();
    stage.advance(0.3);
    written = stage.shoot(QStringLiteral("gender-phone-male")) && written;
    return written;
}

bool difficulty(Stage& stage) {
    if (!isPhone(stage)) {
        return true;
    }
    // Stored before the launch, as in launchReturning(), so that the application and the screen
    // both start from this value.
    platform::UserDefaults::standard().setInteger(QStringLiteral("Difficulty"), 2);
    stage.launch();
    pushed(stage, std::make_shared<DifficultyViewController>());
    return stage.shoot(QStringLiteral("difficulty-phone"));
}

// The body weight of the first run in pounds, then switched to kilograms.
bool bodyWeight(Stage& stage) {
    if (!isPhone(stage)) {
        return true;
    }
    stage.launch();
    auto screen = pushed(stage, std::make_shared<BodyWeightViewController>());
    bool written = stage.shoot(QStringLiteral("body-weight-phone-pounds"));
    // Looks for the button in this screen's own view, not in the whole window, so that a button of
    // the same title elsewhere cannot be hit.
    if (!stage.tap(platform::localized(QStringLiteral("Lang_Kilograms")), screen->view())) {
        return false;
    }
    stage.advance(0.3);
    written = stage.shoot(QStringLiteral("body-weight-phone-kilograms")) && written;
    return written;
}

// The other applications: the groups, the first group's applications and the first application's page.
bool otherApps(Stage& stage) {
    // Runs on every form, as there is no phone check. It goes two levels down from the list of
    // groups, and each level depends on the one before, so a missing list ends it at once.
    launchReturning(stage);
    stage.advance(0.3);
    if (!stage.tap(platform::localized(QStringLiteral("OTHER APPS")), stage.window())) {
        return false;
    }
    stage.advance(0.8);
    auto* groups = dynamic_cast<OtherAppListViewCtrler*>(stage.top());
    if (!groups) {
        return fail(QStringLiteral("OTHER APPS did not open the list"));
    }
    bool written =
        stage.shoot(named(QStringLiteral("other-apps"), stage.form().name, QStringLiteral("groups")));
    groups->Row_Selected({0, 0});
    stage.advance(0.8);
    auto* apps = dynamic_cast<OtherAppListViewCtrler*>(stage.top());
    // Groups and applications are shown by the same class, so the cast alone would also accept the
    // list of groups still on top. Comparing the pointers tells whether a new list has really
    // opened.
    if (!apps || apps == groups) {
        return fail(QStringLiteral("the first group did not open"));
    }
    written = stage.shoot(named(QStringLiteral("other-apps"), stage.form().name, QStringLiteral("apps"))) &&
              written;
    apps->Row_Selected({0, 0});
    stage.advance(0.8);
    return stage.shoot(named(QStringLiteral("other-apps"), stage.form().name, QStringLiteral("page"))) &&
           written;
}

// The News and Improve pages as the home screen presents them.
bool newsAndImprove(Stage& stage) {
    launchReturning(stage);
    stage.advance(0.3);
    bool written = true;
    for (const char* page : {"news", "improve"}) {
        // Held by the common base class, since the two pages are of different types and are only
        // presented and dismissed here.
        std::shared_ptr<platform::ViewController> screen;
        if (QLatin1String(page) == QLatin1String("news")) {
            screen = std::make_shared<NewsViewController>();
        } else {
            screen = std::make_shared<ImproveViewController>();
        }
        stage.navigation().presentViewController(screen, false);
        stage.advance(0.5);
        written = stage.shoot(named(QString::fromLatin1(page), stage.form().name)) && written;
        // Dismissed before the next page is presented, so that the two never lie over each other;
        // the wait lets the dismissal finish.
        stage.navigation().dismissViewController(false);
        stage.advance(0.5);
    }
    return written;
}

// The tablet menu shell of each type with each of its rows chosen, opened with the home screen's
// buttons.
bool menuShell(Stage& stage) {
    if (isPhone(stage)) {
        return true;
    }
    // One kind of menu shell: the localization key of the home screen button that opens it, and
    // the names used for its pictures. `rows` has to follow the order of the shell's own rows,
    // because the index selects the row while the text goes only into the file name. Row 2 of the
    // settings gives "shell-tablet-settings-reminder".
    struct Type {
        const char* button;
        const char* name;
        std::vector<const char*> rows;
    };
    const Type types[] = {
        {"Lang_Settings",
         "settings",
         {"body-weight", "sessions", "reminder", "music", "difficulty", "gender"}},
        {"RESULTS", "results", {"exercises", "calories"}},
        {"INFORMATION", "information", {"general", "exercise-list", "feedback", "miscellaneous"}},
    };
    launchReturning(stage);
    stage.advance(0.3);
    bool written = true;
    for (const Type& type : types) {
        if (!stage.tap(platform::localized(QString::fromLatin1(type.button)), stage.window())) {
            return false;
        }
        stage.advance(0.8);
        // Looked up again for each type, since going back to the home screen at the end of the
        // loop takes the previous shell off the stack.
        auto* shell = dynamic_cast<SplitterViewController*>(stage.top());
        if (!shell) {
            return fail(QStringLiteral("%1 did not open the menu shell").arg(QLatin1String(type.button)));
        }
        for (std::size_t row = 0; row < type.rows.size(); ++row) {
            shell->Row_Selected({0, static_cast<int>(row)});
            stage.advance(0.8);
            // Chosen rows may show pictures that are decoded in the background. The pool is
            // emptied first, and the short advance after it gives the screen time to show them.
            platform::ImageDecodePool::shared().waitForDone();
            stage.advance(0.2);
            written = stage.shoot(QStringLiteral("shell-tablet-%1-%2")
                                      .arg(QLatin1String(type.name), QLatin1String(type.rows[row]))) &&
                      written;
        }
        // Returns to the home screen, where the next type's button is to be tapped.
        stage.navigation().popToRootViewController(false);
        stage.advance(0.5);
    }
    return written;
}

} // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. An entry's name stands for the whole function, which may write several pictures under
// other names: "gender" writes "gender-phone-female" and "gender-phone-male". The lambdas fix the
// page type and name for pushedPage(), so that these entries take just the stage like the others.
const std::vector<Screen>& screens() {
    static const std::vector<Screen> all{
        {"home", home},
        {"start-preview", startPreview},
        {"exercise", exercise},
        {"selector", sessionSelector},
        {"rest", rest},
        {"session-end", sessionEnd},
        {"session-end-enjoy", sessionEndWithEnjoyPrompt},
        {"settings-menu", settingsMenu},
        {"gender", genderSelect},
        {"difficulty", difficulty},
        {"body-weight", bodyWeight},
        {"information-menu", informationMenu},
        {"exercise-list", exerciseList},
        {"exercise-detail", exerciseDetail},
        {"results-menu", resultsMenu},
        {"calories", calories},
        {"exercise-results", exerciseResults},
        {"tips", tips},
        {"information",
         [](Stage& stage) { return pushedPage<InfoViewController>(stage, QStringLiteral("information")); }},
        {"feedback",
         [](Stage& stage) { return pushedPage<FeedbackViewController>(stage, QStringLiteral("feedback")); }},
        {"miscellaneous",
         [](Stage& stage) {
             return pushedPage<MiscellaneousViewController>(stage, QStringLiteral("miscellaneous"));
         }},
        {"other-apps", otherApps},
        {"news-improve", newsAndImprove},
        {"menu-shell", menuShell},
        {"focus-ring", focusRing},
        {"focus-ring-rest", focusRingOnTheRestPage},
        {"smallest", smallest},
        {"smallest-exercise", smallestExercise},
        {"smallest-rest", smallestRest},
        {"wide", wide},
        {"graph", graph},
        {"records", records},
    };
    return all;
}

} // namespace screenshots
