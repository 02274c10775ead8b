/*
 * Checks where the keyboard focus goes, and which button a key or click presses, as alerts,
 * pop-ups and new screens come and go. A fixture puts a home screen of three buttons in an active
 * window, and button handlers write their names to a journal, so a test can compare exactly what
 * was pressed. Presenting and dismissing take a slide, so the tests advance the clock by kSlide
 * before looking at the focus. A modal layer hides what lies beneath it, keeps Tab inside itself
 * and gives the focus back when it ends.
 */
#include "RecordingController.h"
#include "TestSupport.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/ModalLayer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using platform::AlertController;
using platform::KeyboardFocus;
using platform::ModalLayer;
using platform::ViewController;
using testsupport::Journal;
using testsupport::RecordingController;

namespace {

constexpr platform::Seconds kSlide = ViewController::presentationDuration();

// A screen of three buttons in an active window; presses are written to the journal.
class KeyboardAndModal : public ::testing::Test {
protected:
    // Creates Start, Back and Other at y 10, 60 and 110; Tab follows the order of creation. The
    // first focus is set before the window shows, because it is taken when the screen appears.
    void SetUp() override {
        home = RecordingController::make("Home", &journal);
        QWidget* view = home->view();
        int y = 10;
        for (const char* name : {"Start", "Back", "Other"}) {
            auto* button = new QPushButton(QString::fromLatin1(name), view);
            button->setGeometry(10, y, 120, 40);
            y += 50;
            QObject::connect(button, &QPushButton::clicked, [this, name] { journal.push_back(name); });
            buttons.push_back(button);
        }
        home->setFirstFocus(buttons[0]);
        window = std::make_unique<platform::Window>();
        window->setRootViewController(home);
        window->show();
        // QApplication::focusWidget() gives a widget only while its window is active, and most
        // checks here rest on it.
        QApplication::setActiveWindow(window.get());
        // Drops whatever the home screen recorded while it appeared, so tests can compare the
        // journal with presses alone.
        journal.clear();
    }

    // Two Default actions and no cancel, so neither Escape nor a way back can answer it; only one
    // of its buttons can.
    std::shared_ptr<AlertController> question() {
        auto alert = AlertController::create(QString(), "Are you male or female?");
        alert->addAction("Male", AlertController::ActionStyle::Default,
                         [this] { journal.push_back("Male"); });
        alert->addAction("Female", AlertController::ActionStyle::Default,
                         [this] { journal.push_back("Female"); });
        return alert;
    }

    static QWidget* focused() { return QApplication::focusWidget(); }
    // Gives an empty string when nothing, or something other than a button, has the focus, so
    // comparing it with a button's name fails without a crash.
    static QString focusedText() {
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        return button ? button->text() : QString();
    }

    // Declared first and so destroyed last: the home screen is given a pointer to it and the
    // buttons' handlers write to it.
    Journal journal;
    std::shared_ptr<RecordingController> home;
    // Not owned here; the buttons belong to the home screen's view.
    std::vector<QPushButton*> buttons;
    std::unique_ptr<platform::Window> window;
};

TEST_F(KeyboardAndModal, TheScreensFirstFocusTakesTheKeyboardWhenItAppears) {
    EXPECT_EQ(focused(), buttons[0]);
    QTest::keyClick(focused(), Qt::Key_Space);
    EXPECT_EQ(journal, Journal{"Start"});
}

TEST_F(KeyboardAndModal, ReturnAndEnterPressTheFocusedButtonAsSpaceDoes) {
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), buttons[1]);
    QTest::keyClick(focused(), Qt::Key_Return);
    // Enter on the number pad has a key code of its own and comes with the keypad modifier, so it
    // is tried apart from Return.
    QTest::keyClick(focused(), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(focused(), Qt::Key_Space);
    EXPECT_EQ(journal, (Journal{"Back", "Back", "Back"}));
}

TEST_F(KeyboardAndModal, AFocusedButtonThatHidesLeavesTheFocusOnItsScreenUntilItReturns) {
    // Qt itself moves the focus from a widget being hidden to the next one in the Tab order, which
    // would be Back.
    buttons[0]->hide();
    // Not on the next button: a Space meant for the hidden one presses nothing.
    EXPECT_EQ(focused(), home->view());
    QTest::keyClick(focused(), Qt::Key_Space);
    EXPECT_TRUE(journal.empty());

    // Showing the button is enough to bring the focus back; nobody calls setFocus().
    buttons[0]->show();
    EXPECT_EQ(focused(), buttons[0]);
    QTest::keyClick(focused(), Qt::Key_Space);
    EXPECT_EQ(journal, Journal{"Start"});
}

TEST_F(KeyboardAndModal, AnAlertHoldsTheKeyboardAndGivesItBack) {
    // Back is not the screen's first focus. Finding the focus here again at the end shows that the
    // alert returns it to the control that had it.
    buttons[1]->setFocus();
    home->presentViewController(question(), true);
    testsupport::advance(kSlide);
    ASSERT_EQ(focusedText(), "Male");

    // Tab and Shift+Tab go round the alert's own buttons.
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focusedText(), "Female");
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focusedText(), "Male");
    // Male is the first button, so going backwards from it must wrap round to the last.
    QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusedText(), "Female");

    QTest::keyClick(focused(), Qt::Key_Return);
    testsupport::advance(kSlide);
    EXPECT_EQ(journal, Journal{"Female"});
    EXPECT_EQ(focused(), buttons[1]);
}

