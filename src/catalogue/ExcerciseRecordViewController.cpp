/*
 * Switches one screen between two states held in showingGraph: a list of per-exercise results and
 * the graph of the tapped one. A tap builds a PlotViewController, parks its view to the right of
 * the list and slides list, title and graph left by one width; RETURN slides them back and drops
 * the graph after a delay. While the graph is up, the period and reset actions do nothing.
 * viewDidLayoutSubviews recomputes the frames for the current state but stands back during a
 * slide, so that layout and animation do not compete over positions.
 */
#include "catalogue/ExcerciseRecordViewController.h"

#include "ui_ExcerciseRecordViewController.h"

#include "catalogue/PlotViewController.h"
#include "catalogue/ResultTableView.h"

#include "core/AchievementTotal.h"
#include "core/Database.h"
#include "core/ExercisesAppDelegate.h"
#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewAnimation.h"

#include <QEvent>
#include <QPointer>
#include <QPushButton>

using platform::localized;

namespace {

// Slides are started and looked up under this one name, which is how layout and the completion
// handler learn whether one is still running.
const QString kSlideName = QStringLiteral("animation");

} // namespace

ExcerciseRecordViewController::ExcerciseRecordViewController()
    : ViewController(QStringLiteral("ExcerciseRecordViewController")) {}

ExcerciseRecordViewController::~ExcerciseRecordViewController() {
    // back() may have queued the delayed removal of a graph for this object; it is withdrawn here
    // so that it does not fire once the screen is gone.
    platform::cancelPreviousPerformRequests(this);
    // The graph's view goes with the members, before the base's widgets: its removal from the area must
    // not reach eventFilter, which reads the form.
    if (m_form.isLoaded()) {
        m_form->recordsArea->removeEventFilter(this);
    }
}

void ExcerciseRecordViewController::takeOutlets(Ui::ExcerciseRecordViewController& form) {
    weekButton = form.weekButton;
    monthButton = form.monthButton;
    totalButton = form.totalButton;
    resetButton = form.resetButton;
    backButton = form.backButton;
    resultTableView = form.resultTableView;
    graphTitle = form.graphTitle;
}

QWidget* ExcerciseRecordViewController::loadView() {
    auto* view = new QWidget;
    // The form hands its widgets to takeOutlets here; the button and table pointers used below are
    // null until then.
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(backButton);
    resultTableView->setDelegate(this);
    connect(weekButton, &QPushButton::clicked, this, [this] { showPast7Days(); });
    connect(monthButton, &QPushButton::clicked, this, [this] { showPastMonth(); });
    connect(totalButton, &QPushButton::clicked, this, [this] { showTotal(); });
    connect(resetButton, &QPushButton::clicked, this, [this] { reset(); });
    connect(backButton, &QPushButton::clicked, this, [this] { back(); });
    // Resizes of the area reach viewDidLayoutSubviews through eventFilter.
    m_form->recordsArea->installEventFilter(this);
    return view;
}

void ExcerciseRecordViewController::viewDidLoad() {
    // Just beyond its place, out of view until a graph slides in.
    graphTitle->move(graphTitle->x() + graphTitle->width(), graphTitle->y());
    graphTitle->hide();
    QFont bold = graphTitle->font();
    bold.setBold(true);
    bold.setPixelSize(17);
    graphTitle->setFont(bold);
    weekButton->setText(localized(QStringLiteral("Past 7 Days")));
    monthButton->setText(localized(QStringLiteral("Past Month")));
    totalButton->setText(localized(QStringLiteral("Total")));
    resetButton->setText(localized(QStringLiteral("RESET")));
    backButton->setText(localized(QStringLiteral("RETURN")));
    setBackButton(backButton);
    resultTableView->setAccessibleName(localized(QStringLiteral("Results")));
    setFirstFocus(backButton);
    resultTableView->reloadData();
}

// The loaded check comes first because the form is read right after it. The event still goes to
// the base class, whose answer decides whether the area receives it.
bool ExcerciseRecordViewController::eventFilter(QObject* watched, QEvent* event) {
    if (isViewLoaded() && watched == m_form->recordsArea && event->type() == QEvent::Resize) {
        viewDidLayoutSubviews();
    }
    return ViewController::eventFilter(watched, event);
}

