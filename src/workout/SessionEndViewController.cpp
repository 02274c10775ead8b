#include "workout/SessionEndViewController.h"

#include "ui_SessionEndViewController.h"
#include "ui_SessionEndViewController_iPad.h"
#include "workout/EndSessionUtility.h"
#include "workout/SessionEndCellView.h"
#include "workout/SessionEndHowView.h"

#include "core/ExercisesAppDelegate.h"
#include "core/SessionSelectorUtility.h"
#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StoreReview.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/ModalLayer.h"
#include "platform/ui/Style.h"
#include "platform/ui/ViewAnimation.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

using platform::localized;

namespace {

const QString kCellName = QStringLiteral("SessionEndCellView");

const std::vector<ST_SessionResult>& runningResults() {
    static const std::vector<ST_SessionResult> none;
    auto* delegate = ExercisesAppDelegate::shared();
    return delegate ? delegate->m_arrSessionResult : none;
}

} // namespace

SessionEndViewController::SessionEndViewController(QString nibName) : ViewController(std::move(nibName)) {}

SessionEndViewController::~SessionEndViewController() {
    platform::cancelPreviousPerformRequests(this);
}

template <typename Form> void SessionEndViewController::takeOutlets(Form& form) {
    m_ctrlLblTitle = form.m_ctrlLblTitle;
    m_ctrlLblSubTitle = form.m_ctrlLblSubTitle;
    m_ctrlBtnContinue = form.m_ctrlBtnContinue;
    m_ctrlBtnSupport = form.m_ctrlBtnSupport;
    m_ctrlBtnMore = form.m_ctrlBtnMore;
    m_ctrlTable = form.m_ctrlTable;
}

QWidget* SessionEndViewController::loadView() {
    auto* view = new QWidget;
    m_form.load(nibName(), view, [this](auto& form) { takeOutlets(form); });
    // Continue shows a moment after the rest; its place stays reserved so nothing jumps.
    platform::keepPlaceWhenHidden(m_ctrlBtnContinue);

    // The list ends with its last result, without empty rows below.
    m_ctrlTable->setTableFooterView(new QWidget);
    m_ctrlTable->setDataSource(this);
    m_ctrlTable->setDelegate(this);
    connect(m_ctrlBtnContinue, &QPushButton::clicked, this, [this] { BtnClick_Continue(); });
    connect(m_ctrlBtnMore, &QPushButton::clicked, this, [this] { BtnClick_More(); });
    connect(m_ctrlBtnSupport, &QPushButton::clicked, this, [this] { BtnClick_Support(); });
    return view;
}

void SessionEndViewController::viewDidLoad() {
    setFirstFocus(m_ctrlBtnContinue);
    doEnjoyPromptStep(g_iStartSession);

    if (auto* delegate = ExercisesAppDelegate::shared()) {
        SessionSelectorUtility::markSessionCompleted(delegate->m_iSessionIdForCompletedMarking,
                                                     delegate->m_arrSessionResult);
    }

    platform::Accessibility::setHeading(m_ctrlLblTitle);

    m_ctrlLblTitle->setText(localized(QStringLiteral("Lang_Session_Finished")));
    m_ctrlLblSubTitle->setText(localized(QStringLiteral("Lang_Completed_Exercises")));
    m_ctrlTable->setAccessibleName(m_ctrlLblSubTitle->text());
    setMoreResultsBtn();
    m_ctrlBtnContinue->setText(localized(QStringLiteral("Lang_Continue")));
    m_ctrlBtnSupport->setText(localized(QStringLiteral("Lang_Support_Review")));

    m_ctrlBtnContinue->hide();
    platform::performAfterDelay(this, platform::Seconds(0), [this] { MakeContinueVisible(); });

    doReviewRequestStep(g_iStartSession);
    m_ctrlTable->reloadData();
}

void SessionEndViewController::setMoreResultsBtn() {
    const double lbs = Utility::getWeightInLbs();
    double total = 0.0;
    for (const ST_SessionResult& result : runningResults()) {
        total += Utility::caloriesBurnt(result.m_dbCalorie, lbs, result.m_iAchieved);
    }
    m_ctrlBtnMore->setText(platform::format(localized(QStringLiteral("Lang_Calories_Burnt")), {total}));
}

void SessionEndViewController::MakeContinueVisible() {
    m_ctrlBtnContinue->show();
}

int SessionEndViewController::numberOfSectionsInTableView(platform::TableView*) {
    return 1;
}

int SessionEndViewController::numberOfRowsInSection(platform::TableView*, int) {
    return static_cast<int>(runningResults().size());
}

