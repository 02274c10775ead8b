#include "platform/HtmlView.h"
#include "Fakes.h"
#include "TestSupport.h"

#include "platform/Application.h"
#include "platform/TextView.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

TEST(HtmlViewTest, ShowsTheDocumentAndHandsFollowedLinksToTheDesktop) {
    platform::Application application(nullptr);
    platform::HtmlView view;
    view.resize(300, 200);
    view.show();
    view.loadHTMLString(
        R"(<html><body><h4>Title</h4><p>See <a href="https://example.org/x">this</a></p></body></html>)");
    EXPECT_TRUE(view.toPlainText().contains("Title"));
    EXPECT_TRUE(view.toPlainText().contains("See this"));
    EXPECT_TRUE(view.isReadOnly());

    // The browser itself never navigates: the link goes to the desktop's handler.
    emit view.anchorClicked(QUrl("https://example.org/x"));
    ASSERT_EQ(testsupport::urlOpener().opened.size(), 1);
    EXPECT_EQ(testsupport::urlOpener().opened.front(), QUrl("https://example.org/x"));
    EXPECT_TRUE(view.toPlainText().contains("Title"));
}

TEST(TextViewFittingTest, FittingHeightGrowsAsTheWidthShrinks) {
    platform::TextView view;
    view.resize(300, 40);
    QStringList words;
    for (int i = 0; i < 80; ++i) {
        words << "word";
    }
    view.setText(words.join(' '));
    const QSize wide = view.sizeThatFits(QSizeF(300, 3.4028234663852886e38));
    const QSize narrow = view.sizeThatFits(QSizeF(150, 3.4028234663852886e38));
    EXPECT_EQ(wide.width(), 300);
    EXPECT_EQ(narrow.width(), 150);
    EXPECT_GT(wide.height(), 40);
    EXPECT_GT(narrow.height(), wide.height());
    // Measuring moves nothing: the view keeps its own size.
    EXPECT_EQ(view.size(), QSize(300, 40));

    view.setText("one line");
    EXPECT_LT(view.sizeThatFits(QSizeF(300, 0)).height(), wide.height());
    view.setText({});
    EXPECT_GE(view.sizeThatFits(QSizeF(300, 0)).height(), 0);
}

} // namespace
