#include "workout/SessionSelectorViewController.h"

#include "ui_SessionSelectorViewController.h"
#include "workout/SessionItemView.h"

#include "core/SessionSelectorUtility.h"
#include "core/SettingKeys.h"
#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewAnimation.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>

using platform::localized;

namespace {

// Space around the grid inside the scroll view, and how far a highlighted tile grows on each side.
constexpr int kGridMargin = 2;
constexpr int kHighlightGrowth = 4;

// The gender whose plan the screen shows: the one of this run, else the stored choice as START takes it.
int planGender() {
    if (g_iGender == 1 || g_iGender == 2) {
        return g_iGender;
    }
    return keys::kMale.stored().value_or(true) ? 1 : 2;
}

// Cells are real-valued so that K of them fill the grid exactly; edges are rounded, so that neighbours
// still touch.
QRect pixelFrame(const QRectF& r) {
    const QPoint topLeft(static_cast<int>(std::lround(r.left())), static_cast<int>(std::lround(r.top())));
    const QPoint bottomRight(static_cast<int>(std::lround(r.right())) - 1,
                             static_cast<int>(std::lround(r.bottom())) - 1);
    return QRect(topLeft, bottomRight);
}

// A view that is not shown yet keeps its children's resize events pending, so layouts further down
// still hold the interface file's sizes. This brings every layout from `root` down to `widget` up to
// date at once, so that the grid is measured at its real size.
void settleLayouts(QWidget* root, QWidget* widget) {
    std::vector<QWidget*> chain;
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        chain.push_back(w);
        if (w == root) {
            break;
        }
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (QLayout* layout = (*it)->layout()) {
            layout->activate();
            layout->setGeometry((*it)->contentsRect());
        }
    }
}

} // namespace

SessionSelectorViewController::SessionSelectorViewController(QString nibName)
    : ViewController(std::move(nibName)) {}

SessionSelectorViewController::~SessionSelectorViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Tiles still in the grid would go with it; those taken out belong to the array alone.
    for (const QPointer<SessionItemView>& tile : m_arrSessionViews) {
        delete tile.data();
    }
}

void SessionSelectorViewController::takeOutlets(Ui::SessionSelectorViewController& form) {
    m_ctrlLblSessionNo = form.m_ctrlLblSessionNo;
    m_ctrlLblExer1 = form.m_ctrlLblExer1;
    m_ctrlLblExer2 = form.m_ctrlLblExer2;
    m_ctrlLblExer3 = form.m_ctrlLblExer3;
    m_ctrlLblExer4 = form.m_ctrlLblExer4;
    m_ctrlLblExer5 = form.m_ctrlLblExer5;
    m_ctrlLblExer6 = form.m_ctrlLblExer6;
    m_ctrlBtnSelect = form.m_ctrlBtnSelect;
    m_ctrlLblTitle = form.m_ctrlLblTitle;
    m_ctrlScrollView = form.m_ctrlScrollView;
    backButton = form.backButton;
}

QWidget* SessionSelectorViewController::loadView() {
    auto* view = new QWidget;
    m_form.load(view, [this](auto& form) { takeOutlets(form); });

    connect(m_ctrlBtnSelect, &QPushButton::clicked, this, [this] { BtnClickedSelect(); });
    connect(backButton, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    return view;
}

void SessionSelectorViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setFirstFocus(m_ctrlBtnSelect);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    center.addObserver(this, QStringLiteral("EVENT_SESSION_ITEM_TAPPED"),
                       [this](const platform::Notification& n) { handleSessionItemTapped(n); });

    m_ctrlBtnSelect->setText(localized("Lang_Select_Session"));
    backButton->setText(localized("RETURN"));
    setBackButton(backButton);
    platform::Accessibility::setHeading(m_ctrlLblTitle);
    m_ctrlLblTitle->setText(localized("Lang_Next_Session"));

    m_ctrlScrollView->setShowsHorizontalScrollIndicator(false);
    m_ctrlScrollView->setShowsVerticalScrollIndicator(true);
    m_ctrlScrollView->setScrollsToTop(false);

    m_DictSessionInfos = SessionSelectorUtility::getSessionInfos(planGender());
    m_DictExerciseInfos = SessionSelectorUtility::getExerciseInfos();

    // A plan that cannot be read says nothing about the stored session, which stays as it is.
    m_bPlanReadable = SessionSelectorUtility::canReadSessionPlan(planGender());
    m_ctrlBtnSelect->setEnabled(m_bPlanReadable);
    // A negative index can only come from a damaged stored value; it is treated as past the plan.
    if (m_bPlanReadable && (g_iStartSession >= m_DictSessionInfos.size() || g_iStartSession < 0)) {
        setStartSession(0);
    }

    m_arrSessionViews.clear();
    addSessions();
    m_iSelectedIndex = g_iStartSession;

    if (platform::Device::isPad()) {
        backButton->hide();
    }
}

void SessionSelectorViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (!m_bPlanReadable && !m_bPlanProblemShown) {
        m_bPlanProblemShown = true;
        Utility::displayAlertView(localized(QStringLiteral("Lang_SessionPlan_Unreadable_Title")),
                                  localized(QStringLiteral("Lang_SessionPlan_Unreadable_Alert")),
                                  localized(QStringLiteral("Lang_OK")), this);
    }
}

void SessionSelectorViewController::viewDidLayoutSubviews() {
    if (m_bLoaded) {
        return;
    }
    m_bLoaded = true;
    chooseArrangement();
    arrangeSessions();
}

void SessionSelectorViewController::chooseArrangement() {
    auto* body = m_form->bodyLayout;
    const bool landscape = view()->width() > view()->height();
    body->setDirection(landscape ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    body->setStretch(0, landscape ? 3 : 1);
    body->setStretch(1, landscape ? 2 : 0);
    // Beside the grid, Select sits at the foot of the column; under it, right below the details.
    m_form->sideSpacer->changeSize(0, 0, QSizePolicy::Minimum,
                                   landscape ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    m_form->sideColumn->invalidate();
}

void SessionSelectorViewController::addSessions() {
    // Tiles that were taken out of the grid go with the array; the grid still holds the others.
    for (const QPointer<SessionItemView>& tile : m_arrSessionViews) {
        if (tile && !tile->parentWidget()) {
            delete tile.data();
        }
    }
    m_arrSessionViews.clear();
    const int count = static_cast<int>(m_DictSessionInfos.size());
    for (int i = 0; i < count; ++i) {
        auto* tile =
            qobject_cast<SessionItemView*>(Utility::getViewFromXib(QStringLiteral("SessionItemView")));
        if (!tile) {
            // The registry has said which interface file is missing.
            continue;
        }
        tile->m_iIndex = i;
        tile->m_bCompleted = SessionSelectorUtility::isSessionCompleted(i + 1);
        QWidget* before =
            m_arrSessionViews.empty() ? static_cast<QWidget*>(backButton) : m_arrSessionViews.back().data();
        m_arrSessionViews.emplace_back(tile);
        m_ctrlScrollView->addSubview(tile);
        // Tab reaches the grid where it shows: after Back, before the details and Select. Qt orders only
        // widgets that take the focus; setValues settles which tile Tab stops at.
        tile->setFocusPolicy(Qt::ClickFocus);
        QWidget::setTabOrder(before, tile);
    }
}

void SessionSelectorViewController::arrangeSessions() {
    settleLayouts(view(), m_ctrlScrollView);
    const int gridWidth = m_ctrlScrollView->width();
    const double usable = gridWidth - 2 * kGridMargin;

    // A tile made only to be measured: the interface file's tile width decides the columns.
    const std::unique_ptr<QWidget> probe(Utility::getViewFromXib(QStringLiteral("SessionItemView")));
    const int tileWidth = probe ? probe->width() : 0;
    // A grid narrower than one tile still gets one column, as wide as it is.
    const int columns = tileWidth > 0 ? std::max(1, static_cast<int>(usable / tileWidth)) : 1;
    const double side = std::max(0.0, usable / columns);

    double x = kGridMargin;
    double y = kGridMargin;
    for (int i = 0; i < static_cast<int>(m_arrSessionViews.size()); ++i) {
        if (i > 0 && i % columns == 0) {
            y += side;
            x = kGridMargin;
        }
        if (SessionItemView* tile = tileAt(i)) {
            tile->m_RectNormal = QRectF(x, y, side, side);
            if (i == m_iSelectedIndex) {
                makeSessionFrameBigger(i);
            } else {
                makeSessionFrameNormal(i);
            }
        }
        x += side;
    }
    m_ctrlScrollView->setContentSize(QSize(gridWidth, static_cast<int>(std::lround(y + side + kGridMargin))));
    // The grid opens on the current session.
    if (SessionItemView* current = tileAt(m_iSelectedIndex)) {
        m_ctrlScrollView->scrollRectToVisible(current->geometry(), false);
    }
}

SessionItemView* SessionSelectorViewController::tileAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_arrSessionViews.size())) {
        return nullptr;
    }
    return m_arrSessionViews[static_cast<std::size_t>(index)].data();
}

void SessionSelectorViewController::makeSessionFrameNormal(int index) {
    SessionItemView* tile = tileAt(index);
    if (!tile) {
        return;
    }
    tile->setGeometry(pixelFrame(tile->m_RectNormal));
    tile->m_bSelected = false;
    tile->arrangeItems();
    tile->setValues();
}

