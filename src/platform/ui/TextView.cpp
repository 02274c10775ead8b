#include "platform/ui/TextView.h"

#include "platform/ui/ScrollIndicator.h"
#include "platform/ui/Style.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QScroller>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <memory>
#include <optional>

namespace platform {

TextView::TextView(QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    setOpenLinks(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Laid out first beside its scroll bar, as a text longer than the view is: laid out across the whole
    // width, such a text would be laid out again once the bar appeared. A text that fits loses the bar
    // when the view is shown, before anything is painted.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setBackgroundColor(QColor());
    // A finger scrolls; the mouse keeps selecting text.
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    m_focusRing = newFocusRing(this);
    m_focusRing->setObjectName(QStringLiteral("textFocusRing"));
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &TextView::followOverflow);
}

void TextView::useScrollIndicator() {
    if (viewport()->findChild<ScrollIndicator*>(QString(), Qt::FindDirectChildrenOnly)) {
        return;
    }
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* indicator = new ScrollIndicator(Qt::Vertical, viewport());
    const auto place = [this, indicator] {
        const int visible = viewport()->height();
        indicator->place(verticalScrollBar()->value(), verticalScrollBar()->maximum() + visible, visible);
    };
    connect(verticalScrollBar(), &QScrollBar::valueChanged, indicator, [place, indicator] {
        place();
        indicator->flash();
    });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, indicator, place);
}

void TextView::followOverflow() {
    // Before its first show the bar stands in for one the text may not need.
    const bool overflows = !m_barUntilShown && verticalScrollBar()->maximum() > 0;
    setFocusPolicy(overflows ? Qt::StrongFocus : Qt::ClickFocus);
    placeFocusRing();
}

void TextView::placeFocusRing() {
    const bool shown = hasFocus() && (focusPolicy() & Qt::TabFocus);
    if (shown) {
        m_focusRing->setGeometry(rect());
        m_focusRing->raise();
    }
    m_focusRing->setVisible(shown);
}

void TextView::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    placeFocusRing();
}

void TextView::focusInEvent(QFocusEvent* event) {
    QTextBrowser::focusInEvent(event);
    placeFocusRing();
}

void TextView::focusOutEvent(QFocusEvent* event) {
    QTextBrowser::focusOutEvent(event);
    placeFocusRing();
}

void TextView::keyPressEvent(QKeyEvent* event) {
    // The keys scroll what is read, as on a page; the text has no cursor to move.
    QScrollBar* bar = verticalScrollBar();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    std::optional<QAbstractSlider::SliderAction> action;
    if (modifiers == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Up:
            action = QAbstractSlider::SliderSingleStepSub;
            break;
        case Qt::Key_Down:
            action = QAbstractSlider::SliderSingleStepAdd;
            break;
        case Qt::Key_PageUp:
            action = QAbstractSlider::SliderPageStepSub;
            break;
        case Qt::Key_PageDown:
        case Qt::Key_Space:
            action = QAbstractSlider::SliderPageStepAdd;
            break;
        case Qt::Key_Home:
            action = QAbstractSlider::SliderToMinimum;
            break;
        case Qt::Key_End:
            action = QAbstractSlider::SliderToMaximum;
            break;
        default:
            break;
        }
    }
    if (action) {
        bar->triggerAction(*action);
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

void TextView::setText(const QString& text) {
    setPlainText(text);
    // Its paragraphs keep their shaped glyphs after layout, so that painting them, or finding the cursor
    // in them, does not shape their text again.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (QTextLayout* layout = block.layout()) {
            layout->setCacheEnabled(true);
        }
    }
    verticalScrollBar()->setValue(0);
}

void TextView::showEvent(QShowEvent* event) {
    if (m_barUntilShown) {
        m_barUntilShown = false;
        // Unless its screen chose a policy of its own.
        if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) {
            setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        }
        followOverflow();
    }
    // The text edit's first show scrolls its cursor into view, which lays the cursor's paragraph out
    // again; a cursor at the start of a text shown from its top is in view already.
    const QTextCursor cursor = textCursor();
    if (cursor.position() == 0 && !cursor.hasSelection() && verticalScrollBar()->value() == 0) {
        QAbstractScrollArea::showEvent(event);
        return;
    }
    QTextBrowser::showEvent(event);
}

QColor TextView::textColor() const {
    return palette().color(QPalette::Text);
}

void TextView::setTextColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Text, color.isValid() ? color : QApplication::palette().color(QPalette::Text));
    setPalette(p);
}

void TextView::setBackgroundColor(const QColor& color) {
    m_background = color.isValid() ? color : QColor(Qt::transparent);
    QPalette p = palette();
    p.setColor(QPalette::Base, m_background);
    setPalette(p);
    const bool opaque = m_background.alpha() > 0;
    setAutoFillBackground(opaque);
    viewport()->setAutoFillBackground(opaque);
}

Qt::Alignment TextView::textAlignment() const {
    return document()->defaultTextOption().alignment();
}

void TextView::setTextAlignment(Qt::Alignment alignment) {
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
}

} // namespace platform

namespace platform {

QSize TextView::sizeThatFits(const QSizeF& size) const {
    const int width = size.width() > 0 ? static_cast<int>(std::ceil(size.width())) : this->width();
    const QMargins frame = contentsMargins();
    const QMargins inner = viewportMargins();
    const int textWidth = width - frame.left() - frame.right() - inner.left() - inner.right();
    // A copy, so measuring never moves what the view shows.
    std::unique_ptr<QTextDocument> measured(document()->clone());
    measured->setTextWidth(std::max(0, textWidth));
    const int textHeight = static_cast<int>(std::ceil(measured->size().height()));
    return {width, textHeight + frame.top() + frame.bottom() + inner.top() + inner.bottom()};
}

} // namespace platform
