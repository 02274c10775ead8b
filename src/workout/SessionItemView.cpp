#include "workout/SessionItemView.h"

#include "ui_SessionItemView.h"

#include "core/SessionSelectorUtility.h"

#include "platform/foundation/Animation.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Easing.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ScrollView.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPointingDevice>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kInset = 2;
constexpr double kCornerRadius = 14.0;

} // namespace

void SessionItemView::takeOutlets(Ui::SessionItemView& form) {
    m_ctrlContainer = form.m_ctrlContainer;
    m_ctrlCircle = form.m_ctrlCircle;
    m_ctrlText = form.m_ctrlText;
}

SessionItemView::SessionItemView(QWidget* parent) : QWidget(parent) {
    m_form.load(this, [this](auto& form) { takeOutlets(form); });
    m_markSize = m_ctrlCircle->size();
    // The inner views only show; every touch lands on the tile itself.
    for (QWidget* inner : {static_cast<QWidget*>(m_ctrlContainer), static_cast<QWidget*>(m_ctrlCircle),
                           static_cast<QWidget*>(m_ctrlText)}) {
        inner->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Touches are heard at touch-down and then passed on to the grid.
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_ctrlContainer->installEventFilter(this);
    m_containerColor = SessionSelectorUtility::getUnSelectedBgColor();
}

SessionItemView::~SessionItemView() {
    stopColorAnimation();
}

void SessionItemView::arrangeItems() {
    // A square cell rounded to whole pixels can be one pixel taller or shorter than wide; the container
    // follows the height too, so that a row's tiles end on one line.
    m_ctrlContainer->setGeometry(kInset, kInset, width() - 2 * kInset, height() - 2 * kInset);
    const int markWidth = m_markSize.width();
    const int markHeight = m_markSize.height();
    m_ctrlCircle->setStyleSheet(
        QStringLiteral("background: white; color: #2E9E5B; font-weight: 800; border-radius: %1px;")
            .arg(markWidth / 2));
    m_ctrlCircle->setGeometry(m_ctrlContainer->width() - markWidth - kInset, kInset, markWidth, markHeight);
    m_ctrlText->setGeometry(0, 0, m_ctrlContainer->width(), m_ctrlContainer->height());
}

void SessionItemView::setValues() {
    QFont font = this->font();
    font.setPixelSize(m_bSelected ? 18 : 17);
    font.setBold(m_bSelected);
    m_ctrlText->setFont(font);
    setContainerColor(m_bSelected ? SessionSelectorUtility::getSelectedBgColor()
                                  : SessionSelectorUtility::getUnSelectedBgColor());
    m_ctrlCircle->setVisible(m_bCompleted);
    m_ctrlText->setText(platform::format("%d", {m_iIndex + 1}));
    setAccessibleName(sessionTileName(m_iIndex, m_bCompleted));
    platform::Accessibility::setSelected(this, m_bSelected);
    // Tab reaches the highlighted tile only; the arrows go on from there.
    setFocusPolicy(m_bSelected ? Qt::StrongFocus : Qt::ClickFocus);
}

QString sessionTileName(int index, bool completed) {
    const QString name = platform::format(platform::localized(QStringLiteral("Lang_Session_i")), {index + 1});
    return completed
               ? platform::format(platform::localized(QStringLiteral("Lang_Access_SessionDone")), {name})
               : name;
}

void SessionItemView::activate() {
    postTapped();
}

void SessionItemView::keyPressEvent(QKeyEvent* event) {
    QList<SessionItemView*> tiles;
    if (parentWidget()) {
        tiles = parentWidget()->findChildren<SessionItemView*>(Qt::FindDirectChildrenOnly);
    }
    int columns = 0;
    for (const SessionItemView* tile : tiles) {
        columns += qFuzzyCompare(tile->m_RectNormal.y() + 1, m_RectNormal.y() + 1) ? 1 : 0;
    }
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -std::max(1, columns);
        break;
    case Qt::Key_Down:
        step = std::max(1, columns);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    for (SessionItemView* tile : tiles) {
        if (tile->m_iIndex == m_iIndex + step) {
            tile->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void SessionItemView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    m_ctrlContainer->update();
    // The grid follows the keyboard: a tile reached by key scrolls into sight. A touch leaves the grid
    // where the finger holds it.
    for (QWidget* w = parentWidget(); w && event->reason() != Qt::MouseFocusReason; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<platform::ScrollView*>(w)) {
            grid->scrollRectToVisible(QRect(mapTo(grid->contentView(), QPoint(0, 0)), size()), false);
            break;
        }
    }
}

void SessionItemView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    m_ctrlContainer->update();
}

void SessionItemView::setContainerColor(const QColor& color) {
    stopColorAnimation();
    applyContainerColor(color);
}

void SessionItemView::animateContainerColor(const QColor& color, platform::Seconds duration) {
    stopColorAnimation();
    const QColor from = m_containerColor;
    QPointer<SessionItemView> self(this);
    m_colorAnimation = platform::Animation::start(duration, [self, from, color](double progress) {
        if (!self) {
            return;
        }
        const double t = platform::Easing::at(platform::Easing::Change, progress);
        auto mix = [t](int a, int b) { return a + static_cast<int>(std::lround((b - a) * t)); };
        self->applyContainerColor(QColor(mix(from.red(), color.red()), mix(from.green(), color.green()),
                                         mix(from.blue(), color.blue()), mix(from.alpha(), color.alpha())));
    });
}

void SessionItemView::applyContainerColor(const QColor& color) {
    m_containerColor = color;
    m_ctrlContainer->update();
}

void SessionItemView::stopColorAnimation() {
    if (m_colorAnimation) {
        std::shared_ptr<platform::Animation> running = std::move(m_colorAnimation);
        running->stop();
    }
}

bool SessionItemView::event(QEvent* event) {
    if (event->type() == QEvent::TouchBegin) {
        postTapped();
        // Not taken: the grid behind gets the touch and scrolls with the finger.
        event->ignore();
        return false;
    }
    return QWidget::event(event);
}

void SessionItemView::mousePressEvent(QMouseEvent* event) {
    // The base class leaves the press to the grid, which may start a drag with it.
    QWidget::mousePressEvent(event);
    const bool fromTouch =
        event->pointingDevice() && event->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
    // A press made up from a touch was heard at its touch-down already.
    if (event->button() == Qt::LeftButton && !fromTouch) {
        postTapped();
    }
}

void SessionItemView::postTapped() {
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("EVENT_SESSION_ITEM_TAPPED"),
                                                       QVariant::fromValue<QObject*>(this));
}

// The container is a plain frame; its rounded fill is drawn here so that the colour can change every
// frame of the highlight without restyling.
bool SessionItemView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ctrlContainer && event->type() == QEvent::Paint) {
        QPainter painter(m_ctrlContainer);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(m_ctrlContainer->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, kCornerRadius, kCornerRadius);
        painter.fillPath(path, m_containerColor);
        if (hasFocus()) {
            // The keyboard focus ring, the same amber as every other control's.
            painter.setPen(QPen(QColor(0xf5, 0xa6, 0x23), 3.0));
            painter.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), kCornerRadius - 1.5,
                                    kCornerRadius - 1.5);
        }
        if (m_bSelected) {
            // A light ring makes the highlighted tile stand out from its neighbours' darker shade too.
            painter.setPen(QPen(QColor(255, 255, 255, 150), 2.0));
            const qreal ring = std::min<qreal>(3.0, box.width() / 4);
            painter.drawRoundedRect(box.adjusted(ring, ring, -ring, -ring), kCornerRadius - ring,
                                    kCornerRadius - ring);
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
