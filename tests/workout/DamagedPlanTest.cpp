/*
 * Damages the session plan in the bundle in several ways and checks that both roads to it, START
 * on the home screen and the session selector, show the same alert and leave the user's session
 * data alone. Each damage is a function applied to the plan's database file and handed to the
 * fixture as the test parameter. The fixture seeds the stored settings, swaps in the changed
 * bundle, and lets the base fixture set up after that. The tests then press on as a stubborn user
 * would and compare settings, global state and stored rows with what was seeded.
 */
#include "TestSupport.h"
#include "WorkoutFixture.h"
#include "workout/RootViewController.h"
#include "workout/SessionSelectorViewController.h"

#include "settings/NewSettingsViewCtrler.h"

#include "core/Database.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TableView.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using platform::localized;
using testsupport::advance;
using testsupport::findButton;
using testsupport::tap;
using testsupport::waitFor;

namespace {

// `name` ends up in the name of the test instance, so it must be unique in the table and made of
// letters and digits.
struct Damage {
    const char* name;
    std::function<void(const QString& database)> apply;
};

// The functions return nothing because a failing ASSERT_ leaves its function with a plain return,
// which a function with a result would not allow.
const Damage kDamages[] = {
    {"Garbage",
     [](const QString& path) {
         // Truncating first leaves exactly 8192 bytes of 'x', without a database header or any old
         // page behind them. The file is flushed and closed when `file` goes out of scope.
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         file.write(QByteArray(8192, 'x'));
     }},
    {"Missing", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
    {"Empty", [](const QString& path) { ASSERT_TRUE(QFile::resize(path, 0)); }},
    // Cut after its first pages, as an interrupted copy leaves it.
    {"Truncated", [](const QString& path) { ASSERT_TRUE(QFile::resize(path, 4096)); }},
    {"NoSessionTable", [](const QString& path) { testsupport::execSql(path, {"DROP TABLE session"}); }},
    {"NoExerciseTable", [](const QString& path) { testsupport::execSql(path, {"DROP TABLE exercise"}); }},
};

// Counts over a connection of its own, opened read-only, so that checking cannot change what is
// checked. Without a result row it gives -1, which no real count can equal.
int rowCount(const QString& userDatabase) {
    db::Connection connection(userDatabase, db::Connection::Mode::ReadOnly);
    db::Statement count = connection.prepare("SELECT count(*) FROM Achievement");
    return count.step() ? count.columnInt(0) : -1;
}

} // namespace

// A user of some weeks, at session 4 with session 1 done and one result saved, whose bundle's plan has
// been damaged since.
class DamagedPlan : public testsupport::WorkoutTest, public ::testing::WithParamInterface<Damage> {
protected:
    // The settings and the damaged bundle must be in place before the base fixture sets up; the
    // saved result has to wait until after it, as it needs the delegate's database path.
    void SetUp() override {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setBool("Male", true);
        // Counted from 0, so 3 is the fourth session, whereas the number in the completed key
        // below is counted from 1.
        defaults.setInteger("StartSession", 3);
        defaults.setString("COMPLETED_SESSION_1", "YES");
        m_bundle = std::make_unique<testsupport::ChangedBundle>(GetParam().apply);
        WorkoutTest::SetUp();
        testsupport::execSql(delegate().userDataDBPath,
                             {"INSERT INTO Achievement VALUES (NULL, 2, '2024-03-05', '19:05', 12, 0.5)"});
    }
    // The reverse of SetUp: the changed bundle is let go only after the base fixture has finished
    // with it.
    void TearDown() override {
        WorkoutTest::TearDown();
        m_bundle.reset();
    }

    // What is shown as an alert; empty when none.
    QString alertMessage() {
        // The cast gives null both when nothing is presented and when something other than an
        // alert is, so either reads as no message.
        auto* alert = dynamic_cast<platform::AlertController*>(navigation().presentedViewController());
        return alert ? alert->message() : QString();
    }

