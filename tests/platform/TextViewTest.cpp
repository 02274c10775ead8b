/*
 * Checks a read-only text view by what a user would notice: the exact text, wrapping, scrolling,
 * scroll bar, colours and keyboard focus. Most of it compares widget state after the text is set,
 * but one test renders two views and compares their pixels. Scroll ranges and bar visibility
 * depend on layout, so tests give the view a size and show it, and process events where the layout
 * must settle first. A long generated text stands for content that overflows, a short sentence for
 * content that fits.
 */
#include "platform/ui/TextView.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using platform::TextView;

namespace {

// Gives 400 words, stretch0 to stretch399, joined by spaces. That is 4289 characters, far more
// than the small views here can show at once.
QString longText() {
    QStringList words;
    for (int i = 0; i < 400; ++i) {
        words << QStringLiteral("stretch%1").arg(i);
    }
    return words.join(' ');
}

TEST(TextViewTest, ShowsTextAsGivenAndCannotBeEdited) {
    TextView view;
    view.resize(200, 100);
    view.show();
    // Tags, placeholders, a tab, a line break and a character outside the basic plane must all
    // come back unchanged, so the text may be read neither as markup nor as a format.
    const QString odd = QString::fromUtf8("Knee lift – 20×\nthen rest\t🙂 <b>not bold</b> %1 %@");
    view.setText(odd);
    EXPECT_EQ(view.text(), odd);

    view.setFocus();
    QTest::keyClicks(&view, "typed");
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_EQ(view.text(), odd);
    EXPECT_TRUE(view.isReadOnly());
    EXPECT_EQ(view.frameShape(), QFrame::NoFrame);

    view.setText({});
    EXPECT_TRUE(view.text().isEmpty());
}

TEST(TextViewTest, WrapsWordsAndScrollsLongText) {
    TextView view;
    view.resize(160, 80);
    view.show();
    // The 300 letters have no space to break at, so the view must break inside the word. Otherwise
    // the horizontal range would be above 0.
    view.setText(longText() + " " + QString(300, 'x')); // one word wider than the view
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    ASSERT_GT(view.verticalScrollBar()->maximum(), 0);

    // Scrolled to the end first, as a bar already at 0 would prove nothing about the next setText.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    view.setText(longText());
    // New text shows from its top.
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

// Screens set their text before the view is first shown; it must then look as a view that always showed
// its scroll bar only as needed, short text or long.
TEST(TextViewTest, TextSetBeforeTheFirstShowLooksAsWithABarOnlyAsNeeded) {
    for (const QString& text : {QStringLiteral("Lift the hips."), longText()}) {
        SCOPED_TRACE(text.left(20).toStdString());
        QWidget window;
        window.resize(400, 120);
        auto* view = new TextView(&window);
        auto* classic = new TextView(&window);
        // This view is told its policy outright and serves as the model. The other one keeps
        // whatever it starts with, and both must end up looking the same.
        classic->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        for (TextView* each : {view, classic}) {
            // The views stand side by side at the same size, x 0 to 180 and 200 to 380, so their
            // images can be compared pixel by pixel.
            each->setGeometry(each == view ? 0 : 200, 0, 180, 100);
            each->setText(text);
        }
        window.show();
        QCoreApplication::processEvents();

        // The short text has 14 characters and the long one 4289, so a limit of 100 tells which of
        // them needs the bar.
        EXPECT_EQ(view->verticalScrollBar()->isVisible(), text.size() > 100);
        EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        // Neither with the focus ring: the window gives its first Tab stop the focus.
        view->clearFocus();
        classic->clearFocus();
        EXPECT_EQ(view->grab().toImage(), classic->grab().toImage());
    }
}

TEST(TextViewTest, KeepsTheScrollBarPolicyItsScreenChose) {
    TextView view;
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(160, 80);
    // The text overflows the view, so a policy put back to as-needed by the first show would make
    // the bar visible.
    view.setText(longText());
    view.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(view.verticalScrollBar()->isVisible());
}

TEST(TextViewTest, KeepsItsLookAcrossTexts) {
    TextView view;
    view.setTextColor(QColor("#1F2A44"));
    view.setTextAlignment(Qt::AlignHCenter);
    view.setBackgroundColor(Qt::white);
    view.setText("first");
    // The second text is what matters: replacing the contents must not reset colour or alignment.
    view.setText("second");
    EXPECT_EQ(view.textColor(), QColor("#1F2A44"));
    EXPECT_EQ(view.textAlignment(), Qt::AlignHCenter);
    EXPECT_EQ(view.backgroundColor(), QColor(Qt::white));
    EXPECT_TRUE(view.viewport()->autoFillBackground());

    // An invalid colour means no background: it reads back as fully transparent and the viewport
    // stops filling itself.
    view.setBackgroundColor(QColor());
    EXPECT_EQ(view.backgroundColor().alpha(), 0);
    EXPECT_FALSE(view.viewport()->autoFillBackground());
}

} // namespace

// A keyboard user reaches a text longer than its view by Tab, sees the ring and reads on with the keys;
// a text that fits is passed by.
TEST(TextViewTest, ALongerTextThanShowsIsATabStopThatTheKeysScroll) {
    QWidget window;
    window.resize(400, 300);
    auto* before = new QPushButton("Back", &window);
    before->setGeometry(0, 0, 80, 30);
    // Tab order follows creation order here: Back, this short text, the longer one, Next. One Tab
    // from Back therefore has to skip this view.
    auto* shortText = new TextView(&window);
    shortText->setGeometry(0, 40, 380, 60);
    shortText->setText("Lift the hips.");
    auto* longer = new TextView(&window);
    longer->setGeometry(0, 110, 180, 100);
    longer->setText(longText());
    auto* after = new QPushButton("Next", &window);
    after->setGeometry(0, 220, 80, 30);
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();

    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), longer);
    auto* ring = longer->findChild<QWidget*>("textFocusRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->geometry(), longer->rect());

    QScrollBar* bar = longer->verticalScrollBar();
    QTest::keyClick(longer, Qt::Key_Down);
    // Each key adds to the position the last one left, so Page Down is expected at one line step
    // plus one page step.
    EXPECT_EQ(bar->value(), bar->singleStep());
    QTest::keyClick(longer, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bar->singleStep() + bar->pageStep());
    QTest::keyClick(longer, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(longer, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);

    QTest::keyClick(longer, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_FALSE(ring->isVisible());

    // Once it all fits, it is passed by too.
    longer->resize(380, 2000);
    // At a height of 2000 nothing is left to scroll. The layout has to settle before Tab is
    // pressed, as being a tab stop depends on the scroll range.
    QCoreApplication::processEvents();
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
}
