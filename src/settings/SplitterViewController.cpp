/*
 * Runs the tablet menu: a table on one side and, in m_ctrlRightView, the screen of the row last
 * opened. m_iType chooses the menu, and both the rows and the methods they open depend on it, so
 * it must be set before the view loads. A tap goes through Row_Selected to an open method, which
 * builds a screen and passes it to addRightViewCtrler. That method swaps the pane's child and
 * updates the selection marks, which are derived from m_iFocusRow together with
 * hostedViewController.
 */
#include "settings/SplitterViewController.h"

#include "settings/BodyWeightViewController.h"
#include "settings/DifficultyViewController.h"
#include "settings/GenderSelectViewController.h"
#include "settings/MusicViewController.h"
#include "settings/ReminderViewCtrler.h"
#include "settings/SplitterCellView.h"
#include "ui_SplitterViewController.h"

#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/NavigationController.h"

#include <QLayout>
#include <QPushButton>

#include <span>

using platform::localized;

SplitterViewController::SplitterViewController() : ViewController(QStringLiteral("SplitterViewController")) {}

SplitterViewController::~SplitterViewController() = default;

void SplitterViewController::takeOutlets(Ui::SplitterViewController& form) {
    m_ctrlActivity = form.m_ctrlActivity;
    m_ctrlTable = form.m_ctrlTable;
    m_ctrlBackBtn = form.m_ctrlBackBtn;
    m_ctrlRightView = form.m_ctrlRightView;
}

QWidget* SplitterViewController::loadView() {
    auto* view = new QWidget;
    // Fills the outlets, which the lines below and viewDidLoad use without a check.
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    m_ctrlTable->setDataSource(this);
    m_ctrlTable->setDelegate(this);
    connect(m_ctrlBackBtn, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    return view;
}

void SplitterViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    m_ctrlBackBtn->setText(localized(QStringLiteral("RETURN")));
    setBackButton(m_ctrlBackBtn);
    // An empty footer: no separator lines below the last row.
    auto* footer = new QWidget;
    footer->setFixedSize(0, 0);
    m_ctrlTable->setTableFooterView(footer);
    // Indexed by the menu type itself, so type 2 takes RESULTS. The first entry merely holds the
    // place of type 0, which the range check below leaves out.
    static const char* const kMenuNames[] = {"", "Lang_Settings_Title", "RESULTS", "Lang_Information"};
    if (m_iType >= 1 && m_iType <= 3) {
        m_ctrlTable->setAccessibleName(localized(QString::fromLatin1(kMenuNames[m_iType])));
    }
    // Loads the rows here rather than at each appearance as the phone menu does; their number
    // follows from m_iType.
    m_ctrlTable->reloadData();
}

void SplitterViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The menu is as tall as its rows: settle the layout now, so the first frame shows all of them.
    if (QLayout* layout = view()->layout()) {
        layout->activate();
    }
    // Reused cells keep their old place in the Tab order; Tab goes down the rows, then into the pane.
    QWidget* previous = m_ctrlBackBtn;
    for (platform::TableViewCell* cell : m_ctrlTable->visibleCells()) {
        QWidget::setTabOrder(previous, cell);
        previous = cell;
    }
    // With a screen in the pane, the focus is not pulled back to the menu.
    if (!hostedViewController()) {
        setFirstFocus(m_ctrlTable->cellForRowAtIndexPath({0, m_iFocusRow}));
    }
}

int SplitterViewController::numberOfSectionsInTableView(platform::TableView*) {
    return 1;
}

QString SplitterViewController::titleForHeaderInSection(platform::TableView*, int) {
    return QString();
}

int SplitterViewController::numberOfRowsInSection(platform::TableView*, int) {
    // An unknown type gives 0 rows, hence an empty menu.
    return SplitterCellView::rowCount(m_iType);
}

platform::TableViewCell* SplitterViewController::createAndGetCell(int row, platform::TableView* table) {
    auto* cell = qobject_cast<SplitterCellView*>(
        Utility::getTableCellFromXib(table, QStringLiteral("SplitterCellView")));
    // Null is passed on; the height helper then answers with the default row height, and the
    // colour helper returns null.
    if (!cell) {
        return nullptr;
    }
    // Index and type both go in before setValues, which uses the pair to find the title and icon.
    cell->m_iIndex = row;
    cell->m_iType = m_iType;
    cell->setValues();
    // Set to true or false each time, because a reused cell may carry the mark of another row.
    // m_iFocusRow alone does not mean that a screen is open, so the pane is checked as well.
    platform::Accessibility::setSelected(cell, hostedViewController() && row == m_iFocusRow);
    return cell;
}

int SplitterViewController::heightForRowAtIndexPath(platform::TableView* table,
                                                    const platform::IndexPath& indexPath) {
    // Fills a cell just to measure it, since a long title may wrap to a second line; the cell then
    // goes back to the table.
    return NewSettingsCellView::heightOfFreshCell(createAndGetCell(indexPath.row, table), table);
}

platform::TableViewCell* SplitterViewController::cellForRowAtIndexPath(platform::TableView* table,
                                                                       const platform::IndexPath& indexPath) {
    return NewSettingsCellView::coloured(createAndGetCell(indexPath.row, table));
}

void SplitterViewController::didSelectRowAtIndexPath(platform::TableView* table,
                                                     const platform::IndexPath& indexPath) {
    table->deselectRowAtIndexPath(indexPath, true);
    Row_Selected(indexPath);
}