    // Goes through whatever the trainer offers after START as a user bent on a workout would: Start,
    // then six times START, the whole exercise, Save and Next; any hint is answered with OK.
    void tryAWholeSession() {
        const auto answerHints = [&] {
            if (navigation().presentedViewController() && findButton(localized("Lang_OK"), window())) {
                tap(localized("Lang_OK"), window());
                advance(1);
            }
        };
        if (findButton(localized("Lang_Start"), window())) {
            tap(localized("Lang_Start"), window());
            advance(1);
        }
        // A session has six exercises, so six rounds would carry a wrongly started one to its end.
        for (int exercise = 0; exercise < 6; ++exercise) {
            answerHints();
            // With the plan refused, the first round already ends here, on the home screen.
            if (topAs<RootViewController>() || !findButton(localized("Lang_START"), window())) {
                return;
            }
            tap(localized("Lang_START"), window());
            // 49 s in all: 3 s of count-down, 45 s of exercise and 1 s to spare.
            advance(3 + 45 + 1);
            if (findButton(localized("Lang_RestPage_Save"), window())) {
                tap(localized("Lang_RestPage_Save"), window());
                advance(1);
            }
            answerHints();
            if (QAbstractButton* next = findButton(localized("Lang_RestPage_Next"), window())) {
                tap(next);
                advance(1);
            }
        }
    }

    // Holds everything against the values from SetUp. The global is checked beside the stored
    // setting because it can move on in memory without having been written yet.
    void expectNothingAboutSessionsChanged() {
        EXPECT_EQ(platform::UserDefaults::standard().integer("StartSession"), 3);
        EXPECT_EQ(g_iStartSession, 3);
        EXPECT_EQ(platform::UserDefaults::standard().string("COMPLETED_SESSION_1"), "YES");
        EXPECT_EQ(rowCount(delegate().userDataDBPath), 1) << "rows stored from a plan that cannot be read";
    }

private:
    std::unique_ptr<testsupport::ChangedBundle> m_bundle;
};

// The alert must come up on START, and even a user who carries on afterwards must end on the home
// screen with nothing stored.
TEST_P(DamagedPlan, StartSaysSoAndStoresNothingAboutSessions) {
    ASSERT_TRUE(tap(localized("START"), window()));
    // Leaving the home screen ends the wait as well, so a trainer that starts regardless is
    // reported by the message check below.
    ASSERT_TRUE(waitFor([&] { return !alertMessage().isEmpty() || !topAs<RootViewController>(); }));
    EXPECT_EQ(alertMessage(), localized("Lang_SessionPlan_Unreadable_Alert"));
    EXPECT_EQ(testsupport::logLines().filter("The session plan cannot be read").size(), 1)
        << testsupport::logLines().join("\n").toStdString();
    // Conditional, so that after a missing alert the test still goes on to show what would be
    // stored.
    if (!alertMessage().isEmpty()) {
        ASSERT_TRUE(tap(localized("Lang_OK"), window()));
        waitFor([&] { return navigation().presentedViewController() == nullptr; });
    }
    tryAWholeSession();
    EXPECT_NE(topAs<RootViewController>(), nullptr);
    expectNothingAboutSessionsChanged();
}

TEST_P(DamagedPlan, SessionSelectorSaysSoAndSelectsNothing) {
    ASSERT_TRUE(tap(localized("Lang_Settings"), window()));
    ASSERT_TRUE(waitFor([&] { return topAs<NewSettingsViewCtrler>() != nullptr; }));
    platform::TableViewCell* cell =
        topAs<NewSettingsViewCtrler>()->m_ctrlTable->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(cell->width() / 3, cell->height() / 2));
    ASSERT_TRUE(waitFor([&] { return topAs<SessionSelectorViewController>() != nullptr; }));
    // The result is not asserted, because the comparison below reports a missing alert together
    // with the text it found.
    waitFor([&] { return !alertMessage().isEmpty(); }, 1);
    EXPECT_EQ(alertMessage(), localized("Lang_SessionPlan_Unreadable_Alert"));
    if (!alertMessage().isEmpty()) {
        ASSERT_TRUE(tap(localized("Lang_OK"), window()));
        waitFor([&] { return navigation().presentedViewController() == nullptr; });
    }
    EXPECT_EQ(findButton(localized("Lang_Select_Session"), window()), nullptr) << "Select is offered";
    // If the button is offered against expectation, it is pressed, so that the last check also
    // tells whether pressing it changes anything.
    if (QAbstractButton* select = findButton(localized("Lang_Select_Session"), window())) {
        tap(select);
        advance(1);
    }
    expectNothingAboutSessionsChanged();
}

// Six damages times two tests make twelve instances, each ending in the damage's name, such as
// Garbage.
INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedPlan, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& damage) { return damage.param.name; });
