/*
 * Drives the running trainer with simulated taps and checks what its screens show, which links
 * they ask the platform to open and what they store. The first tests walk from a list of groups to
 * the applications of one group and on to an application's page, mostly over a list written into a
 * copy of the bundle. Later ones deal with two answerable pages, whose home screen buttons depend
 * on stored defaults, so those values are saved before the home screen comes into view. The last
 * ones launch the trainer repeatedly and read the counter it keeps in the same defaults. Time is
 * moved on with advance() before a result is read, unless the result must be there at once.
 */
#include "Fakes.h"
#include "ScreenChecks.h"
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "information/ImproveViewController.h"
#include "information/NewsViewController.h"
#include "information/OtherAppListCellView.h"
#include "information/OtherAppListViewCtrler.h"
#include "information/OtherAppViewController.h"
#include "workout/RootViewController.h"

#include "app/AppAssembly.h"

#include "core/ImproveDisplayChecker.h"
#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using platform::localized;
using testsupport::advance;
using testsupport::tap;

namespace {

// Every text comes from the name, so a test can tell which entry a page shows: "Player" gives
// "Player one", "Player two" and "Player three". The pictures name files that useList() does not
// copy.
QVariantMap app(const QString& name, const QString& link = {}) {
    QVariantMap entry{{"AppName", name},        {"AppIcon", name + ".png"}, {"Background", "nowhere.png"},
                      {"Text1", name + " one"}, {"Text2", name + " two"},   {"Text3", name + " three"}};
    // Without a link the key stays out of the entry altogether, instead of being present with an
    // empty value. That is the state the test without a link relies on.
    if (!link.isEmpty()) {
        entry.insert("AppLink", link);
    }
    return entry;
}

// The trainer with a bundle of its own whose "OtherApps.plist" a test writes (or leaves out).
class OtherApps : public testsupport::WorkoutTest {
protected:
    // The recorded links are compared as whole lists, so each test has to begin with none.
    // Clearing comes after the base set-up, which also drops whatever was recorded during it.
    void SetUp() override {
        WorkoutTest::SetUp();
        testsupport::urlOpener().opened.clear();
    }
    // The main bundle path is shared by the whole process. It is reset after the base has torn the
    // trainer down, so the trainer keeps one bundle for its whole life and the next test does not
    // start on this test's copy.
    void TearDown() override {
        WorkoutTest::TearDown();
        platform::Bundle::setMainPath({});
    }
    // Moves the main bundle to a copy without the shipped list; `list` becomes its list when valid.
    void useList(const QVariant& list) {
        // Read before the switch at the end, because from then on main() answers with the copy. On
        // a second call in one test this path is therefore already the copy's own.
        const QString shipped = platform::Bundle::main().bundlePath();
        const QString copy = testsupport::homePath() + "/bundle";
        // QFile::copy creates no directories, so both the copy's folder and its translations
        // folder must exist first; mkpath makes the two in one call.
        QDir().mkpath(copy + "/translations");
        // These are the files the copy carries over. A screen that comes to need another file of
        // the main bundle needs it named here too, or it will not find it after useList().
        for (const char* file : {"Info.plist", "Colors.plist", "style.qss", "translations/Localizable.qm"}) {
            // QFile::copy does not overwrite: where the target already exists it returns false and
            // leaves the file alone, so repeated calls in one test do no harm.
            QFile::copy(shipped + "/" + file, copy + "/" + file);
        }
        // An invalid QVariant stands for "no list at all". Any valid value is written as it is,
        // even a map where a list of groups belongs, which lets a test supply a damaged file.
        if (list.isValid()) {
            ASSERT_TRUE(platform::PropertyList::write(copy + "/OtherApps.plist", list));
        }
        platform::Bundle::setMainPath(copy);
    }
    // Uses EXPECT because a gtest ASSERT cannot return from a function with a result. Callers
    // check the pointer instead, which is null when the tap did not bring up a list.
    OtherAppListViewCtrler* openGroups() {
        EXPECT_TRUE(tap(localized("OTHER APPS"), window()));
        advance(1);
        return topAs<OtherAppListViewCtrler>();
    }
    // A missing cell ends this helper but not the calling test, so callers go on to check which
    // screen is on top.
    void tapRow(OtherAppListViewCtrler* list, int row) {
        platform::TableViewCell* cell = list->m_ctrlTable->cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr);
        // The click lands a third of the way along the row and halfway down: in a cell 300 wide
        // and 60 high, at (100, 30).
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() / 3, cell->height() / 2));
        advance(1);
    }
    // A row without a cell, or with a cell of another class, gives an empty string, so the
    // comparison in the test fails with a readable message instead of a crash.
    QString rowTitle(OtherAppListViewCtrler* list, int row) {
        auto* cell = qobject_cast<OtherAppListCellView*>(list->m_ctrlTable->cellForRowAtIndexPath({0, row}));
        return cell ? cell->m_ctrlTitle->text() : QString();
    }
};