TEST_F(KeyboardAndModal, NothingBeneathAnAlertCanBePressedReachedOrSeen) {
    home->presentViewController(question(), true);
    testsupport::advance(kSlide);

    // Keys sent straight at a button beneath, a click on it and a second question all stay unanswered.
    QTest::keyClick(buttons[0], Qt::Key_Space);
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, buttons[0]->mapTo(window.get(), QPoint(20, 20)));
    EXPECT_TRUE(journal.empty());
    // Six steps go round the two buttons three times, enough to reach a button beneath if Tab
    // could leave the alert.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        EXPECT_TRUE(focusedText() == "Male" || focusedText() == "Female") << focusedText().toStdString();
    }
    for (QPushButton* button : buttons) {
        EXPECT_TRUE(ModalLayer::isCovered(button));
        // A screen reader uses the accessibility tree, not the painted window, so the covered
        // buttons must be reported invisible there too.
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(button)->state().invisible);
    }
    // The alert is a dialog named by its message.
    QAccessibleInterface* dialog = nullptr;
    // Climbs from the focused button through its accessible parents to the nearest dialog. Without
    // one the loop ends at the root with dialog still null.
    for (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(focused()); a; a = a->parent()) {
        if (a->role() == QAccessible::Dialog) {
            dialog = a;
            break;
        }
    }
    ASSERT_NE(dialog, nullptr);
    // The alert was created with an empty title, so its name has to come from the message.
    EXPECT_EQ(dialog->text(QAccessible::Name), "Are you male or female?");

    ASSERT_TRUE(testsupport::tap("Male"));
    testsupport::advance(kSlide);
    for (QPushButton* button : buttons) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(button)->state().invisible);
    }
    EXPECT_EQ(focused(), buttons[0]);
}

// Escape answers an alert with its cancel: the Cancel-style action, the one named so, or a lone button;
// an alert without one stays up. The first focus may be given to any button.
TEST_F(KeyboardAndModal, EscapeAnswersAnAlertWithItsCancel) {
    struct Case {
        const char* name;
        std::function<void(AlertController&)> build;
        // What Escape must add to the journal; empty means that the alert stays up.
        Journal answered;
        const char* firstFocus;
    };
    using Style = AlertController::ActionStyle;
    const std::vector<Case> cases = {
        {"cancel style",
         [this](AlertController& a) {
             a.addAction("Delete", Style::Destructive, [this] { journal.push_back("Delete"); });
             // The cancel is neither first nor focused: Escape finds it by its style while the
             // focus is on Delete.
             a.addAction("Keep", Style::Cancel, [this] { journal.push_back("Keep"); });
         },
         {"Keep"},
         "Delete"},
        {"named cancel, focused first",
         [this](AlertController& a) {
             a.addAction("Yes", Style::Default, [this] { journal.push_back("Yes"); });
             a.addAction("No", Style::Default, [this] { journal.push_back("No"); });
             // Both actions have the Default style, so only this index marks the cancel. Actions
             // count from 0 in the order they were added, which makes 1 No.
             a.setCancelAction(1);
             a.setFirstFocusAction(1);
         },
         {"No"},
         "No"},
        {"lone button",
         [this](AlertController& a) {
             a.addAction("OK", Style::Default, [this] { journal.push_back("OK"); });
         },
         {"OK"},
         "OK"},
        {"no cancel",
         [this](AlertController& a) {
             a.addAction("Male", Style::Default, [this] { journal.push_back("Male"); });
             a.addAction("Female", Style::Default, [this] { journal.push_back("Female"); });
         },
         {},
         "Male"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        auto alert = AlertController::create(QString(), "Sure?");
        c.build(*alert);
        home->presentViewController(alert, true);
        testsupport::advance(kSlide);
        EXPECT_EQ(focusedText(), c.firstFocus);
        QTest::keyClick(focused(), Qt::Key_Escape);
        testsupport::advance(kSlide);
        EXPECT_EQ(journal, c.answered);
        // The alert must be gone exactly when Escape had an answer to give, and still be up when
        // it had none.
        EXPECT_EQ(home->presentedViewController() != nullptr, c.answered.empty());
        if (home->presentedViewController()) {
            // Takes down the alert that Escape left up, so that the next case, or the check after
            // the loop, starts from the home screen.
            home->dismissViewController(false);
            testsupport::advance(kSlide);
        }
    }
    // Escape on a screen with no alert presses nothing.
    journal.clear();
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_TRUE(journal.empty());
}

// Alt+Left, the Back key and the mouse's back button press the Back button of the screen in front, not
// that of a screen beneath an alert, and not a hidden one.
TEST_F(KeyboardAndModal, AltLeftAndTheMouseBackButtonPressTheFrontScreensBack) {
    // The focus stays on Start, so a press of Back can only come from the shortcut and not from
    // the focused button.
    home->setBackButton(buttons[1]);
    const auto alt = [this] { QTest::keyClick(focused(), Qt::Key_Left, Qt::AltModifier); };
    const auto key = [this] { QTest::keyClick(focused(), Qt::Key_Back); };
    // The click lands on Other, which shows that the mouse's back button works away from the Back
    // button itself.
    const auto mouse = [this] { QTest::mouseClick(buttons[2], Qt::BackButton); };
    for (const auto& way : std::vector<std::function<void()>>{alt, key, mouse}) {
        journal.clear();
        way();
        EXPECT_EQ(journal, Journal{"Back"});

        journal.clear();
        home->presentViewController(question(), true);
        testsupport::advance(kSlide);
        way();
        // The mouse way clicks a button beneath the alert, so this adds a click on the alert's own
        // focused button.
        QTest::mouseClick(focused(), Qt::BackButton);
        EXPECT_TRUE(journal.empty());
        home->dismissViewController(false);
        testsupport::advance(kSlide);

        buttons[1]->hide();
        way();
        EXPECT_TRUE(journal.empty());
        // Back must be visible again before the next way is tried, or its first check would find
        // nothing to press.
        buttons[1]->show();
    }
    // Left alone moves no screen back.
    QTest::keyClick(focused(), Qt::Key_Left);
    EXPECT_TRUE(journal.empty());
}

TEST_F(KeyboardAndModal, APopUpThatShowsItselfIsModalWhileShown) {
    auto* popup = new QWidget(home->view());
    auto* yes = new QPushButton("Yes", popup);
    auto* no = new QPushButton("No", popup);
    no->move(0, 50);
    popup->hide();
    // Attached once while hidden. After that, plain show() and hide() start and end the modal
    // state, with no call to begin().
    ModalLayer::attach(popup);
    popup->setGeometry(home->view()->rect());
    popup->show();
    EXPECT_EQ(focused(), yes);
    EXPECT_TRUE(ModalLayer::isCovered(buttons[0]));
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), no);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), yes);

    popup->hide();
    EXPECT_FALSE(ModalLayer::isActive(popup));
    EXPECT_TRUE(buttons[2]->isVisible());
    // Start had the focus when the pop-up opened, so it gets it back.
    EXPECT_EQ(focused(), buttons[0]);
}

