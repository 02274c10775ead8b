#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QTextBrowser>

namespace platform {

// Read-only plain text, wrapped at word boundaries and scrolled by wheel, finger or keys. No frame; the
// background shows through unless a colour is set. A text longer than the view is a Tab stop with the
// focus ring, so that a keyboard user can scroll it (arrows, Page Up and Down, Home, End, Space).
class TextView : public QTextBrowser {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);

    // Shows the text from its top.
    void setText(const QString& text);
    QString text() const { return toPlainText(); }

    QColor textColor() const;
    void setTextColor(const QColor& color);
    // An invalid or transparent colour lets the parent show through.
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);
    Qt::Alignment textAlignment() const;
    void setTextAlignment(Qt::Alignment alignment);

    // The thin indicator that shows while the text moves stands in for the scroll bar, as in the lists
    // and pages; for a text that may be longer than its fixed height.
    void useScrollIndicator();

    // The size that shows the whole text at the given width (its own width when that is not positive),
    // with the height as tall as the text needs; the given height is not a limit.
    QSize sizeThatFits(const QSizeF& size) const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A Tab stop only while there is more text than shows.
    void followOverflow();
    void placeFocusRing();

    QColor m_background;
    QWidget* m_focusRing = nullptr;
    // Shown with its scroll bar until it is first shown (see the constructor).
    bool m_barUntilShown = true;
};

} // namespace platform
