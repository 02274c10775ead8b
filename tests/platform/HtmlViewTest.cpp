/*
 * Checks the two text widgets. An HtmlView is loaded with small documents and tested for its text,
 * for handing links to the desktop and for the pixel sizes of headings, which are read back from
 * the laid-out QTextDocument. A TextView is asked how high it must be for a given width.
 */
#include "platform/ui/HtmlView.h"
#include "Fakes.h"
#include "TestSupport.h"

#include "platform/foundation/Application.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextDocument>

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

// The pixel size text is drawn at in each block that starts with `text`.
int pixelsOf(platform::HtmlView& view, const QString& text) {
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(text)) {
            return QFontInfo(block.begin().fragment().charFormat().font()).pixelSize();
        }
    }
    return 0;
}

TEST(HtmlViewTest, HeadingsAreSizedFromTheBodysTextSize) {
    // Headings as a web page sizes them against the body's text: h1 twice its size, h4 the same.
    const struct {
        const char* body;
        // From h1 to h6, rounded to whole pixels: for a body of 16, h3 is 16 * 1.17 = 18.72, so
        // 19, and h5 is 16 * 0.83 = 13.28, so 13.
        int heading[6];
    } cases[] = {
        {"font:Arial; font-size:16px; color:#000000", {32, 24, 19, 16, 13, 11}},
        {"font-size:24px", {48, 36, 28, 24, 20, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        platform::HtmlView view;
        QString html = QStringLiteral("<html><body style=\"%1\"><p>Body</p>").arg(c.body);
        for (int level = 1; level <= 6; ++level) {
            html += QStringLiteral("<h%1>Heading %1</h%1>").arg(level);
        }
        // One that states its own size keeps it.
        html += QStringLiteral("<h2 style=\"font-size:10px\">Small</h2></body></html>");
        view.loadHTMLString(html);
        const int body = pixelsOf(view, "Body");
        // Index 3 is h4, which has the size of the body's text.
        EXPECT_EQ(body, c.heading[3]);
        for (int level = 1; level <= 6; ++level) {
            EXPECT_EQ(pixelsOf(view, QStringLiteral("Heading %1").arg(level)), c.heading[level - 1]) << level;
        }
        EXPECT_EQ(pixelsOf(view, "Small"), 10);
    }
}

TEST(TextViewFittingTest, FittingHeightGrowsAsTheWidthShrinks) {
    platform::TextView view;
    view.resize(300, 40);
    QStringList words;
    for (int i = 0; i < 80; ++i) {
        words << "word";
    }
    view.setText(words.join(' '));
    // The height is the largest float, in effect no limit, so the width alone decides how the text
    // wraps.
    const QSize wide = view.sizeThatFits(QSizeF(300, 3.4028234663852886e38));
    const QSize narrow = view.sizeThatFits(QSizeF(150, 3.4028234663852886e38));
    // The width comes back as it was asked for, not shrunk to the longest line.
    EXPECT_EQ(wide.width(), 300);
    EXPECT_EQ(narrow.width(), 150);
    EXPECT_GT(wide.height(), 40);
    EXPECT_GT(narrow.height(), wide.height());
    // Measuring moves nothing: the view keeps its own size.
    EXPECT_EQ(view.size(), QSize(300, 40));

    view.setText("one line");
    EXPECT_LT(view.sizeThatFits(QSizeF(300, 0)).height(), wide.height());
    view.setText({});
    // An empty text must not give a negative height.
    EXPECT_GE(view.sizeThatFits(QSizeF(300, 0)).height(), 0);
}

} // namespace