TEST_F(OtherApps, TwoGroupsOpenTheirOwnLevelsAndAnApplicationItsPage) {
    // The groups differ in size, three entries against one, and the test opens the second. A level
    // that took the wrong group would show in the row count as well as in the titles.
    useList(QVariantList{
        QVariantMap{{"GroupName", "Timers"},
                    {"GroupImage", "none.png"},
                    {"GroupItems", QVariantList{app("Clock"), app("Alarm"), app("Stopwatch")}}},
        QVariantMap{{"GroupName", "Music"},
                    {"GroupImage", "none.png"},
                    {"GroupItems", QVariantList{app("Player", "https://example.org/player")}}},
    });
    auto* groups = openGroups();
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->m_ctrlLblTitle->text(), localized("Lang_OtherAppList_Title"));
    EXPECT_EQ(groups->m_ctrlTxtDesc->text(), localized("Lang_OtherAppList_Desc"));
    EXPECT_EQ(groups->m_ctrlBtnJoin->text(), localized("Lang_OtherAppList_JOIN"));
    EXPECT_EQ(groups->m_ctrlBackBtn->text(), localized("RETURN"));
    ASSERT_EQ(groups->m_ctrlTable->numberOfRowsInSection(0), 2);
    EXPECT_EQ(rowTitle(groups, 0), "Timers");
    EXPECT_EQ(rowTitle(groups, 1), "Music");

    tapRow(groups, 1);
    auto* apps = topAs<OtherAppListViewCtrler>();
    // Both levels are of the same class, so finding one on top does not prove that a new level
    // opened. Comparing the pointers does.
    ASSERT_NE(apps, groups);
    EXPECT_EQ(apps->m_iGroupNumber, 1);
    EXPECT_EQ(apps->m_ctrlLblTitle->text(), "Music");
    ASSERT_EQ(apps->m_ctrlTable->numberOfRowsInSection(0), 1);
    EXPECT_EQ(rowTitle(apps, 0), "Player");

    tapRow(apps, 0);
    auto* page = topAs<OtherAppViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_ctrlTitle->text(), "Player");
    // The page joins Text1 to Text3 into a single text with an empty line between them.
    EXPECT_EQ(page->m_ctrlText1->text(), "Player one\n\nPlayer two\n\nPlayer three");
    // A picture name that names no picture leaves the picture empty.
    EXPECT_TRUE(page->m_ctrlBgImage->image().isNull());
    EXPECT_EQ(page->moreinfo_o->text(), localized("Lang_OtherAppView_MoreInfo"));
    ASSERT_TRUE(tap(page->moreinfo_o));
    advance(0.1);
    // The whole list is compared, so a second opening of the same link would fail here too.
    EXPECT_EQ(testsupport::urlOpener().opened, QList<QUrl>{QUrl("https://example.org/player")});
    EXPECT_EQ(testsupport::logCount("Opened url"), 1);

    ASSERT_TRUE(tap(localized("RETURN"), page->view()));
    advance(1);
    // The page has been popped and its pointer is not used again. The pointers to the two levels
    // remain usable because those are still on the navigation stack.
    EXPECT_EQ(top(), apps);
    // The row stays chosen when the user comes back to its list.
    EXPECT_EQ(apps->m_ctrlTable->indexPathForSelectedRow(), (platform::IndexPath{0, 0}));
    ASSERT_TRUE(tap(localized("RETURN"), apps->view()));
    advance(1);
    EXPECT_EQ(top(), groups);
    EXPECT_EQ(groups->m_ctrlTable->indexPathForSelectedRow(), (platform::IndexPath{0, 1}));
    ASSERT_TRUE(tap(localized("RETURN"), groups->view()));
    advance(1);
    // One controller left means that three returns undid the three pushes and the home screen is
    // back.
    EXPECT_EQ(navigation().viewControllers().size(), 1u);
}

