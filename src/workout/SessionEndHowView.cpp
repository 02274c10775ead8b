#include "workout/SessionEndHowView.h"

#include "ui_SessionEndHowView.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Accessibility.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>

using platform::localized;

namespace {

// Marks a view rounded by applyShadow; its own style sheet rounds only the views that carry it.
const char* const kShadowed = "sessionEndShadowed";

} // namespace

void SessionEndHowView::takeOutlets(Ui::SessionEndHowView& form) {
    m_viewContainer = form.m_viewContainer;
    m_lblTitle = form.m_lblTitle;
    m_btnRed = form.m_btnRed;
    m_btnOrange = form.m_btnOrange;
    m_btnGreen = form.m_btnGreen;
}

SessionEndHowView::SessionEndHowView(QWidget* parent) : QWidget(parent) {
    m_form.load(this, [this](auto& form) { takeOutlets(form); });
    // The dimmed backdrop is drawn from the form's style sheet.
    setAttribute(Qt::WA_StyledBackground, true);
    connect(m_btnRed, &QPushButton::clicked, this, [this] { btnClickRed(); });
    connect(m_btnOrange, &QPushButton::clicked, this, [this] { btnClickOrange(); });
    connect(m_btnGreen, &QPushButton::clicked, this, [this] { btnClickGreen(); });
}

SessionEndHowView::~SessionEndHowView() = default;

void SessionEndHowView::setValues() {
    m_lblTitle->setText(localized(QStringLiteral("Lang_How_Are_You_Enjoying")));
    // A screen reader announces the prompt as a dialog asking its question.
    platform::Accessibility::setRole(this, QAccessible::Dialog);
    setAccessibleName(m_lblTitle->text());
    m_btnRed->setText(localized(QStringLiteral("Lang_Enjoy_Answer_Red")));
    m_btnOrange->setText(localized(QStringLiteral("Lang_Enjoy_Answer_Orange")));
    m_btnGreen->setText(localized(QStringLiteral("Lang_Enjoy_Answer_Green")));
}

void SessionEndHowView::applyShadow(QWidget* view) {
    if (!view) {
        return;
    }
    if (!view->property(kShadowed).toBool()) {
        view->setProperty(kShadowed, true);
        view->setAttribute(Qt::WA_StyledBackground, true);
        view->setStyleSheet(view->styleSheet() + QStringLiteral("\n*[%1=\"true\"] { border-radius: %2px; }")
                                                     .arg(QLatin1String(kShadowed))
                                                     .arg(cornerRadius()));
    }
    // Laid out again and again: the one shadow is kept and only set anew. It follows the view's own
    // rounded shape and is drawn outside its bounds, so nothing of it is clipped.
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(view->graphicsEffect());
    if (!shadow) {
        shadow = new QGraphicsDropShadowEffect(view);
        view->setGraphicsEffect(shadow);
    }
    QColor black(Qt::black);
    black.setAlphaF(0.7f);
    shadow->setColor(black);
    shadow->setBlurRadius(2.0);
    shadow->setOffset(0.0, 2.0);
}

void SessionEndHowView::doApplyShadow() {
    applyShadow(m_viewContainer);
}

void SessionEndHowView::btnClickRed() {
    doOnBtnTap(1);
}

void SessionEndHowView::btnClickOrange() {
    doOnBtnTap(2);
}

void SessionEndHowView::btnClickGreen() {
    doOnBtnTap(3);
}

void SessionEndHowView::doOnBtnTap(int answer) {
    if (SessionEndHowViewDelegate* listener = delegate()) {
        listener->onSessionEndHowViewbtnTap(answer);
    }
}

void SessionEndHowView::setDelegate(SessionEndHowViewDelegate* delegate) {
    m_delegate = delegate;
}

SessionEndHowViewDelegate* SessionEndHowView::delegate() const {
    return m_delegate.get();
}