// Places the widgets for the state at rest. With an area of 400 by 300 at 0,0 and a title 40 high,
// the list state gives the list the whole area and puts the title at x 400, just outside; the
// graph state puts the list at x -400, the title at 0,0 and the graph at 0,40 with a size of 400
// by 260.
void ExcerciseRecordViewController::viewDidLayoutSubviews() {
    // Frames follow the area only at rest; a slide moves them itself.
    if (!isViewLoaded() || !platform::ViewAnimation::running(kSlideName).empty()) {
        return;
    }
    const QRect area = m_form->recordsArea->rect();
    const int titleHeight = graphTitle->height();
    if (!showingGraph) {
        resultTableView->setGeometry(area);
        // QRect::right() is the last column inside, x + width - 1, so adding 1 gives the first
        // column outside.
        graphTitle->setGeometry(area.right() + 1, area.y(), area.width(), titleHeight);
        return;
    }
    resultTableView->setGeometry(area.translated(-area.width(), 0));
    graphTitle->setGeometry(area.x(), area.y(), area.width(), titleHeight);
    if (plotViewController) {
        plotViewController->view()->setGeometry(area.x(), area.y() + titleHeight, area.width(),
                                                area.height() - titleHeight);
    }
}

// Like the other period and reset handlers, ignored while a graph is shown, so that the list does
// not change behind it; the buttons are disabled then as well.
void ExcerciseRecordViewController::showPast7Days() {
    if (!showingGraph) {
        resultTableView->showPast7Days();
    }
}

void ExcerciseRecordViewController::showPastMonth() {
    if (!showingGraph) {
        resultTableView->showPastMonth();
    }
}

void ExcerciseRecordViewController::showTotal() {
    if (!showingGraph) {
        resultTableView->showTotal();
    }
}

void ExcerciseRecordViewController::reset() {
    if (!showingGraph) {
        alertshow();
    }
}

void ExcerciseRecordViewController::alertshow() {
    auto alert = platform::AlertController::create(QString(), localized(QStringLiteral("Lang_DeleteConfirm")),
                                                   platform::AlertController::Style::Alert);
    // The answer may come after the screen has been destroyed; the QPointer is null by then and
    // the action does nothing.
    QPointer<ExcerciseRecordViewController> self(this);
    alert->addAction(localized(QStringLiteral("Lang_Yes")), platform::AlertController::ActionStyle::Default,
                     [self] {
                         if (self) {
                             self->reset_all_tdata();
                         }
                     });
    // Added second, so it is action 1 for the two calls below; an action inserted before it would
    // shift that number.
    alert->addAction(localized(QStringLiteral("Lang_No")), platform::AlertController::ActionStyle::Default);
    // It deletes every result: the keyboard starts on No, and Escape answers No.
    alert->setCancelAction(1);
    alert->setFirstFocusAction(1);
    presentViewController(alert, true);
}

void ExcerciseRecordViewController::reset_all_tdata() {
    {
        // The inner block ends the connection's life before the list is reloaded.
        db::Connection connection(Utility::getUserDataPath());
        QString failure;
        if (connection.isOpen() && !AchievementTotal::deleteAllResults(connection, failure)) {
            // The list, reloaded below, still shows what is kept.
            platform::log(QStringLiteral("Reset failed: %1").arg(failure));
        }
    }
    resultTableView->reloadData();
}

// Moves the three widgets together, each by its own width: -1 goes left and brings the graph in, 1
// goes right and takes it out. With widths of 400, direction -1 takes the list from x 0 to -400
// and the graph and title from 400 to 0.
void ExcerciseRecordViewController::slide(QWidget* graphView, int direction) {
    platform::ViewAnimation animation(kSlideName, platform::ViewAnimation::defaultDuration());
    for (QWidget* widget :
         {graphView, static_cast<QWidget*>(resultTableView), static_cast<QWidget*>(graphTitle)}) {
        const QRect from = platform::ViewAnimation::targetFrame(widget);
        animation.setFrame(widget, from.translated(direction * from.width(), 0));
    }
    // What has slid out of the area hides, so that neither Tab nor a screen reader finds it there.
    QPointer<ExcerciseRecordViewController> self(this);
    // Visibility follows showingGraph as it is when the slide ends, since both callers set the
    // flag only after calling slide(). If RETURN comes during the slide in, the slide still
    // running leaves the decision to its own completion.
    animation.commit([self](const QString&, bool) {
        if (self && platform::ViewAnimation::running(kSlideName).empty()) {
            self->resultTableView->setVisible(!self->showingGraph);
            self->graphTitle->setVisible(self->showingGraph);
        }
    });
}