// The page still offers its button without a link; tapping it must leave the opener, the log and
// the screen untouched.
TEST_F(OtherApps, AnApplicationWithoutALinkOpensNothingAndLogsNothing) {
    useList(QVariantList{QVariantMap{{"GroupName", "Timers"}, {"GroupItems", QVariantList{app("Clock")}}}});
    auto* groups = openGroups();
    ASSERT_NE(groups, nullptr);
    tapRow(groups, 0);
    tapRow(topAs<OtherAppListViewCtrler>(), 0);
    auto* page = topAs<OtherAppViewController>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(tap(page->moreinfo_o));
    // Waits ten times as long as the test that follows a link, so an opening that came late would
    // be noticed.
    advance(1);
    EXPECT_TRUE(testsupport::urlOpener().opened.isEmpty());
    EXPECT_EQ(testsupport::logCount("Opened url"), 0);
    EXPECT_EQ(top(), page);
}

TEST_F(OtherApps, AMissingOrDamagedListAndAGroupWithoutItemsGiveNoRows) {
    // The group is the value given to m_iGroupNumber: -1 for the level that lists the groups,
    // otherwise the index of the group whose applications are listed.
    struct Case {
        const char* name;
        QVariant list;
        int group;
    };
    // One case for each step at which reading can stop: no file, a file whose root is a map, a
    // group lacking "GroupItems", and index 3 in a list whose one valid index is 0.
    const Case cases[] = {
        {"missing list", QVariant(), -1},
        {"not an array", QVariantMap{{"GroupName", "Timers"}}, -1},
        {"group without items", QVariantList{QVariantMap{{"GroupName", "Timers"}}}, 0},
        {"group beyond the list", QVariantList{QVariantMap{{"GroupName", "Timers"}}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useList(c.list);
        // The folder is the same in every round, and useList() leaves a file in place when its
        // case has none. Removing the file and writing it again makes sure each case sees its own
        // list and nothing from the round before.
        QFile::remove(testsupport::homePath() + "/bundle/OtherApps.plist");
        if (c.list.isValid()) {
            ASSERT_TRUE(
                platform::PropertyList::write(testsupport::homePath() + "/bundle/OtherApps.plist", c.list));
        }
        // The level is pushed directly, since tapping cannot lead to it: a list without rows
        // offers nothing to tap, and no row would open group 3 of a list of one.
        auto level = std::make_shared<OtherAppListViewCtrler>();
        level->m_iGroupNumber = c.group;
        navigation().pushViewController(level, false);
        advance(0.5);
        EXPECT_EQ(level->m_ctrlTable->numberOfRowsInSection(0), 0);
        // The title is fixed on the level of groups alone. Within a group it is the group's name,
        // as with "Music" above, and index 3 has no group to take one from.
        if (c.group < 0) {
            EXPECT_EQ(level->m_ctrlLblTitle->text(), localized("Lang_OtherAppList_Title"));
        }
        // Back to the home screen without animation, so that every case pushes its level onto the
        // same stack.
        navigation().popToRootViewController(false);
        advance(0.5);
    }
}

TEST_F(OtherApps, TheJoinButtonOpensTheRateLinkOnEveryLevel) {
    auto* groups = openGroups();
    ASSERT_NE(groups, nullptr);
    // This test runs on the shipped list, whose content may change, so it asks for at least one
    // group instead of a certain number.
    ASSERT_GT(groups->m_ctrlTable->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(tap(groups->m_ctrlBtnJoin));
    tapRow(groups, 0);
    auto* apps = topAs<OtherAppListViewCtrler>();
    ASSERT_NE(apps, groups);
    ASSERT_TRUE(tap(apps->m_ctrlBtnJoin));
    advance(0.1);
    // Two equal entries, one from each level. The links add up over the test because they were
    // cleared in SetUp() and not since.
    EXPECT_EQ(testsupport::urlOpener().opened,
              (QList<QUrl>{Utility::getRateAppUrl(), Utility::getRateAppUrl()}));

    // A link no program opens: the level says so.
    testsupport::urlOpener().nextResult = false;
    ASSERT_TRUE(tap(apps->m_ctrlBtnJoin));
    advance(0.1);
    EXPECT_TRUE(testsupport::answerLinkNotOpened(Utility::getRateAppUrl()));
    // A refused link moves the user nowhere: the same level is still on top afterwards.
    EXPECT_EQ(top(), apps);
}

TEST_F(OtherApps, EveryLevelAndThePageAreNamedForScreenReadersAndUncutAtEachFormsSmallestWindow) {
    struct Form {
        platform::UserInterfaceIdiom idiom;
        const char* name;
    };
    for (const Form form : {Form{platform::UserInterfaceIdiom::Phone, "phone"},
                            Form{platform::UserInterfaceIdiom::Pad, "tablet"}}) {
        SCOPED_TRACE(form.name);
        // The fixture was already set up for whatever form was current, so the form is changed
        // first and the trainer then rebuilt for it. The extra calls stay in pairs, which leaves
        // one set-up trainer for gtest's own TearDown() at the end.
        platform::Device::setIdiom(form.idiom);
        TearDown();
        SetUp();
        auto* groups = openGroups();
        ASSERT_NE(groups, nullptr);
        // Both helpers return the offending texts or controls. Joined and compared with an empty
        // string, they appear in the failure message, where a bare count would say nothing about
        // the cause.
        const auto check = [&](const char* what) {
            SCOPED_TRACE(what);
            const QSize smallest = platform::Window::minimumSizeFor(form.idiom);
            EXPECT_EQ(testsupport::clippedTextsAt(window(), smallest).join("; ").toStdString(), "");
            EXPECT_EQ(testsupport::unnamedAccessibleControls(window()).join("; ").toStdString(), "");
        };
        check("groups");
        tapRow(groups, 0);
        check("applications");
        tapRow(topAs<OtherAppListViewCtrler>(), 0);
        ASSERT_NE(topAs<OtherAppViewController>(), nullptr);
        check("page");
        for (const char* page : {"Lang_News", "Lang_Improve"}) {
            navigation().popToRootViewController(false);
            advance(1);
            // These three values bring both buttons up: the current version with "READY" for
            // Improve, and an empty status for News. They are written anew in each pass because
            // closing a page marks it as answered.
            Utility::saveInDefault("IMPROVE_APP_VESRION", ImproveDisplayChecker::getCurrentVersion());
            Utility::saveInDefault("IMPROVE_APP_STATUS", "READY");
            Utility::saveInDefault("NEWS_APP_STATUS3", QString());
            // The home screen decides on its buttons as it comes into view.
            navigation().pushViewController(std::make_shared<OtherAppListViewCtrler>(), false);
            advance(1);
            navigation().popViewController(false);
            advance(1);
            ASSERT_TRUE(tap(localized(page), window()));
            advance(1);
            // AnsweredPage is the common base of both pages, so one cast serves for either.
            ASSERT_NE(dynamic_cast<AnsweredPage*>(navigation().presentedViewController()), nullptr);
            check(page);
            // The page is presented and not pushed, so it is closed with its own button; popping
            // the stack at the start of the next pass is not what removes it.
            ASSERT_TRUE(tap(QStringLiteral("Close"), navigation().presentedViewController()->view()));
            advance(1);
        }
    }
}

// News and Improve

class NewsAndImprove : public testsupport::WorkoutTest {
protected:
    // Takes the bottom of the stack, whatever is on top of it. The two helpers below use the
    // result unchecked, so the root has to be a RootViewController.
    RootViewController* home() {
        return dynamic_cast<RootViewController*>(navigation().viewControllers().front().get());
    }
    // In Qt a widget counts as visible only while its ancestors are too, so these two answers mean
    // something only when the home screen itself is in view.
    bool newsShown() { return home()->m_ctrlBtnNews->isVisible(); }
    bool improveShown() { return home()->m_ctrlBtnImprove->isVisible(); }
    platform::ViewController* presented() { return navigation().presentedViewController(); }
};

TEST_F(NewsAndImprove, ThePagesShowTheirTextsAndEitherAnswerHidesTheirButtonForGood) {
    // The answeredKey names the stored value that must turn to "OVER", and followLink chooses
    // between the page's link button and its "Close" button.
    struct Case {
        const char* button;
        const char* answeredKey;
        const char* title;
        const char* infos[3];
        const char* linkTitle;
        bool followLink;
    };
    // Each page appears twice, once closed and once followed, because both ways of leaving it
    // count as an answer.
    const Case cases[] = {
        {"Lang_News",
         "NEWS_APP_STATUS3",
         "Lang_News_Title",
         {"Lang_News_Info1", "Lang_News_Info2", "Lang_News_Info3"},
         "Lang_News_Open",
         false},
        {"Lang_News",
         "NEWS_APP_STATUS3",
         "Lang_News_Title",
         {"Lang_News_Info1", "Lang_News_Info2", "Lang_News_Info3"},
         "Lang_News_Open",
         true},
        {"Lang_Improve",
         "IMPROVE_APP_STATUS",
         "Lang_Improve_Title",
         {"Lang_Improve_Info1", "Lang_Improve_Info2", "Lang_Improve_Info3"},
         "Lang_Improve_Write_Review",
         false},
        {"Lang_Improve",
         "IMPROVE_APP_STATUS",
         "Lang_Improve_Title",
         {"Lang_Improve_Info1", "Lang_Improve_Info2", "Lang_Improve_Info3"},
         "Lang_Improve_Write_Review",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.followLink ? " link" : " close"));
        // The case before left "OVER" behind, so both pages are made unanswered again. Having both
        // buttons up also lets the end of the case show that answering one page leaves the other's
        // button alone.
        Utility::saveInDefault("NEWS_APP_STATUS3", QString());
        Utility::saveInDefault("IMPROVE_APP_VESRION", ImproveDisplayChecker::getCurrentVersion());
        Utility::saveInDefault("IMPROVE_APP_STATUS", "READY");
        // The home screen decides as it comes into view.
        tap(localized("Lang_Settings"), window());
        advance(1);
        navigation().popToRootViewController(false);
        advance(1);
        ASSERT_TRUE(newsShown());
        ASSERT_TRUE(improveShown());

        ASSERT_TRUE(tap(localized(c.button), window()));
        advance(1);
        auto* page = dynamic_cast<AnsweredPage*>(presented());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->m_ctrlLblTitle->text(), localized(c.title));
        EXPECT_EQ(page->m_ctrlLblInfo1->text(), localized(c.infos[0]));
        EXPECT_EQ(page->m_ctrlLblInfo2->text(), localized(c.infos[1]));
        EXPECT_EQ(page->m_ctrlLblInfo3->text(), localized(c.infos[2]));
        // The link's title goes through the translations, while "Close" is looked up as literal
        // text.
        ASSERT_TRUE(tap(c.followLink ? localized(c.linkTitle) : QStringLiteral("Close"), page->view()));
        // Stored before anything else happens.
        EXPECT_EQ(Utility::getFromDefault(c.answeredKey), "OVER");
        advance(1);
        EXPECT_EQ(presented(), nullptr);
        // Each line compares "hidden" with "this was its page". After answering News the first
        // reads true == true and the second false == false; after Improve the values swap.
        EXPECT_EQ(!newsShown(), QString(c.button) == "Lang_News");
        EXPECT_EQ(!improveShown(), QString(c.button) == "Lang_Improve");
    }
}

// An opener that notes what is stored when it is asked, and reports the link as not opened.
class AnswerNotingOpener : public platform::UrlOpener {
public:
    // The stored status is read during the call itself, which shows whether the answer was saved
    // before the link was requested. The refusal follows half a second later, leaving the test
    // time to look at the page while it waits.
    void open(const QUrl& url, std::function<void(bool)> completion) override {
        opened.append(url);
        answers.append(Utility::getFromDefault("NEWS_APP_STATUS3"));
        platform::performAfterDelay(this, platform::Seconds(0.5), [completion] { completion(false); });
    }
    // Both lists grow by one in each call, so entries at the same index belong together.
    QList<QUrl> opened;
    QStringList answers;
};

TEST_F(NewsAndImprove, TheAnswerIsStoredBeforeTheLinkOpensAndAFailedLinkStillClosesThePage) {
    auto opener = std::make_unique<AnswerNotingOpener>();
    // The plain pointer is taken before ownership moves to the services. It stays usable as long
    // as nothing replaces the opener there.
    AnswerNotingOpener* noting = opener.get();
    platform::Services::instance().urlOpener = std::move(opener);
    ASSERT_TRUE(tap(localized("Lang_News"), window()));
    advance(1);
    auto* page = dynamic_cast<NewsViewController*>(presented());
    ASSERT_NE(page, nullptr);
    // A weak pointer does not keep the page alive, so it can show at the end that the page was
    // really released and not merely taken off the screen.
    std::weak_ptr<platform::ViewController> watch = page->weak_from_this();
    ASSERT_TRUE(tap(page->m_ctrlBtnLink));
    // Checked without advancing time: the request has to happen within the tap.
    EXPECT_EQ(noting->opened, QList<QUrl>{QUrl(localized("Lang_News_Url"))});
    EXPECT_EQ(noting->answers, QStringList{"OVER"});
    // While the platform answers, the page stays, and a second tap opens nothing more.
    advance(0.3);
    // Only 0.3 of the opener's 0.5 seconds have passed, so the completion has not run yet.
    EXPECT_EQ(presented(), page);
    tap(page->m_ctrlBtnLink);
    // Carries time from 0.3 to 1.3 seconds, past the refusal at 0.5 and long enough for a wrongly
    // accepted second tap to reach the opener.
    advance(1);
    EXPECT_EQ(noting->opened.size(), 1);
    // The log line belongs to links that did open, so a refused one leaves none.
    EXPECT_EQ(testsupport::logCount("Opened url"), 0);
    EXPECT_FALSE(newsShown());
    advance(1);
    EXPECT_TRUE(watch.expired());
    // The home screen says that nothing opened the link.
    EXPECT_TRUE(testsupport::answerLinkNotOpened(QUrl(localized("Lang_News_Url"))));
    EXPECT_EQ(presented(), nullptr);
}

// The rate link is a web link on systems below version 11 and a software-centre link from 11 on; the
// Improve page's is always the latter. Every link the bundle ships opens on either.
TEST(ShippedLinks, OpenOnOlderAndNewerSystems) {
    const char* keys[] = {"Lang_Rate_App_url", "Lang_Rate_App_url_IOS11", "Lang_Improve_Url",
                          "Lang_News_Url",     "Lang_Misc_Btn1_Url",      "Lang_Misc_Btn2_Url"};
    // One version on each side of the change at 11.
    for (const char* version : {"9.3", "12"}) {
        SCOPED_TRACE(version);
        platform::Device::setSystemVersion(QString(version));
        // Version, defaults and empty records are in place before the launch below, because the
        // trainer looks at the stored status while starting. With the current version stored,
        // "READY" survives that launch.
        Utility::saveInDefault("IMPROVE_APP_VESRION", ImproveDisplayChecker::getCurrentVersion());
        Utility::saveInDefault("IMPROVE_APP_STATUS", "READY");
        Utility::saveInDefault("NEWS_APP_STATUS3", QString());
        testsupport::urlOpener().opened.clear();
        testsupport::clearLog();
        testsupport::LaunchedTrainer launch;
        for (const char* key : keys) {
            // Printing the key tells which of the six links failed, which the trace alone would
            // not.
            EXPECT_TRUE(platform::Application::shared()->isOpenableLink(QUrl(localized(key)))) << key;
        }
        QWidget* window = launch.delegate().window.get();
        // The order matters: the links opened are compared below as a list, Improve first and News
        // second, whatever the system version.
        for (const auto& [page, link] : {std::pair{"Lang_Improve", "Lang_Improve_Write_Review"},
                                         std::pair{"Lang_News", "Lang_News_Open"}}) {
            ASSERT_TRUE(tap(localized(page), window)) << page;
            advance(1);
            platform::ViewController* shown =
                launch.delegate().navigationController->presentedViewController();
            ASSERT_NE(shown, nullptr);
            ASSERT_TRUE(tap(localized(link), shown->view()));
            advance(1);
        }
        EXPECT_EQ(testsupport::urlOpener().opened,
                  (QList<QUrl>{QUrl(localized("Lang_Improve_Url")), QUrl(localized("Lang_News_Url"))}));
        EXPECT_EQ(testsupport::logCount("Opened url"), 2);
        EXPECT_EQ(
            Utility::getRateAppUrl(),
            QUrl(localized(QString(version) == "9.3" ? "Lang_Rate_App_url" : "Lang_Rate_App_url_IOS11")));
    }
}

// Serves the tests that launch the trainer themselves and have no fixture. A root of another class
// counts as a button that is not shown.
bool improveShown(testsupport::LaunchedTrainer& launch) {
    auto* home = dynamic_cast<RootViewController*>(
        launch.delegate().navigationController->viewControllers().front().get());
    return home && home->m_ctrlBtnImprove->isVisible();
}

TEST(LaunchCounter, TheImproveButtonShowsFromTheFourthLaunchOfAVersionUntilAnswered) {
    struct Step {
        const char* status;
        bool shown;
    };
    // What each launch leaves stored. The first finds no count and stores "1", the next two add
    // one each, the fourth turns "3" into "READY" and the fifth leaves that as it is.
    const Step steps[] = {{"1", false}, {"2", false}, {"3", false}, {"READY", true}, {"READY", true}};
    for (std::size_t n = 0; n < std::size(steps); ++n) {
        SCOPED_TRACE("launch " + std::to_string(n + 1));
        // Each pass is one run of the trainer, ended as the object goes out of scope. The count
        // passes from run to run through the stored defaults alone.
        testsupport::LaunchedTrainer launch;
        EXPECT_EQ(Utility::getFromDefault("IMPROVE_APP_VESRION"), ImproveDisplayChecker::getCurrentVersion());
        EXPECT_EQ(Utility::getFromDefault("IMPROVE_APP_STATUS"), steps[n].status);
        EXPECT_EQ(improveShown(launch), steps[n].shown);
    }
    // Writes the answer directly instead of tapping through the page. The launch after it must
    // neither count on from "OVER" nor show the button.
    Utility::saveInDefault("IMPROVE_APP_STATUS", "OVER");
    testsupport::LaunchedTrainer answered;
    EXPECT_EQ(Utility::getFromDefault("IMPROVE_APP_STATUS"), "OVER");
    EXPECT_FALSE(improveShown(answered));
}

TEST(LaunchCounter, ANewBuildOrAStrayStatusCountsAgain) {
    const QString current = ImproveDisplayChecker::getCurrentVersion();
    struct Case {
        const char* name;
        QString storedVersion;
        QString storedStatus;
        const char* statusAfter;
    };
    // With another version stored, or none, the status is disregarded and counting restarts at
    // "1". With the same version the leading digits count: "2x" is read as 2 and becomes "3",
    // while "abc" has none, counts as 0 and becomes "1".
    const Case cases[] = {
        {"another build, answered", platform::Bundle::main().shortVersion() + "_0", "OVER", "1"},
        {"another version, ready", "0.1_1", "READY", "1"},
        {"no version, a status", QString(), "3", "1"},
        {"same version, digits before text", current, "2x", "3"},
        {"same version, no digits", current, "abc", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Utility::saveInDefault("IMPROVE_APP_VESRION", c.storedVersion);
        Utility::saveInDefault("IMPROVE_APP_STATUS", c.storedStatus);
        testsupport::LaunchedTrainer launch;
        EXPECT_EQ(Utility::getFromDefault("IMPROVE_APP_VESRION"), current);
        EXPECT_EQ(Utility::getFromDefault("IMPROVE_APP_STATUS"), c.statusAfter);
        // None of the cases arrives at "READY", so the button has to stay hidden, even where
        // "READY" was stored for another version.
        EXPECT_FALSE(improveShown(launch));
    }
    // Fixes the form of the stored version, short version and build joined by an underscore. The
    // case of another build above depends on it: it changes the part after the underscore and
    // nothing else.
    EXPECT_EQ(current,
              platform::Bundle::main().shortVersion() + "_" + platform::Bundle::main().buildVersion());
}

} // namespace
