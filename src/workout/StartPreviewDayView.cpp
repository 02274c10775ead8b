#include "workout/StartPreviewDayView.h"

#include "ui_StartPreviewDayView.h"

#include "workout/SessionItemView.h"

#include "core/SessionSelectorUtility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Accessibility.h"

#include <QFontDatabase>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The tiles' font is "HelveticaNeue-Light", which Linux seldom has; without it a light sans-serif of the
// same size stands in. Sizes are the phone's points, which are our logical pixels.
QFont tileFont(int size) {
    static const QString family = [] {
        for (const QString& name :
             {QStringLiteral("HelveticaNeue-Light"), QStringLiteral("Helvetica Neue")}) {
            if (QFontDatabase::hasFamily(name)) {
                return name;
            }
        }
        return QString();
    }();
    QFont font;
    if (family.isEmpty()) {
        font.setStyleHint(QFont::SansSerif);
        font.setFamilies({QStringLiteral("Sans Serif")});
    } else {
        font.setFamilies({family});
    }
    font.setWeight(QFont::Light);
    font.setPixelSize(size);
    return font;
}

// The completion mark: a white disc with a tick, drawn for the mark's size and kept.
QPixmap completionMark(int side, qreal ratio) {
    static QHash<QString, QPixmap> made;
    const QString key = QStringLiteral("%1@%2").arg(side).arg(ratio);
    if (auto it = made.constFind(key); it != made.constEnd()) {
        return *it;
    }
    QPixmap mark(QSize(side, side) * ratio);
    mark.setDevicePixelRatio(ratio);
    mark.fill(Qt::transparent);
    if (side > 0) {
        QPainter painter(&mark);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(0, 0, side, side));
        QPainterPath tick;
        tick.moveTo(side * 0.27, side * 0.52);
        tick.lineTo(side * 0.43, side * 0.68);
        tick.lineTo(side * 0.74, side * 0.34);
        painter.setPen(QPen(SessionSelectorUtility::getSelectedBgColor(), std::max(2.0, side * 0.11),
                            Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
    made.insert(key, mark);
    return mark;
}

// Only a change is set: under a style sheet every new palette or font restyles the widget.
void fill(QWidget* widget, const QColor& colour) {
    if (widget->autoFillBackground() && widget->palette().color(QPalette::Window) == colour) {
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

void StartPreviewDayView::takeOutlets(Ui::StartPreviewDayView& form) {
    m_viewContainer = form.m_viewContainer;
    m_ctrlText = form.m_ctrlText;
    m_viewLeftBox = form.m_viewLeftBox;
    m_viewRightBox = form.m_viewRightBox;
    m_ctrlCircle = form.m_ctrlCircle;
}

StartPreviewDayView::StartPreviewDayView(QWidget* parent) : QWidget(parent) {
    m_form.load(this, [this](auto& form) { takeOutlets(form); });
    QPalette text = m_ctrlText->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    m_ctrlText->setPalette(text);
    fill(m_viewLeftBox, SessionSelectorUtility::getUnSelectedBgColor());
    fill(m_viewRightBox, SessionSelectorUtility::getUnSelectedBgColor());
    m_viewContainer->installEventFilter(this);
}

StartPreviewDayView::~StartPreviewDayView() = default;

void StartPreviewDayView::arrangeItems() {
    const int w = width();
    const int box = w / 10;
    const int inner = w - 2 * box;
    m_viewContainer->setGeometry(box, 0, inner, inner);
    m_ctrlText->setGeometry(0, 0, inner, inner);
    const int mid = inner / 2 - box / 2;
    m_viewLeftBox->setGeometry(0, mid, box, box);
    m_viewRightBox->setGeometry(w - box, mid, box, box);
    m_ctrlCircle->setGeometry(m_viewContainer->width() - box - 5, 5, box, box);
    // Round: the mark is a disc as wide as the view.
    m_ctrlCircle->setPixmap(completionMark(box, devicePixelRatioF()));
}

void StartPreviewDayView::setValues() {
    // White text on either colour and both connectors in the normal colour are set once, at creation.
    const QFont font = tileFont(m_bSelected ? 18 : 16);
    if (m_ctrlText->font() != font) {
        m_ctrlText->setFont(font);
    }
    fill(m_viewContainer, m_bSelected ? SessionSelectorUtility::getSelectedBgColor()
                                      : SessionSelectorUtility::getUnSelectedBgColor());
    m_viewLeftBox->setHidden(m_iIndex == 0);
    m_viewRightBox->setHidden(m_bLastItem);
    m_ctrlCircle->setHidden(!m_bCompleted);
    m_ctrlText->setText(
        platform::format(platform::localized(QStringLiteral("Lang_Session_i")), {m_iIndex + 1}));
    setAccessibleName(sessionTileName(m_iIndex, m_bCompleted));
    platform::Accessibility::setSelected(this, m_bSelected);
    setFocusPolicy(m_bSelected ? Qt::StrongFocus : Qt::ClickFocus);
}

void StartPreviewDayView::activate() {
    emit chosen(m_iIndex);
}

void StartPreviewDayView::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The strip makes the neighbour if it is not there yet and gives it the focus.
    emit chosen(m_iIndex + step);
}

void StartPreviewDayView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    m_viewContainer->update();
    // A tile reached by key brings its page into view, as paging there would.
    if (event->reason() != Qt::MouseFocusReason && !m_bSelected) {
        emit chosen(m_iIndex);
    }
}

void StartPreviewDayView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    m_viewContainer->update();
}

bool StartPreviewDayView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_viewContainer && event->type() == QEvent::Paint && hasFocus()) {
        // The keyboard focus ring, the same amber as every other control's, over the square's fill.
        QPainter painter(m_viewContainer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0xf5, 0xa6, 0x23), 4.0));
        painter.drawRect(QRectF(m_viewContainer->rect()).adjusted(2, 2, -2, -2));
    }
    return QWidget::eventFilter(watched, event);
}