void SplitterViewController::accessoryButtonTappedForRowWithIndexPath(platform::TableView*,
                                                                      const platform::IndexPath& indexPath) {
    Row_Selected(indexPath);
}

// Looks up the method for a row in the list of the current menu type and calls it through a member
// pointer. An unknown type or row returns early and leaves m_iFocusRow as it was.
void SplitterViewController::Row_Selected(const platform::IndexPath& indexPath) {
    using Open = void (SplitterViewController::*)();
    // Must keep the order of the settings table in SplitterCellView.cpp, which differs from the
    // phone menu: row 3 is music here and gender there.
    static constexpr Open kSettings[] = {
        &SplitterViewController::openBodyWeight, &SplitterViewController::openSessionSelector,
        &SplitterViewController::openReminder,   &SplitterViewController::openMusic,
        &SplitterViewController::openDifficulty, &SplitterViewController::openGenderSelect};
    static constexpr Open kResults[] = {&SplitterViewController::openExerciseResult,
                                        &SplitterViewController::openCaloriesResult};
    static constexpr Open kInformation[] = {
        &SplitterViewController::openInfo, &SplitterViewController::openExerciseList,
        &SplitterViewController::openFeedback, &SplitterViewController::openMisc};
    std::span<const Open> operations;
    switch (m_iType) {
    case 1:
        operations = kSettings;
        break;
    case 2:
        operations = kResults;
        break;
    case 3:
        operations = kInformation;
        break;
    default:
        return;
    }
    const int row = indexPath.row;
    // For the results menu, with two methods, row 1 passes and row 2 stops here. The sign is
    // tested before the cast to an unsigned type.
    if (row < 0 || static_cast<std::size_t>(row) >= operations.size()) {
        return;
    }
    // Stored before the call, because addRightViewCtrler marks the selected row by this value.
    m_iFocusRow = row;
    (this->*operations[static_cast<std::size_t>(row)])();
}

void SplitterViewController::openBodyWeight() {
    addRightViewCtrler(std::make_shared<BodyWeightViewController>());
}

void SplitterViewController::openSessionSelector() {
    // Screens whose headers are not included here are created by their registered name.
    addRightViewCtrler(
        platform::InterfaceRegistry::makeScreen(QStringLiteral("SessionSelectorViewController")));
}

void SplitterViewController::openReminder() {
    addRightViewCtrler(std::make_shared<ReminderViewCtrler>());
}

void SplitterViewController::openMusic() {
    addRightViewCtrler(std::make_shared<MusicViewController>());
}

void SplitterViewController::openDifficulty() {
    addRightViewCtrler(std::make_shared<DifficultyViewController>());
}

void SplitterViewController::openGenderSelect() {
    addRightViewCtrler(std::make_shared<GenderSelectViewController>());
}

void SplitterViewController::openExerciseResult() {
    // This name and the one in openExerciseList differ only after the slash, so the whole string
    // has to match a registered name.
    addRightViewCtrler(
        platform::InterfaceRegistry::makeScreen(QStringLiteral("ExerciseListViewController/results")));
}

void SplitterViewController::openCaloriesResult() {
    addRightViewCtrler(
        platform::InterfaceRegistry::makeScreen(QStringLiteral("CaloriesResultViewController")));
}

void SplitterViewController::openInfo() {
    // The information page: the tips page is opened only by the home screen.
    addRightViewCtrler(platform::InterfaceRegistry::makeScreen(QStringLiteral("InfoViewController")));
}

void SplitterViewController::openExerciseList() {
    addRightViewCtrler(
        platform::InterfaceRegistry::makeScreen(QStringLiteral("ExerciseListViewController/exercises")));
}

void SplitterViewController::openFeedback() {
    addRightViewCtrler(platform::InterfaceRegistry::makeScreen(QStringLiteral("FeedbackViewController")));
}

void SplitterViewController::openMisc() {
    addRightViewCtrler(
        platform::InterfaceRegistry::makeScreen(QStringLiteral("MiscellaneousViewController")));
}

// Takes shared ownership of the new screen and shows it in the pane. The old one is removed first,
// so the pane holds at most one; a null controller leaves it empty, with no row marked as
// selected.
void SplitterViewController::addRightViewCtrler(std::shared_ptr<platform::ViewController> controller) {
    removeAddedViewCtrler();
    if (controller) {
        addChildView(std::move(controller), m_ctrlRightView);
    }
    // Screen readers hear which row's screen the pane shows.
    for (platform::TableViewCell* cell : m_ctrlTable->visibleCells()) {
        const std::optional<platform::IndexPath> row = m_ctrlTable->indexPathForCell(cell);
        platform::Accessibility::setSelected(cell, hostedViewController() && row && row->row == m_iFocusRow);
    }
}

void SplitterViewController::removeAddedViewCtrler() {
    // Copied: taking a child out changes the list.
    const auto children = childViewControllers();
    // The copied list also keeps each child alive until the loop has ended.
    for (const auto& child : children) {
        removeChildView(child.get());
    }
}

// The first child is the pane's screen, as addRightViewCtrler removes the former one before adding
// another. Null means that the menu stands alone.
platform::ViewController* SplitterViewController::hostedViewController() const {
    return childViewControllers().empty() ? nullptr : childViewControllers().front().get();
}

void SplitterViewController::BtnClickedBack() {
    if (auto* navigation = navigationController()) {
        // Pops the whole menu together with its pane, not just the screen inside the pane.
        navigation->popViewController(true);
    }
}
