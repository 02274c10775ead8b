#include "platform/HtmlView.h"

#include "platform/Application.h"
#include "platform/ScrollIndicator.h"

#include <QScrollBar>
#include <QScroller>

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
    verticalScrollBar()->setValue(0);
}

} // namespace platform
