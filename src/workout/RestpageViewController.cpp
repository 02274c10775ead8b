/*
 * Runs the rest between two exercises: it counts the seconds down, asks for the achieved number
 * and leads on. What it shows comes from the shared workout state, which has to be set before the
 * view loads. Saving writes a database row and then adds the same result to the delegate's running
 * list; Next adds a zero result instead when nothing was saved, and tells the two cases apart by
 * the save button's enabled state. Next then either has the exercise screen step on and pops this
 * page, or presents the session end over it.
 */
#include "workout/RestpageViewController.h"

#include "ui_RestpageViewController.h"
#include "ui_RestpageViewController_iPad.h"
#include "workout/ExerciseViewController.h"
#include "workout/SessionEndViewController.h"

#include "core/Database.h"
#include "core/ExercisesAppDelegate.h"
#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/NavigationController.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>

using platform::localized;

namespace {

// Rows 0 to 98 stand for the answers 1 to 99, so zero cannot be picked.
constexpr int kPickerRows = 99;
// Taller than the picker's minimum, so a thumb turns it one row at a time.
constexpr int kPickerRowHeight = 56;

} // namespace

RestpageViewController::RestpageViewController(QString nibName) : ViewController(std::move(nibName)) {}

// The run loop keeps the timer alive without the page, so it has to be invalidated here or it
// would go on firing.
RestpageViewController::~RestpageViewController() {
    stopRest();
}

// A template because the phone and tablet forms are separate types with the same widget names;
// whichever was loaded fills the same fields.
template <typename Form> void RestpageViewController::takeOutlets(Form& form) {
    m_ctrlLblTitle = form.m_ctrlLblTitle;
    m_ctrlLblTimeRemain = form.m_ctrlLblTimeRemain;
    remtime_o = form.remtime_o;
    next_ex = form.next_ex;
    enterhowmany_o = form.enterhowmany_o;
    singlePicker = form.singlePicker;
    save_o = form.save_o;
    nextexe_o = form.nextexe_o;
}

QWidget* RestpageViewController::loadView() {
    auto* view = new QWidget;
    m_form.load(nibName(), view, [this](auto& form) { takeOutlets(form); });
    singlePicker->setRowHeight(kPickerRowHeight);
    singlePicker->setDataSource(this);
    singlePicker->setDelegate(this);
    connect(save_o, &QPushButton::clicked, this, [this] { save_a(); });
    connect(nextexe_o, &QPushButton::clicked, this, [this] { nextexe_a(); });
    return view;
}

void RestpageViewController::viewDidLoad() {
    setFirstFocus(save_o);
    auto* delegate = ExercisesAppDelegate::shared();

    if (g_bSessionFinished) {
        next_ex->setText(localized(QStringLiteral("Lang_Finished")));
    } else {
        next_ex->setText(
            platform::format(localized(QStringLiteral("Lang_NextExercise")), {g_strNextExerciseName}));
    }
    platform::log(platform::format(QStringLiteral("exid = %i"), {g_iCurrentExerciseId}));
    // Exercise 0 is held for a time rather than repeated.
    enterhowmany_o->setText(g_iCurrentExerciseId == 0
                                ? localized(QStringLiteral("Lang_HowManySecAchieved"))
                                : localized(QStringLiteral("Lang_HowManyRepCompleted")));
    // The picker is the answer to that question; a screen reader reads and changes its number.
    singlePicker->setAccessibleName(enterhowmany_o->text());

    // Rows count from zero and show row + 1, so a target of 10 preselects row 9. Ten is also the
    // target used without a delegate.
    const int target = delegate ? delegate->getExerciseTarget(g_iCurrentExerciseId) : 10;
    singlePicker->selectRow(target - 1, 0, false);

    int rest = 0;
    if (delegate) {
        // Null is passed for the value this page does not use; without a delegate the rest stays
        // 0.
        delegate->getDifficulty(nullptr, &rest);
    }
    sec = rest;
    remtime_o->setText(platform::format(QStringLiteral("%i"), {sec}));
    // The timer can outlive the page, so its callback holds a guarded pointer that turns null with
    // the page's destruction, and a late tick does nothing.
    QPointer<RestpageViewController> page(this);
    timer = platform::Timer::scheduled(platform::Seconds(1), true, [page](platform::Timer&) {
        if (page) {
            page->timeractive();
        }
    });

    platform::Accessibility::setHeading(m_ctrlLblTitle);

    m_ctrlLblTitle->setText(localized(QStringLiteral("Lang_RestPage_Title")));
    m_ctrlLblTimeRemain->setText(localized(QStringLiteral("Lang_RestPage_TimeRemain")));
    save_o->setText(localized(QStringLiteral("Lang_RestPage_Save")));
    nextexe_o->setText(g_bSessionFinished ? localized(QStringLiteral("Lang_Finish"))
                                          : localized(QStringLiteral("Lang_RestPage_Next")));
}

void RestpageViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Leaving the stack by any way but Next must not leave the count-down running off screen.
    const platform::NavigationController* navigation = navigationController();
    // A page that is merely covered is still in the stack and keeps counting.
    const bool onStack =
        navigation && std::any_of(navigation->viewControllers().begin(), navigation->viewControllers().end(),
                                  [this](const auto& vc) { return vc.get() == this; });
    if (!onStack) {
        stopRest();
    }
}

int RestpageViewController::numberOfComponentsInPickerView(platform::PickerView&) {
    return 1;
}

