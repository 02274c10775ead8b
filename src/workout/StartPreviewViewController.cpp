/*
 * Shows a plan's sessions as pages of a strip, lists the chosen session's exercises in a table,
 * and starts that session. viewDidLoad reads the plan and schedules a delayed load;
 * loadOnceIndexed repeats until the look-ups are ready, then getDataInfos makes the first tiles,
 * reads the targets and fills the table. Paging ends in updateDataWhenScrollChanged, which turns
 * the scroll offset into m_iSelectedIndex, the index that the table, the order of tile making and
 * Start read. That index counts from 0, while the plan's keys count from 1.
 */
#include "workout/StartPreviewViewController.h"

#include "ui_StartPreviewViewController.h"
#include "ui_StartPreviewViewController_iPad.h"
#include "workout/ExerciseViewController.h"
#include "workout/StartPreviewDayView.h"
#include "workout/StartPreviewItemCellView.h"
#include "workout/StartPreviewTitleCellView.h"

#include "core/ExercisesAppDelegate.h"
#include "core/SessionSelectorUtility.h"
#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/BusyOverlay.h"
#include "platform/ui/NavigationController.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

using platform::localized;

StartPreviewViewController::StartPreviewViewController(QString nibName)
    : ViewController(std::move(nibName)) {}

StartPreviewViewController::~StartPreviewViewController() {
    // Delayed calls are filed under two keys: the screen for the load, and the address of the tile
    // vector for the tile batches, so that batches can be cancelled alone. Both kinds capture this
    // and must not run after it is gone.
    platform::cancelPreviousPerformRequests(this);
    platform::cancelPreviousPerformRequests(&m_arrSessionViews);
    // The outlets live as long as the view, which may have gone with its window already.
    if (isViewLoaded()) {
        m_ctrlScrollView->removeEventFilter(this);
    }
    deleteSessionViews();
    m_DictTargetInfos.reset();
    platform::log(QStringLiteral("StartPreviewViewController dealloc"));
}

// With a width of 400 and 5 pages, x = 199 gives floor(-0.0025) + 1 = 0, x = 200 gives floor(0) +
// 1 = 1, and x = 1900 gives floor(4.25) + 1 = 5, which is held to 4.
int StartPreviewViewController::pageForOffset(double x, double width, int count) {
    // The negated comparison also catches a width that is not a number, which width <= 0.0 would
    // let through. With count at least 1, the bounds given to std::clamp are in order.
    if (count <= 0 || !(width > 0.0)) {
        return 0;
    }
    const int page = static_cast<int>(std::floor((x - width / 2.0) / width)) + 1;
    return std::clamp(page, 0, count - 1);
}

// A template because the phone and tablet forms are separate types that share these member names;
// the lambda given to load is generic for the same reason.
template <typename Form> void StartPreviewViewController::takeOutlets(Form& form) {
    m_ctrlLblTitle = form.m_ctrlLblTitle;
    m_ctrlBtnBack = form.m_ctrlBtnBack;
    m_ctrlBtnStart = form.m_ctrlBtnStart;
    m_ctrlScrollView = form.m_ctrlScrollView;
    m_ctrlTable = form.m_ctrlTable;
}

