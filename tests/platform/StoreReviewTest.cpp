/*
 * Follows a review request from StoreReview::request to whichever service Services holds: first a
 * recording fake, then the real sheet service, which presents a StoreReviewSheet over the screen
 * in front. The fixture swaps that service in and shows a window with a root screen, because the
 * sheet needs both. Presentations run on the test clock, so the tests advance it by one slide
 * after a request or a closing tap before they look at what is presented. Opened links are read
 * from the fake URL opener, refusals from the log.
 */
#include "platform/foundation/StoreReview.h"
#include "Fakes.h"
#include "RecordingController.h"
#include "TestSupport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Services.h"
#include "platform/ui/ModalLayer.h"
#include "platform/ui/StoreReviewSheet.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using platform::localized;
using platform::StoreReview;
using platform::StoreReviewSheet;

namespace {

// Taken from the controller itself, so that one advance always covers a whole presentation even if
// its duration changes.
constexpr platform::Seconds kSlide = platform::ViewController::presentationDuration();
const QUrl kRateUrl("https://example.org/rate");

} // namespace

// The link must arrive unchanged at the service. With the service taken away, the same call must
// return normally and leave one log line instead.
TEST(StoreReview, RequestGoesToTheServiceWithTheLinkToOpen) {
    StoreReview::request(kRateUrl);
    EXPECT_EQ(testsupport::storeReview().requests, (QList<QUrl>{kRateUrl}));

    platform::Services::instance().storeReview.reset();
    StoreReview::request(kRateUrl);
    EXPECT_EQ(testsupport::logCount("Store review: no review service"), 1);
}

// Puts the real sheet service in place of the recording fake and shows a window whose root is
// home, the screen the sheets come up over.
class RatingSheet : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Services::instance().storeReview = platform::makeStoreReviewSheetService();
        home = testsupport::RecordingController::make("Home", &journal);
        window = std::make_unique<platform::Window>();
        window->setRootViewController(home);
        window->show();
    }

    // Null both when the screen presents nothing and when it presents something other than a
    // rating sheet, so one null check in a test covers both cases.
    StoreReviewSheet* sheetOver(platform::ViewController* screen) {
        return dynamic_cast<StoreReviewSheet*>(screen->presentedViewController());
    }

    // Members are destroyed in reverse order: the window goes first, then home, and last the
    // journal that home was given a pointer to. Keep the journal declared first.
    testsupport::Journal journal;
    std::shared_ptr<testsupport::RecordingController> home;
    std::unique_ptr<platform::Window> window;
};

// The parameter says whether the asking screen is itself presented with animation.
class RatingSheetAskedOnLoad : public RatingSheet, public ::testing::WithParamInterface<bool> {};

TEST_F(RatingSheet, SubmitOpensTheRateLinkOnceAStarIsChosen) {
    StoreReview::request(kRateUrl);
    testsupport::advance(kSlide);
    StoreReviewSheet* sheet = sheetOver(home.get());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rateUrl(), kRateUrl);
    // The screen beneath stays in view, as a picture that nothing can reach.
    EXPECT_TRUE(platform::ModalLayer::isCovered(home->view()));
    EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("modalCover")), nullptr);
    // Without a star there is no rating to send, so Submit stays disabled until one is tapped.
    EXPECT_FALSE(sheet->submitButton()->isEnabled());
    ASSERT_EQ(sheet->starButtons().size(), 5u);

    // Index 3 is the fourth star: the rating becomes 4, and the row reads as four filled stars and
    // one hollow.
    ASSERT_TRUE(testsupport::tap(sheet->starButtons()[3]));
    EXPECT_EQ(sheet->rating(), 4);
    QString stars;
    for (const auto& star : sheet->starButtons()) {
        stars += star->text();
    }
    EXPECT_EQ(stars, QString::fromUtf8("\u2605\u2605\u2605\u2605\u2606"));

    ASSERT_TRUE(testsupport::tap(localized("Lang_Review_Submit")));
    // Checked before the clock moves: the link opens with the tap itself, not when the sheet has
    // finished sliding away.
    EXPECT_EQ(testsupport::urlOpener().opened, QList<QUrl>{kRateUrl});
    testsupport::advance(kSlide);
    EXPECT_EQ(home->presentedViewController(), nullptr);
}

TEST_F(RatingSheet, NotNowClosesWithoutOpeningAnything) {
    StoreReview::request(kRateUrl);
    testsupport::advance(kSlide);
    ASSERT_NE(sheetOver(home.get()), nullptr);
    // A star is chosen first, so that closing has a rating to discard; even then no link may open.
    ASSERT_TRUE(testsupport::tap(sheetOver(home.get())->starButtons()[0]));
    ASSERT_TRUE(testsupport::tap(localized("Lang_Review_NotNow")));
    testsupport::advance(kSlide);
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_TRUE(testsupport::urlOpener().opened.isEmpty());
}

TEST_F(RatingSheet, EscapeAnswersNotNow) {
    // The focus widget is looked up in the active window, so the window is made active by hand
    // before the key is sent to whatever holds the focus.
    QApplication::setActiveWindow(window.get());
    StoreReview::request(kRateUrl);
    testsupport::advance(kSlide);
    ASSERT_NE(sheetOver(home.get()), nullptr);
    ASSERT_TRUE(testsupport::tap(sheetOver(home.get())->starButtons()[4]));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    testsupport::advance(kSlide);
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_TRUE(testsupport::urlOpener().opened.isEmpty());
}