void ExcerciseRecordViewController::didSelectRowAtIndexPath(platform::TableView*,
                                                            const platform::IndexPath& indexPath) {
    // A second tap during the slide in is dropped here, as is a row that has no record behind it.
    if (showingGraph || indexPath.row < 0 ||
        indexPath.row >= static_cast<int>(resultTableView->records.size())) {
        return;
    }
    const int exerciseId =
        resultTableView->records[indexPath.row].value(ResultTableView::exerciseIdKey()).toInt();
    ExercisesAppDelegate* delegate = ExercisesAppDelegate::shared();
    graphTitle->setText(delegate ? delegate->getExerciseName(exerciseId).value_or(QString()) : QString());

    plotViewController =
        PlotViewController::initWithNibName(QStringLiteral("PlotViewController"), nullptr, exerciseId);
    // Without a controller the list simply stays: nothing has moved yet and showingGraph is still
    // false.
    if (!plotViewController) {
        return;
    }
    QWidget* graphView = plotViewController->view();
    // The graph is on no navigation stack here, so its own RETURN would only empty it; graphTitle names
    // its exercise in place of its own title.
    plotViewController->m_ctrlBtnBack->hide();
    plotViewController->m_ctrlBtnTile->hide();
    const QRect table = platform::ViewAnimation::targetFrame(resultTableView);
    const int titleHeight = graphTitle->height();
    // The graph joins the list's parent so that both share one coordinate system, and starts
    // exactly one table width to the right, below the title. Setting a parent hides a widget in
    // Qt, hence the show() that follows.
    graphView->setParent(resultTableView->parentWidget());
    graphView->setGeometry(table.x() + table.width(), table.y() + titleHeight, table.width(),
                           table.height() - titleHeight);
    graphView->show();
    graphTitle->move(graphView->x(), graphTitle->y());
    graphTitle->show();
    graphTitle->raise();

    slide(graphView, -1);
    showingGraph = true;
    setPeriodAndResetEnabled(false);
    // The list is hidden when the slide ends, so the keyboard focus moves to the graph.
    plotViewController->m_ctrlScrollView->setFocus();
}

// RETURN has two meanings: with the list showing it leaves for the root of the navigation stack,
// with a graph showing it only closes the graph.
void ExcerciseRecordViewController::back() {
    if (!showingGraph) {
        if (auto* navigation = navigationController()) {
            navigation->popToRootViewController(true);
        }
        return;
    }
    // Moving the pointer out leaves plotViewController empty at once, so a new tap can build
    // another graph while this one is still sliding away.
    std::shared_ptr<PlotViewController> leaving = std::move(plotViewController);
    // The completion of the slide in has hidden the list, so it must be visible again before it
    // slides back.
    resultTableView->show();
    if (leaving) {
        slide(leaving->view(), 1);
        // The graph's controller goes with its view once the view has slid away: releasing it at once
        // would delete the view under the running slide.
        platform::performAfterDelay(this, graphRemovalDelay(), [leaving] {
            // The view leaves the area before the closure lets go of its reference to the
            // controller.
            leaving->view()->hide();
            leaving->view()->setParent(nullptr);
        });
    }
    showingGraph = false;
    setPeriodAndResetEnabled(true);
    backButton->setFocus();
}

// RETURN is left out because it is the way back from the graph.
void ExcerciseRecordViewController::setPeriodAndResetEnabled(bool enabled) {
    for (QPushButton* button : {weekButton, monthButton, totalButton, resetButton}) {
        button->setEnabled(enabled);
    }
}