QWidget* StartPreviewViewController::loadView() {
    auto* view = new QWidget;
    m_form.load(nibName(), view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(m_ctrlBtnBack);

    m_ctrlScrollView->setDelegate(this);
    m_ctrlTable->setAccessibleName(localized(QStringLiteral("Lang_Exercises")));
    m_ctrlTable->setDataSource(this);
    m_ctrlTable->setDelegate(this);
    connect(m_ctrlBtnStart, &QPushButton::clicked, this, [this] { BtnClickedStart(); });
    connect(m_ctrlBtnBack, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    return view;
}

void StartPreviewViewController::viewDidLoad() {
    setFirstFocus(m_ctrlBtnStart);
    platform::Accessibility::setHeading(m_ctrlLblTitle);
    m_ctrlLblTitle->setText(localized(QStringLiteral("Lang_Settings_Sessions")));
    m_ctrlBtnBack->setText(localized(QStringLiteral("RETURN")));
    setBackButton(m_ctrlBtnBack);
    m_ctrlBtnStart->setText(localized(QStringLiteral("Lang_Start")));

    auto* footer = new QWidget;
    footer->resize(0, 0);
    m_ctrlTable->setTableFooterView(footer);

    m_ctrlScrollView->setShowsHorizontalScrollIndicator(false);
    m_ctrlScrollView->setShowsVerticalScrollIndicator(true);
    m_ctrlScrollView->setPagingEnabled(true);
    m_ctrlScrollView->setScrollsToTop(false);
    // The strip gets its size in the screen's layout pass; its tiles follow.
    m_ctrlScrollView->installEventFilter(this);

    m_DictSessionInfos = SessionSelectorUtility::getSessionInfos(g_iGender);
    m_DictExerciseInfos = SessionSelectorUtility::getExerciseInfos();

    // A negative index can only come from a damaged store; it starts at the first session too. Without
    // sessions (a plan that became unreadable after START) the stored session stays as it is.
    if (!m_DictSessionInfos.isEmpty() &&
        (g_iStartSession >= m_DictSessionInfos.size() || g_iStartSession < 0)) {
        // With 12 sessions a stored index of 12 or -1 becomes 0, while 11 is kept.
        setStartSession(0);
    }

    deleteSessionViews();
    // Set before the load is scheduled, since addSessions makes the tiles around this index and
    // arrangeSessions scrolls to it.
    m_iSelectedIndex = g_iStartSession;
    m_DictTargetInfos.reset();

    Make_Busy();
    // Until getDataInfos has read the targets, rows would show exercise names beside empty
    // targets.
    m_ctrlTable->setHidden(true);

    // The pending load holds the screen, so that it always runs and takes the overlay away, also when
    // the screen was left meanwhile.
    std::shared_ptr<platform::ViewController> keep = weak_from_this().lock();
    platform::performAfterDelay(this, loadDelay(),
                                [this, keep]() mutable { loadOnceIndexed(std::move(keep)); });
}

void StartPreviewViewController::loadOnceIndexed(std::shared_ptr<platform::ViewController> keep) {
    // Right after an upgrade each of the catalogue's look-ups reads every row until the launch has built
    // their index: the overlay stays and turns meanwhile, instead of a window frozen for seconds.
    auto* delegate = ExercisesAppDelegate::shared();
    // When the view is gone there is no waiting for the index: control goes on to getDataInfos,
    // which then only dismisses the overlay.
    if (isViewLoaded() && delegate && delegate->indexPending(AchievementIndexBuilder::Reads::Lookups)) {
        platform::performAfterDelay(this, kIndexPoll,
                                    [this, keep]() mutable { loadOnceIndexed(std::move(keep)); });
        return;
    }
    getDataInfos();
    // This may be the last reference to the screen. Dropping it here would destroy the object
    // while its own method is still running, so it is handed on instead.
    platform::releaseLater(std::move(keep));
}

// The order matters: arrangeSessions first scrolls the selected page to its place at the new
// width, and only then can the offset be read as a page. Read too early, page 2 at offset 800 of a
// strip 400 wide would count as page 1 once the strip is 800 wide.
void StartPreviewViewController::viewDidLayoutSubviews() {
    arrangeSessions();
    updateDataWhenScrollChanged();
}

bool StartPreviewViewController::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends the resize event after the widget has taken its new size, so width() and height()
    // are already the new ones here.
    if (watched == m_ctrlScrollView && event->type() == QEvent::Resize) {
        viewDidLayoutSubviews();
    }
    return ViewController::eventFilter(watched, event);
}

void StartPreviewViewController::getDataInfos() {
    if (!isViewLoaded()) {
        // The view went with its window; only the overlay is left to take away.
        platform::BusyOverlay::dismiss();
        return;
    }
    addSessions();
    m_DictTargetInfos = SessionSelectorUtility::getTargetInfos(m_DictExerciseInfos);
    arrangeSessions();
    updateDataWhenScrollChanged();
    m_ctrlTable->setHidden(false);
    // Make_Ready enables Start in any case, so the line that may disable it again has to come
    // afterwards.
    Make_Ready();
    // Nothing to start without a session.
    m_ctrlBtnStart->setEnabled(!m_arrSessionViews.empty());
    // updateDataWhenScrollChanged returns before its own reload when there are no tiles or the
    // strip has no width yet, so the table is reloaded here as well.
    m_ctrlTable->reloadData();
}

// A QPointer turns null by itself when its tile has been deleted along with the strip, and
// deleting null does nothing, so no tile is deleted twice.
void StartPreviewViewController::deleteSessionViews() {
    for (const QPointer<StartPreviewDayView>& tile : m_arrSessionViews) {
        delete tile.data();
    }
    m_arrSessionViews.clear();
}

void StartPreviewViewController::addSessions() {
    deleteSessionViews();
    // A batch still waiting from an earlier call would otherwise work on the new vector next to
    // the one scheduled below.
    platform::cancelPreviousPerformRequests(&m_arrSessionViews);
    const int count = static_cast<int>(m_DictSessionInfos.size());
    // The entries have to exist, still empty, before the first makeTile, which refuses an index
    // past the end and uses the size to tell which tile is the last.
    m_arrSessionViews.resize(static_cast<std::size_t>(count));
    // Only the tiles that can come into view at once are made before the first paint; making all of a
    // long plan's tiles took longer than a frame.
    for (int i = std::max(0, m_iSelectedIndex - 1); i <= std::min(count - 1, m_iSelectedIndex + 1); ++i) {
        // With index 5 selected out of 12, i runs over 4, 5 and 6; with 0 selected, over 0 and 1.
        // A failed makeTile has already emptied the vector, so there is nothing to go on with.
        if (!makeTile(i)) {
            return;
        }
    }
    scheduleRemainingTiles();
}

StartPreviewDayView* StartPreviewViewController::makeTile(int index) {
    if (index < 0 || index >= static_cast<int>(m_arrSessionViews.size())) {
        return nullptr;
    }
    QPointer<StartPreviewDayView>& slot = m_arrSessionViews[static_cast<std::size_t>(index)];
    // Callers may ask for a tile that is already there; they get it back unchanged.
    if (slot) {
        return slot;
    }
    QWidget* view = Utility::getViewFromXib(QStringLiteral("StartPreviewDayView"));
    auto* tile = qobject_cast<StartPreviewDayView*>(view);
    if (!tile) {
        delete view;
        platform::log(QStringLiteral("StartPreviewDayView cannot be made"));
        // An empty strip rather than one with gaps.
        platform::cancelPreviousPerformRequests(&m_arrSessionViews);
        // This empties the vector that slot refers into, so slot must not be touched from here on.
        // Callers have to check for nullptr and treat every entry as gone.
        deleteSessionViews();
        return nullptr;
    }
    tile->m_iIndex = index;
    // Sessions are numbered from 1 for this question: tile 0 asks about session 1.
    tile->m_bCompleted = SessionSelectorUtility::isSessionCompleted(index + 1);
    tile->m_bLastItem = index == static_cast<int>(m_arrSessionViews.size()) - 1;
    tile->setValues();
    connect(tile, &StartPreviewDayView::chosen, this, [this](int chosen) { showSession(chosen); });
    slot = tile;
    m_ctrlScrollView->addSubview(tile);
    // Tab reaches the strip where it shows: after Back, before the exercises and Start.
    QWidget::setTabOrder(m_ctrlBtnBack, tile);
    // Kept in session order among the strip's views, as if made in order.
    for (std::size_t later = static_cast<std::size_t>(index) + 1; later < m_arrSessionViews.size(); ++later) {
        // Tile 3, made when 2 and 6 exist, goes directly under 6, the nearest later tile. Without
        // a later tile it stays where addSubview put it.
        if (m_arrSessionViews[later]) {
            tile->stackUnder(m_arrSessionViews[later]);
            break;
        }
    }
    // Tiles are also made between layout passes, so each is placed here just as arrangeSessions
    // would do it: in a strip 400 wide, tile 3 starts at x = 1200.
    const int w = m_ctrlScrollView->width();
    tile->setGeometry(w * index, 0, w, m_ctrlScrollView->height());
    tile->arrangeItems();
    return tile;
}

void StartPreviewViewController::scheduleRemainingTiles() {
    // A few per frame, each batch after the frame before has been drawn, so that paging stays smooth.
    constexpr int kTilesPerTurn = 4;
    platform::performAfterDelay(&m_arrSessionViews, platform::Seconds(1.0 / 60.0), [this] {
        if (!isViewLoaded()) {
            return;
        }
        const int count = static_cast<int>(m_arrSessionViews.size());
        int made = 0;
        // With index 2 of 10 selected and tiles 1 to 3 there, a turn makes 0 and 4, then 5, then
        // 6. The limit is checked once per distance and not per tile, so a turn that stands at 3
        // can still end with 5.
        for (int distance = 1; distance < count && made < kTilesPerTurn; ++distance) {
            // The selected index is read afresh in each turn, so after paging the next batch grows
            // around the new page.
            for (int index : {m_iSelectedIndex - distance, m_iSelectedIndex + distance}) {
                if (index < 0 || index >= count || m_arrSessionViews[static_cast<std::size_t>(index)]) {
                    continue;
                }
                // A failure empties the vector, after which count no longer matches it; the turn
                // has to end before the next subscript.
                if (!makeTile(index)) {
                    return;
                }
                ++made;
            }
        }
        // A turn that found nothing left to make schedules no other, which ends the chain.
        if (made > 0) {
            scheduleRemainingTiles();
        }
    });
}

void StartPreviewViewController::arrangeSessions() {
    // The strip pointer is null until loadView has taken it from the form.
    if (!m_ctrlScrollView) {
        return;
    }
    const int w = m_ctrlScrollView->width();
    const int h = m_ctrlScrollView->height();
    const int count = static_cast<int>(m_arrSessionViews.size());
    for (int i = 0; i < count; ++i) {
        if (StartPreviewDayView* tile = m_arrSessionViews[static_cast<std::size_t>(i)]) {
            tile->setGeometry(w * i, 0, w, h);
            tile->arrangeItems();
        }
    }
    // Pages without a tile yet still take up their width: 12 sessions in a strip 400 wide give
    // 4800, even with three tiles made. The size is set before the scroll, so that the selected
    // page lies within the content.
    m_ctrlScrollView->setContentSize(QSize(w * count, h));
    if (count > 0) {
        m_ctrlScrollView->scrollRectToVisible(QRect(w * m_iSelectedIndex, 0, w, h), false);
    }
}

void StartPreviewViewController::updateDataWhenScrollChanged() {
    const int count = static_cast<int>(m_arrSessionViews.size());
    // Before the strip has a width no page is in view.
    if (count == 0 || m_ctrlScrollView->width() <= 0) {
        return;
    }
    const int page = pageForOffset(m_ctrlScrollView->contentOffset().x(), m_ctrlScrollView->width(), count);
    bool focusLeaves = false;
    // When the page has not changed, the same tile is cleared here and marked again below, so both
    // cases share one path.
    if (m_iSelectedIndex >= 0 && m_iSelectedIndex < count) {
        if (StartPreviewDayView* previous = m_arrSessionViews[static_cast<std::size_t>(m_iSelectedIndex)]) {
            // Asked while m_iSelectedIndex still names the page being left; it is overwritten
            // further down.
            focusLeaves = page != m_iSelectedIndex && previous->hasFocus();
            previous->m_bSelected = false;
            previous->arrangeItems();
            previous->setValues();
        }
    }
    // Paged faster than the tiles were made: this one now.
    StartPreviewDayView* current = makeTile(page);
    // The strip could not make the tile and is empty now; the selected index and the table stay as
    // they were.
    if (!current) {
        return;
    }
    current->m_bSelected = true;
    current->arrangeItems();
    current->setValues();
    // Set before the reload, because selectedSessionIds reads it to count and fill the rows.
    m_iSelectedIndex = page;
    // Paged away by the wheel or a drag, the focus goes along rather than staying on a page out of view.
    if (focusLeaves) {
        current->setFocus(Qt::OtherFocusReason);
    }
    m_ctrlTable->reloadData();
}

void StartPreviewViewController::showSession(int index) {
    const int w = m_ctrlScrollView->width();
    if (w <= 0 || index < 0 || index >= static_cast<int>(m_arrSessionViews.size())) {
        return;
    }
    // Asked before the strip moves, as the update below may shift the focus itself. Any session
    // tile counts, not only the one being left.
    const bool tileFocused = qobject_cast<StartPreviewDayView*>(QApplication::focusWidget()) != nullptr;
    StartPreviewDayView* tile = makeTile(index);
    // Not animated, so that the offset is already the final one when the next line turns it into a
    // page.
    m_ctrlScrollView->setContentOffset(QPoint(w * index, 0), false);
    updateDataWhenScrollChanged();
    // Moving by arrow key takes the focus along.
    if (tile && tileFocused && !tile->hasFocus()) {
        // Reached only if the update has not moved the focus already, as it does when the tile
        // being left had it.
        tile->setFocus(Qt::OtherFocusReason);
    }
}

void StartPreviewViewController::Make_Busy() {
    platform::BusyOverlay::showWithStatus(QString());
    m_ctrlBtnStart->setEnabled(false);
}

void StartPreviewViewController::Make_Ready() {
    platform::BusyOverlay::dismiss();
    m_ctrlBtnStart->setEnabled(true);
}

void StartPreviewViewController::removeAllViews() {
    // A waiting batch would otherwise put new tiles into the strip after it has been cleared.
    platform::cancelPreviousPerformRequests(&m_arrSessionViews);
    for (QWidget* view : m_ctrlScrollView->subviews()) {
        if (qobject_cast<StartPreviewDayView*>(view)) {
            // Still owned by m_arrSessionViews.
            view->hide();
            // Without a parent the tile is no longer deleted with the strip, so deleteSessionViews
            // has to do it when the screen goes.
            view->setParent(nullptr);
        }
    }
}

QStringList StartPreviewViewController::selectedSessionIds() const {
    // The plan's keys are numbers written as text, starting at 1: index 0 reads the entry "1".
    const auto it = m_DictSessionInfos.constFind(QString::number(m_iSelectedIndex + 1));
    if (it == m_DictSessionInfos.constEnd()) {
        return {};
    }
    // An entry of "3,7,12" gives three ids and so four table rows, the title included.
    return it.value().split(QLatin1Char(','));
}

QString StartPreviewViewController::getExerciseName(const QStringList& ids, int position) const {
    if (position < 0 || position >= ids.size()) {
        return {};
    }
    // An id that the catalogue lacks gives an empty name, and the row is still shown.
    return m_DictExerciseInfos.value(ids.at(position));
}

QString StartPreviewViewController::getExerciseReps(const QStringList& ids, int position) const {
    // The targets are unset from viewDidLoad until getDataInfos has read them; a row asked for in
    // between gets an empty target.
    if (position < 0 || position >= ids.size() || !m_DictTargetInfos) {
        return {};
    }
    return m_DictTargetInfos->value(ids.at(position));
}

int StartPreviewViewController::numberOfSectionsInTableView(platform::TableView*) {
    return 1;
}

QString StartPreviewViewController::titleForHeaderInSection(platform::TableView*, int) {
    return QString();
}

int StartPreviewViewController::numberOfRowsInSection(platform::TableView*, int) {
    // The extra row is the title, which is there even when the plan lacks the session and no ids
    // are found.
    return static_cast<int>(selectedSessionIds().size()) + 1;
}

int StartPreviewViewController::heightForRowAtIndexPath(platform::TableView*,
                                                        const platform::IndexPath& indexPath) {
    return indexPath.row == 0 ? 50 : 44;
}

platform::TableViewCell*
StartPreviewViewController::cellForRowAtIndexPath(platform::TableView* table,
                                                  const platform::IndexPath& indexPath) {
    return createAndGetCell(indexPath.row, table);
}

platform::TableViewCell* StartPreviewViewController::createAndGetCell(int row, platform::TableView* table) {
    platform::TableViewCell* cell = nullptr;
    if (row == 0) {
        auto* title = qobject_cast<StartPreviewTitleCellView*>(
            Utility::getTableCellFromXib(table, QStringLiteral("StartPreviewTitleCellView")));
        if (title) {
            title->setValues();
        }
        cell = title;
    } else {
        auto* item = qobject_cast<StartPreviewItemCellView*>(
            Utility::getTableCellFromXib(table, QStringLiteral("StartPreviewItemCellView")));
        if (item) {
            const QStringList ids = selectedSessionIds();
            // Row 0 is the title, so row 1 shows the id at position 0.
            item->setValues(getExerciseName(ids, row - 1), getExerciseReps(ids, row - 1));
        }
        cell = item;
    }
    // The casts above give null when the form's view is of another class; that null is passed on
    // to the table.
    if (cell) {
        // The form's own colour is the content's; the cell takes it.
        cell->setBackgroundColor(cell->palette().color(QPalette::Window));
    }
    return cell;
}

void StartPreviewViewController::didSelectRowAtIndexPath(platform::TableView* table,
                                                         const platform::IndexPath& indexPath) {
    // A tap on a row leads nowhere, so its highlight is taken away again.
    table->deselectRowAtIndexPath(indexPath, true);
    platform::log(platform::format("didSelectRowAtIndexPath '%d'", {indexPath.row}));
}

void StartPreviewViewController::scrollViewDidEndDecelerating(platform::ScrollView*) {
    updateDataWhenScrollChanged();
}

void StartPreviewViewController::BtnClickedStart() {
    platform::log(platform::format("Session %d", {m_iSelectedIndex}));
    // Stored counting from 0, the same way viewDidLoad takes its selected index from
    // g_iStartSession.
    setStartSession(m_iSelectedIndex);
    auto* delegate = ExercisesAppDelegate::shared();
    if (!delegate) {
        return;
    }
    // Results of an earlier session must not be carried into the one that starts now.
    delegate->m_arrSessionResult.clear();
    delegate->loadData();
    // The delegate holds the exercise screen, and a new start replaces the one before. Without a
    // navigation controller it is made but not shown.
    delegate->ExerciseView = std::make_shared<ExerciseViewController>(
        platform::Device::interfaceName(QStringLiteral("ExerciseViewController")));
    if (auto* navigation = navigationController()) {
        navigation->pushViewController(delegate->ExerciseView, true);
    }
}

void StartPreviewViewController::BtnClickedBack() {
    removeAllViews();
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