// The second request comes before the first sheet has finished sliding in. It is dropped with a
// log line, neither stacked on the sheet nor kept for later; once the sheet is closed, a new
// request shows one again.
TEST_F(RatingSheet, OneSheetPerRequestAndNeverTwoAtOnce) {
    StoreReview::request(kRateUrl);
    StoreReview::request(kRateUrl);
    testsupport::advance(kSlide);
    StoreReviewSheet* sheet = sheetOver(home.get());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->presentedViewController(), nullptr);
    EXPECT_EQ(testsupport::logCount("Store review: a rating sheet is already shown"), 1);

    ASSERT_TRUE(testsupport::tap(localized("Lang_Review_NotNow")));
    testsupport::advance(kSlide);
    StoreReview::request(kRateUrl);
    testsupport::advance(kSlide);
    EXPECT_NE(sheetOver(home.get()), nullptr);
}

// The sheet must go to the end of the chain, home to cover to sheet. Home already presents the
// cover and so cannot present the sheet as well.
TEST_F(RatingSheet, ShowsOverWhatTheScreenPresents) {
    auto cover = testsupport::RecordingController::make("Cover", &journal);
    home->presentViewController(cover, false);
    StoreReview::request(kRateUrl);
    testsupport::advance(kSlide);
    EXPECT_NE(sheetOver(cover.get()), nullptr);
}

// A screen that asks for a review as it loads, before its own presentation has placed it.
class AskingController : public testsupport::RecordingController {
public:
    using RecordingController::RecordingController;
    void viewDidLoad() override {
        RecordingController::viewDidLoad();
        StoreReview::request(kRateUrl);
    }
};

TEST_P(RatingSheetAskedOnLoad, LiesOnTopOfTheScreenAndAnswersTheMouse) {
    auto asking = std::make_shared<AskingController>(QStringLiteral("End"), &journal);
    home->presentViewController(asking, GetParam());
    // When the sheet appears depends on how the asking screen was presented, so the test waits for
    // it and only then advances through its slide.
    ASSERT_TRUE(testsupport::waitFor([&] { return sheetOver(asking.get()) != nullptr; }));
    testsupport::advance(kSlide);
    StoreReviewSheet* sheet = sheetOver(asking.get());
    QWidget* card = sheet->submitButton()->parentWidget();
    // Climbs from the Submit button to the card around it. If no ancestor has that name the loop
    // ends on null, which the assertion below catches.
    while (card && card->objectName() != QStringLiteral("reviewCard")) {
        card = card->parentWidget();
    }
    ASSERT_NE(card, nullptr);

    // What the window paints where the card lies is the card itself, not the screen it asked from.
    const QRect inWindow(card->mapTo(window.get(), QPoint(0, 0)), card->size());
    // Both pictures leave out 12 pixels on each side, so only the inside of the card is compared:
    // a 300 by 200 card would give 276 by 176.
    const QImage painted = window->grab(inWindow.adjusted(12, 12, -12, -12)).toImage();
    const QImage own = card->grab(card->rect().adjusted(12, 12, -12, -12)).toImage();
    // QImage's comparison also looks at the format, so both are brought to the same one, which has
    // no alpha.
    EXPECT_EQ(painted.convertToFormat(QImage::Format_RGB32), own.convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(platform::ModalLayer::isCovered(asking->view()));

    // A click where a star shows lands on the star, and "Not now" where it shows closes the sheet.
    auto clickWhereShown = [&](QWidget* target) {
        // The widget found at the point may be a child of the target, which counts as a hit. The
        // click goes to the widget found, in its own coordinates, so anything lying over the
        // target would take it and fail the test.
        const QPoint at = target->mapTo(window.get(), target->rect().center());
        QWidget* hit = window->childAt(at);
        EXPECT_TRUE(hit == target || target->isAncestorOf(hit))
            << (hit ? hit->metaObject()->className() : "none");
        if (hit) {
            QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window.get(), at));
        }
    };
    clickWhereShown(sheet->starButtons()[4]);
    EXPECT_EQ(sheet->rating(), 5);
    clickWhereShown(testsupport::findButton(localized("Lang_Review_NotNow"), window.get()));
    testsupport::advance(kSlide);
    EXPECT_EQ(asking->presentedViewController(), nullptr);
    // Closing the sheet uncovers only the screen it lay on; home is still beneath a presented
    // screen and must not reappear.
    EXPECT_FALSE(platform::ModalLayer::isCovered(asking->view()));
    EXPECT_TRUE(asking->view()->isVisible());
    EXPECT_FALSE(home->view()->isVisible()) << "the screen beneath the full-screen one stays hidden";
}

INSTANTIATE_TEST_SUITE_P(AnimatedAndNot, RatingSheetAskedOnLoad, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Animated" : "AtOnce"; });

// Uses no fixture, so the service is installed by hand and no window is made; the request must end
// in a log line.
TEST(StoreReviewWithoutWindow, ShowsNothing) {
    platform::Services::instance().storeReview = platform::makeStoreReviewSheetService();
    StoreReview::request(kRateUrl);
    testsupport::advance(kSlide);
    EXPECT_EQ(testsupport::logCount("Store review: no window to show the rating sheet in"), 1);
}