TEST_F(KeyboardAndModal, ALayerDestroyedWhileUpPutsBackWhatItCovered) {
    auto* sheet = new QWidget(home->view());
    new QPushButton("Close", sheet);
    // Started by hand, unlike the attached pop-up. The buttons beneath are really hidden and not
    // just painted over.
    ModalLayer::begin(sheet);
    sheet->show();
    EXPECT_FALSE(buttons[0]->isVisible());
    // Deleted without being hidden or ended first, so its destruction alone has to bring the
    // buttons back.
    delete sheet;
    EXPECT_TRUE(buttons[0]->isVisible());
    // No layer may still be found above the button, or later calls would reach the deleted sheet.
    EXPECT_EQ(ModalLayer::top(buttons[0]), nullptr);
}

// Pushing a screen hands the focus from the control that opened it straight to the new screen's first
// focus: a screen reader hears no stop on the way (such as the new screen's Back button).
TEST(KeyboardAndNavigation, APushedScreensFirstFocusTakesTheFocusWithNoStopOnTheWay) {
    Journal journal;
    auto home = RecordingController::make("Home", &journal);
    auto* open = new QPushButton("Results", home->view());
    open->setGeometry(10, 10, 120, 40);
    home->setFirstFocus(open);
    auto nav = std::make_shared<platform::NavigationController>(home);
    platform::Window window;
    window.setRootViewController(nav);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_EQ(QApplication::focusWidget(), open);

    auto results = RecordingController::make("Results", &journal);
    // Created before the list and so first in the Tab order, which makes it the likeliest wrong
    // stop on the way.
    auto* back = new QPushButton("Back", results->view());
    back->setGeometry(10, 10, 120, 40);
    auto* list = new QPushButton("Exercise results", results->view());
    list->setGeometry(10, 60, 120, 40);
    results->setFirstFocus(list);

    std::vector<QWidget*> stops;
    // Records each change of focus as it happens. A null entry would mean a moment with no focus
    // at all, which also counts as a stop.
    const QMetaObject::Connection watch = QObject::connect(
        qApp, &QApplication::focusChanged, [&stops](QWidget*, QWidget* now) { stops.push_back(now); });
    nav->pushViewController(results, true);
    // Goes 0.05 s past the end of the transition, so a late change of focus would be recorded too.
    testsupport::advance(platform::NavigationController::transitionDuration() + platform::Seconds(0.05));
    // The handler writes to a local vector that is destroyed before the window. Closing the window
    // can change the focus again, so the handler must be gone by then.
    QObject::disconnect(watch);
    EXPECT_EQ(stops, std::vector<QWidget*>{list});
    EXPECT_EQ(QApplication::focusWidget(), list);
}

} // namespace