platform::TableViewCell*
SessionEndViewController::cellForRowAtIndexPath(platform::TableView* table,
                                                const platform::IndexPath& indexPath) {
    platform::TableViewCell* cell = table ? table->dequeueReusableCell(kCellName) : nullptr;
    if (!cell) {
        QWidget* made = platform::InterfaceRegistry::make(kCellName);
        cell = qobject_cast<platform::TableViewCell*>(made);
        if (!cell) {
            delete made;
            platform::log(QStringLiteral("Session end: no result cell, showing an empty row"));
            return new platform::TableViewCell;
        }
    }
    auto* resultCell = qobject_cast<SessionEndCellView*>(cell);
    const auto& results = runningResults();
    if (!resultCell || indexPath.row < 0 || indexPath.row >= static_cast<int>(results.size())) {
        return cell;
    }
    const ST_SessionResult& result = results[static_cast<std::size_t>(indexPath.row)];
    auto* delegate = ExercisesAppDelegate::shared();
    const QString name =
        delegate ? delegate->getExerciseName(result.m_iExerciseId).value_or(QString()) : QString();
    const QString unit =
        delegate ? delegate->getExerciseUnit(result.m_iExerciseId).value_or(QString()) : QString();
    resultCell->m_ctrlLblName->setText(name);
    resultCell->m_ctrlLblValue->setText(
        platform::format(QStringLiteral("%d %@"), {result.m_iAchieved, unit}));
    resultCell->setBackgroundColor(resultCell->contentView()->palette().color(QPalette::Window));
    return resultCell;
}

int SessionEndViewController::heightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&) {
    return m_form.isPad() ? 72 : 60;
}

void SessionEndViewController::didSelectRowAtIndexPath(platform::TableView* table,
                                                       const platform::IndexPath& indexPath) {
    if (table) {
        table->deselectRowAtIndexPath(indexPath, true);
    }
}

void SessionEndViewController::BtnClick_Continue() {
    // A second tap while the screen slides away would ask for the pop-up twice.
    if (m_bClosing) {
        return;
    }
    m_bClosing = true;
    dismissViewController(true);
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("EVENT_DISPLAY_CMN_POPUP_ALERT"),
                                                       platform::format(QStringLiteral("%d"), {m_iPopupTag}));
}

void SessionEndViewController::BtnClick_More() {
    if (m_bClosing) {
        return;
    }
    m_bClosing = true;
    dismissViewController(true, [] {
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("EVENT_DISPLAY_MORE_RESULTS"));
    });
}

void SessionEndViewController::BtnClick_Support() {
    Utility::openUrl(Utility::getRateAppUrl(), this);
}

void SessionEndViewController::doEnjoyPromptStep(int index) {
    if (!EndSessionUtility::canDisplayEnjoy(index)) {
        return;
    }
    // Stored before any answer: a prompt left unanswered counts as shown too.
    EndSessionUtility::setEnjoyShown();
    auto* prompt =
        qobject_cast<SessionEndHowView*>(Utility::getViewFromXib(QStringLiteral("SessionEndHowView")));
    if (!prompt) {
        platform::log(QStringLiteral("Session end: no enjoy prompt to show"));
        return;
    }
    m_SessionEndHowView = prompt;
    prompt->setDelegate(this);
    prompt->setValues();
    prompt->setParent(view());
    prompt->setGeometry(view()->rect());
    prompt->raise();
    platform::ModalLayer::begin(prompt);
    prompt->show();
    prompt->doApplyShadow();
}

void SessionEndViewController::doReviewRequestStep(int index) {
    if (!EndSessionUtility::canShowReviewController(index)) {
        return;
    }
    // The flag stays set whatever the review service then shows.
    EndSessionUtility::setReviewControllerShown();
    platform::StoreReview::request(Utility::getRateAppUrl());
}

void SessionEndViewController::viewDidLayoutSubviews() {
    if (m_SessionEndHowView) {
        m_SessionEndHowView->setGeometry(view()->rect());
        m_SessionEndHowView->doApplyShadow();
    }
}

void SessionEndViewController::onSessionEndHowViewbtnTap(int answer) {
    platform::log(platform::format(QStringLiteral("onSessionEndHowViewbtnTap %d"), {answer}));
    if (answer == 3) {
        EndSessionUtility::markForGreenReview();
    }
    if (!m_SessionEndHowView) {
        return;
    }
    // Answered: touches go through the fading prompt to the screen beneath, as they do once it is gone.
    m_SessionEndHowView->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    platform::ModalLayer::end(m_SessionEndHowView);
    QPointer<SessionEndViewController> self(this);
    platform::animateAlpha(m_SessionEndHowView, 0.0, enjoyFadeDuration(), [self](bool finished) {
        if (self) {
            self->rateDismissAnimationDidStop(finished);
        }
    });
}

void SessionEndViewController::rateDismissAnimationDidStop(bool) {
    if (!m_SessionEndHowView) {
        return;
    }
    QWidget* prompt = m_SessionEndHowView;
    m_SessionEndHowView = nullptr;
    prompt->hide();
    prompt->setParent(nullptr);
    // Destroyed at the next turn of the run loop, out of the animation that reported here.
    platform::releaseLater(std::shared_ptr<QWidget>(prompt));
}
