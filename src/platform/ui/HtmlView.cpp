#include "platform/ui/HtmlView.h"

#include "platform/foundation/Application.h"
#include "platform/ui/ScrollIndicator.h"

#include <QFontInfo>
#include <QScrollBar>
#include <QScroller>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

HtmlView::HtmlView(QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A thin indicator while it moves stands in for the scroll bar, as in the other lists and pages.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* indicator = new ScrollIndicator(Qt::Vertical, viewport());
    connect(verticalScrollBar(), &QScrollBar::valueChanged, indicator, [this, indicator](int offset) {
        indicator->place(offset, verticalScrollBar()->maximum() + viewport()->height(), viewport()->height());
        indicator->flash();
    });
    setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The page's own background shows through, as the document asks for a transparent body.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        emit linkActivated(url);
        if (auto* application = Application::shared()) {
            application->openURL(url);
        }
    });
}

void HtmlView::loadHTMLString(const QString& html, const QUrl& baseUrl) {
    m_html = html;
    document()->setBaseUrl(baseUrl);
    setHtml(html);
    sizeHeadingsFromBody();
    verticalScrollBar()->setValue(0);
}

void HtmlView::sizeHeadingsFromBody() {
    // Qt sizes headings from the widget's font, not from the size the body's style gives its text, so
    // a heading could come out smaller than the text under it. Sized as a web page sizes them instead.
    static constexpr double kScale[] = {2.0, 1.5, 1.17, 1.0, 0.83, 0.67};
    QTextDocument* doc = document();
    int body = 0;
    for (QTextBlock block = doc->begin(); block.isValid() && body == 0; block = block.next()) {
        if (block.blockFormat().headingLevel() != 0) {
            continue;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().isValid()) {
                body = QFontInfo(it.fragment().charFormat().font()).pixelSize();
                break;
            }
        }
    }
    if (body <= 0) {
        body = QFontInfo(doc->defaultFont()).pixelSize();
    }
    // Gathered first: a new format may join fragments under the walk.
    struct Sized {
        int position;
        int length;
        QTextCharFormat format;
    };
    std::vector<Sized> sized;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > 6) {
            continue;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) {
                continue;
            }
            QTextCharFormat format = fragment.charFormat();
            // The body's size comes down to the heading as its own; any other one the heading stated.
            const int stated = format.property(QTextFormat::FontPixelSize).toInt();
            const int pixels = stated > 0 && stated != body
                                   ? stated
                                   : static_cast<int>(std::lround(body * kScale[level - 1]));
            format.clearProperty(QTextFormat::FontSizeAdjustment);
            format.clearProperty(QTextFormat::FontPointSize);
            format.setProperty(QTextFormat::FontPixelSize, std::max(1, pixels));
            sized.push_back({fragment.position(), fragment.length(), format});
        }
    }
    QTextCursor cursor(doc);
    for (const Sized& part : sized) {
        cursor.setPosition(part.position);
        cursor.setPosition(part.position + part.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(part.format);
    }
    doc->setModified(false);
}

} // namespace platform