int RestpageViewController::numberOfRowsInComponent(platform::PickerView&, int) {
    return kPickerRows;
}

platform::AttributedString RestpageViewController::attributedTitleForRow(platform::PickerView&, int row,
                                                                         int) {
    return {QString::number(row + 1), platform::Bundle::main().colorNamed(QStringLiteral("DarkText"))};
}

// From 2, the first tick shows 1 and the second shows 0 and ends the timer. The page stays open at
// zero until the user moves on.
void RestpageViewController::timeractive() {
    sec = sec - 1;
    remtime_o->setText(platform::format(QStringLiteral("%i"), {sec}));
    if (sec <= 0) {
        stopRest();
    }
}

// Can be called again once the timer is gone: the weak pointer then locks to null and nothing
// happens.
void RestpageViewController::stopRest() {
    if (auto running = timer.lock()) {
        running->invalidate();
    }
    timer.reset();
}

void RestpageViewController::save_a() {
    // Disabled before the row is written, so a further tap cannot store the exercise twice. After
    // a success it stays disabled, which nextexe_a reads as saved.
    save_o->setText(localized(QStringLiteral("Lang_Saved")));
    save_o->setEnabled(false);
    // Row 11 stores 12; a negative row is raised to 0 and stores 1.
    if (archieved(std::max(0, singlePicker->selectedRow(0)) + 1)) {
        return;
    }
    // Nothing was stored: the page offers the save again and, left unsaved, counts the exercise as not
    // done, so the session is not marked completed on a result that is not there.
    save_o->setText(localized(QStringLiteral("Lang_RestPage_Save")));
    save_o->setEnabled(true);
    Utility::displayAlertView(localized(QStringLiteral("Lang_SaveFailed_Title")),
                              localized(QStringLiteral("Lang_SaveFailed_Message")),
                              localized(QStringLiteral("Lang_OK")), this);
}

bool RestpageViewController::archieved(int achieved) {
    const double factor = Utility::getCalorie(g_iCurrentExerciseId);
    db::Connection connection(Utility::getUserDataPath());
    // Read once, so that date and time belong to the same moment even around midnight.
    const QDateTime now = platform::Clock::now();
    double burnt = Utility::caloriesBurnt(factor, Utility::getWeightInLbs(), achieved);
    // An infinite or undefined calorie value becomes 0, and the achieved number is still stored.
    if (!std::isfinite(burnt)) {
        burnt = 0.0;
    }
    // Bound, not formatted into the text: stored with the three decimals it is shown with.
    db::Statement statement = connection.prepare(
        QStringLiteral("INSERT into Achievement(AchievementId, ExerciseId, ExerciseDate, ExerciseTime, "
                       "Achieved, CalorieBurnt) values (NULL, ?, ?, ?, ?, ?)"));
    // The chain stops at the first failing step, so the statement is not executed with a value
    // unbound. The rounding turns 12.34567 into 12346 / 1000, that is 12.346.
    const bool stored = statement.bindInt(1, g_iCurrentExerciseId) &&
                        statement.bindText(2, now.toString(QStringLiteral("yyyy-MM-dd"))) &&
                        statement.bindText(3, now.toString(QStringLiteral("HH:mm"))) &&
                        statement.bindInt(4, achieved) &&
                        statement.bindDouble(5, std::round(burnt * 1000.0) / 1000.0) && statement.execute();
    if (!stored) {
        platform::log(QStringLiteral("Rest page: the result could not be stored in %1: %2")
                          .arg(Utility::getUserDataPath(), connection.errorMessage()));
        return false;
    }
    if (auto* delegate = ExercisesAppDelegate::shared()) {
        // Added after the insert, so a failed one leaves the running results as they were. The
        // entry carries the calorie factor, not the calories computed above.
        delegate->Add_Session_Result({g_iCurrentExerciseId, achieved, factor});
    }
    return true;
}

void RestpageViewController::nextexe_a() {
    // One tap ends the page; a second one during the slide must not move on twice.
    if (m_bLeaving) {
        return;
    }
    m_bLeaving = true;
    auto* delegate = ExercisesAppDelegate::shared();
    // A save button that is still enabled means nothing was stored: the exercise enters the
    // running results with 0 achieved, and no database row is written.
    if (save_o->isEnabled() && delegate) {
        delegate->Add_Session_Result({g_iCurrentExerciseId, 0, 0.0});
    }
    stopRest();
    if (!g_bSessionFinished) {
        if (auto* exercise =
                dynamic_cast<ExerciseViewController*>(delegate ? delegate->ExerciseView.get() : nullptr)) {
            // The exercise screen moves on before the pop, so it already holds the next exercise
            // when it comes back into view.
            exercise->NextExercise();
        }
        platform::NavigationController* navigation = navigationController();
        // A pop removes whatever is on top, so it is done only while that is this page.
        if (navigation && navigation->topViewController() == this) {
            navigation->popViewController(true);
        }
        return;
    }
    // Cleared here, or the next session's first rest page would present itself as the last.
    g_bSessionFinished = false;
    alertshow();
}

void RestpageViewController::alertshow() {
    auto sessionEnd = std::make_shared<SessionEndViewController>(
        platform::Device::interfaceName(QStringLiteral("SessionEndViewController")));
    sessionEnd->setModalPresentationStyle(platform::PresentationStyle::FullScreen);
    sessionEnd->m_iPopupTag = m_iPopupTag;
    presentViewController(sessionEnd, true);
}
