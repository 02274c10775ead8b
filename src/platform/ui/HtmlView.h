#pragma once

#include <QTextBrowser>
#include <QUrl>

namespace platform {

// Shows an HTML document with Qt's rich-text engine (no web engine, which would double the start-up).
// A link the user follows is handed to the application's openURL, so the desktop's handler opens it;
// the view itself never navigates away from its document.
class HtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent = nullptr);

    // Relative links and pictures resolve against `baseUrl`; an empty one resolves nothing.
    void loadHTMLString(const QString& html, const QUrl& baseUrl = {});
    QString htmlString() const { return m_html; }

signals:
    // A link was followed, before it goes to the desktop.
    void linkActivated(const QUrl& url);

private:
    void sizeHeadingsFromBody();

    QString m_html;
};

} // namespace platform