void SessionSelectorViewController::makeSessionFrameBigger(int index) {
    SessionItemView* tile = tileAt(index);
    if (!tile) {
        return;
    }
    tile->setGeometry(pixelFrame(tile->m_RectNormal.adjusted(-kHighlightGrowth, -kHighlightGrowth,
                                                             kHighlightGrowth, kHighlightGrowth)));
    tile->m_bSelected = true;
    tile->arrangeItems();
    tile->setValues();
    tile->raise();

    m_ctrlLblSessionNo->setText(platform::format(localized("Lang_Session_Number"), {index + 1}));
    QLabel* const labels[] = {m_ctrlLblExer1, m_ctrlLblExer2, m_ctrlLblExer3,
                              m_ctrlLblExer4, m_ctrlLblExer5, m_ctrlLblExer6};
    for (QLabel* label : labels) {
        label->setText(QString());
    }
    const QString plan = m_DictSessionInfos.value(platform::format("%d", {index + 1}));
    const QStringList ids = plan.isEmpty() ? QStringList() : plan.split(QLatin1Char(','));
    for (int position = 0; position < 6; ++position) {
        setExerciseName(ids, position, labels[position]);
    }
}

void SessionSelectorViewController::setExerciseName(const QStringList& ids, int position, QLabel* label) {
    if (!label || position < 0 || position >= ids.size()) {
        return;
    }
    // An id without a row in the exercise table shows its position with an empty name.
    label->setText(platform::format("%d) %@", {position + 1, m_DictExerciseInfos.value(ids.at(position))}));
}

void SessionSelectorViewController::handleSessionItemTapped(const platform::Notification& notification) {
    auto* tapped = qobject_cast<SessionItemView*>(qvariant_cast<QObject*>(notification.object));
    // Only this screen's own tiles move its highlight.
    const bool ours = std::any_of(m_arrSessionViews.begin(), m_arrSessionViews.end(),
                                  [tapped](const QPointer<SessionItemView>& t) { return t == tapped; });
    if (!tapped || !ours) {
        return;
    }

    // The two tiles are restyled at once; their frames, inner frames and fill then move there from what
    // they show now. Fonts and texts are not animated.
    struct Shown {
        QPointer<SessionItemView> tile;
        QRect frame;
        QRect container;
        QRect text;
        QRect circle;
        QColor color;
    };
    auto shown = [](SessionItemView* tile) {
        return Shown{tile,
                     tile->geometry(),
                     tile->m_ctrlContainer->geometry(),
                     tile->m_ctrlText->geometry(),
                     tile->m_ctrlCircle->geometry(),
                     tile->containerColor()};
    };
    std::vector<Shown> before;
    for (int index : {m_iSelectedIndex, tapped->m_iIndex}) {
        SessionItemView* tile = tileAt(index);
        if (tile &&
            std::none_of(before.begin(), before.end(), [tile](const Shown& s) { return s.tile == tile; })) {
            before.push_back(shown(tile));
        }
    }

    makeSessionFrameNormal(m_iSelectedIndex);
    makeSessionFrameBigger(tapped->m_iIndex);

    platform::ViewAnimation block(QStringLiteral("animateViewChange"), highlightDuration());
    for (const Shown& was : before) {
        SessionItemView* tile = was.tile;
        const Shown now = shown(tile);
        tile->setGeometry(was.frame);
        tile->m_ctrlContainer->setGeometry(was.container);
        tile->m_ctrlText->setGeometry(was.text);
        tile->m_ctrlCircle->setGeometry(was.circle);
        block.setFrame(tile, now.frame);
        block.setFrame(tile->m_ctrlContainer, now.container);
        block.setFrame(tile->m_ctrlText, now.text);
        block.setFrame(tile->m_ctrlCircle, now.circle);
        tile->setContainerColor(was.color);
        tile->animateContainerColor(now.color, highlightDuration());
    }
    block.commit();
    m_iSelectedIndex = tapped->m_iIndex;
}

void SessionSelectorViewController::removeAllViews() {
    if (!m_ctrlScrollView) {
        return;
    }
    for (QWidget* subview : m_ctrlScrollView->subviews()) {
        if (qobject_cast<SessionItemView*>(subview)) {
            subview->setParent(nullptr);
        }
    }
}

void SessionSelectorViewController::BtnClickedBack() {
    removeAllViews();
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void SessionSelectorViewController::BtnClickedSelect() {
    if (m_bPlanReadable) {
        setStartSession(m_iSelectedIndex);
    }
    removeAllViews();
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
