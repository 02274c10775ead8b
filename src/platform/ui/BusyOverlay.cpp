/*
 * Dims a window and paints a turning spinner over it, with a status line below. showWithStatus
 * creates the single overlay kept in s_current or, when there is one, only changes its text;
 * dismiss deletes it. A repeating timer advances m_phase, and paintEvent draws from that and
 * m_status. An event filter on the covered window keeps the overlay at the window's size and in
 * front of children added later.
 */
#include "platform/ui/BusyOverlay.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Turns null by itself when the overlay is deleted, also when the covered window deletes it as its
// child, so the next showWithStatus builds a new one.
QPointer<BusyOverlay> s_current;

constexpr int kSpokes = 12;
constexpr int kBox = 112;

// The window to cover: the main window when there is one, else whatever top-level window shows.
QWidget* coveredWindow() {
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) {
            continue;
        }
        if (qobject_cast<Window*>(w)) {
            return w;
        }
        shown = shown ? shown : w;
    }
    return shown;
}

} // namespace

void BusyOverlay::showWithStatus(const QString& status) {
    if (s_current) {
        s_current->setStatus(status);
        return;
    }
    QWidget* window = coveredWindow();
    if (!window) {
        log(QStringLiteral("BusyOverlay: no window to cover"));
    }
    // Without a window the overlay is still created, but it has no parent and is not shown;
    // isShowing() is true until dismiss().
    s_current = new BusyOverlay(window, status);
}

void BusyOverlay::dismiss() {
    if (s_current) {
        // Deleted at once, not with deleteLater(), so that isShowing() is already false on return.
        delete s_current.data();
    }
}

bool BusyOverlay::isShowing() {
    return s_current != nullptr;
}

BusyOverlay* BusyOverlay::current() {
    return s_current;
}

BusyOverlay::BusyOverlay(QWidget* window, QString status)
    : QWidget(window), m_status(std::move(status)), m_window(window) {
    setObjectName(QStringLiteral("BusyOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (window) {
        window->installEventFilter(this);
        setGeometry(window->rect());
        show();
        raise();
    }
    QPointer<BusyOverlay> self(this);
    // One step per spoke makes a full turn each second: 12 steps of 1/12 s.
    m_spinner = Timer::scheduled(Seconds(1.0) / kSpokes, true, [self](Timer&) {
        if (self) {
            self->m_phase = (self->m_phase + 1) % kSpokes;
            self->update();
        }
    });
}

BusyOverlay::~BusyOverlay() {
    // The delayed raise() captures a bare `this`, so it is cancelled before the object goes.
    cancelPreviousPerformRequests(this);
    if (m_spinner) {
        m_spinner->invalidate();
    }
    if (m_window) {
        m_window->removeEventFilter(this);
    }
}

void BusyOverlay::setStatus(const QString& status) {
    m_status = status;
    update();
}

bool BusyOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        if (event->type() == QEvent::Resize) {
            setGeometry(m_window->rect());
        } else if (event->type() == QEvent::ChildAdded) {
            // A screen presented meanwhile shows up on top; the overlay goes back over it.
            cancelPreviousPerformRequests(this);
            // ChildAdded can arrive while the child is still being constructed, so the raise is
            // put off. Cancelling the earlier request first leaves one raise for a burst of
            // children.
            performAfterDelay(this, Seconds(0), [this] { raise(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BusyOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0, 0, 0, 70));

    QFont font = painter.font();
    font.setPixelSize(15);
    const QFontMetrics metrics(font);
    const int textWidth = m_status.isEmpty() ? 0 : metrics.horizontalAdvance(m_status);
    // At least 112 wide, at most the view less 40. A text of 300 asks for 332: a view 400 wide
    // grants it, one 300 wide gives 260 and the text is elided.
    const int boxWidth = std::max(kBox, std::min(width() - 40, textWidth + 32));
    const int boxHeight = m_status.isEmpty() ? kBox : kBox + metrics.height();
    const QRectF box((width() - boxWidth) / 2.0, (height() - boxHeight) / 2.0, boxWidth, boxHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 34, 215));
    painter.drawRoundedRect(box, 14, 14);

    const QPointF centre(box.center().x(), box.top() + kBox / 2.0);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the phase is brightest; those behind it fade.
        const int age = (m_phase - i + kSpokes) % kSpokes;
        QColor colour(255, 255, 255);
        colour.setAlphaF(static_cast<float>(1.0 - 0.75 * age / kSpokes));
        painter.setPen(QPen(colour, 4.0, Qt::SolidLine, Qt::RoundCap));
        const double angle = 2.0 * std::numbers::pi * i / kSpokes;
        // The y axis points down, so the negated cosine puts spoke 0 at the top and higher spokes
        // follow clockwise.
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(centre + direction * 11.0, centre + direction * 22.0);
    }
    if (!m_status.isEmpty()) {
        painter.setPen(Qt::white);
        painter.setFont(font);
        // The box is one text height taller than kBox, so starting 12 above the kBox mark leaves
        // 12 free below the text.
        const QRectF textBox(box.left() + 12, box.top() + kBox - 12, box.width() - 24, metrics.height());
        painter.drawText(textBox, Qt::AlignCenter,
                         metrics.elidedText(m_status, Qt::ElideRight, static_cast<int>(textBox.width())));
    }
}

} // namespace platform
