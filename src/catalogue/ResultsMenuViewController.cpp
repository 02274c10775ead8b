/*
 * Runs the results menu, a table of two rows leading to the exercise list or the calories screen.
 * loadView builds the form and makes this object the table's data source and delegate; viewDidLoad
 * then sets the texts and loads the rows. A tap on a row or on its accessory ends in Row_Selected,
 * which pushes the next screen on the navigation controller.
 */
#include "catalogue/ResultsMenuViewController.h"

#include "ui_ResultsMenuViewController.h"

#include "catalogue/CaloriesResultViewController.h"
#include "catalogue/ExerciseListViewController.h"
#include "catalogue/ResultsMenuCellView.h"

#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPushButton>

using platform::localized;

ResultsMenuViewController::ResultsMenuViewController()
    : ViewController(QStringLiteral("ResultsMenuViewController")) {}

// Defined here, where the generated form class is complete; the header only declares it.
ResultsMenuViewController::~ResultsMenuViewController() = default;

void ResultsMenuViewController::takeOutlets(Ui::ResultsMenuViewController& form) {
    m_ctrlTable = form.m_ctrlTable;
    m_ctrlBackBtn = form.m_ctrlBackBtn;
    m_ctrlLblTitle = form.m_ctrlLblTitle;
}

QWidget* ResultsMenuViewController::loadView() {
    auto* view = new QWidget;
    // Fills the outlets, so it must come before the lines below that use them.
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(m_ctrlBackBtn);
    m_ctrlTable->setDataSource(this);
    m_ctrlTable->setDelegate(this);
    // With this object as the context, Qt drops the connection when the controller is destroyed.
    connect(m_ctrlBackBtn, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    return view;
}

void ResultsMenuViewController::viewDidLoad() {
    setFirstFocus(m_ctrlTable);
    platform::Accessibility::setHeading(m_ctrlLblTitle);
    m_ctrlLblTitle->setText(localized(QStringLiteral("Lang_Results")));
    // Read back from the title label, so the title has to be set first.
    m_ctrlTable->setAccessibleName(m_ctrlLblTitle->text());
    m_ctrlBackBtn->setText(localized(QStringLiteral("RETURN")));
    setBackButton(m_ctrlBackBtn);
    auto* footer = new QWidget;
    footer->resize(0, 0);
    m_ctrlTable->setTableFooterView(footer);
    m_ctrlTable->reloadData();
}

int ResultsMenuViewController::numberOfSectionsInTableView(platform::TableView*) {
    return 1;
}

QString ResultsMenuViewController::titleForHeaderInSection(platform::TableView*, int) {
    return {};
}

int ResultsMenuViewController::numberOfRowsInSection(platform::TableView*, int) {
    // Matches the two entries in ResultsMenuCellView and the two cases in Row_Selected; another
    // row needs all three changed.
    return 2;
}

platform::TableViewCell* ResultsMenuViewController::createAndGetCell(int row, platform::TableView* table) {
    // Null when no cell was made or it is of another class; both callers pass through here, and
    // the height falls back to the default then.
    auto* cell = qobject_cast<ResultsMenuCellView*>(
        Utility::getTableCellFromXib(table, QStringLiteral("ResultsMenuCellView")));
    if (cell) {
        // The index must be in place before setValues, which picks title and picture by it.
        cell->m_iIndex = row;
        cell->setValues();
    }
    return cell;
}

platform::TableViewCell*
ResultsMenuViewController::cellForRowAtIndexPath(platform::TableView* table,
                                                 const platform::IndexPath& indexPath) {
    return createAndGetCell(indexPath.row, table);
}

int ResultsMenuViewController::heightForRowAtIndexPath(platform::TableView*,
                                                       const platform::IndexPath& indexPath) {
    // As tall as the cell of the interface file; a fresh one, so the table's pool stays untouched.
    std::unique_ptr<platform::TableViewCell> cell(createAndGetCell(indexPath.row, nullptr));
    // The measured cell is used for nothing else and is freed on return.
    return cell ? cell->height() : platform::TableView::defaultRowHeight();
}

void ResultsMenuViewController::didSelectRowAtIndexPath(platform::TableView* table,
                                                        const platform::IndexPath& indexPath) {
    // Cleared before the next screen is pushed, so the row is not still selected on coming back.
    table->deselectRowAtIndexPath(indexPath, true);
    Row_Selected(indexPath);
}

void ResultsMenuViewController::accessoryButtonTappedForRowWithIndexPath(
    platform::TableView*, const platform::IndexPath& indexPath) {
    Row_Selected(indexPath);
}

void ResultsMenuViewController::Row_Selected(const platform::IndexPath& indexPath) {
    // A row other than 0 and 1 opens nothing.
    if (indexPath.row == 0) {
        openExerciseResult();
    } else if (indexPath.row == 1) {
        openCaloriesResult();
    }
}

void ResultsMenuViewController::openExerciseResult() {
    auto list = std::make_shared<ExerciseListViewController>();
    // Set before the push, so the list has its type before it comes on screen.
    list->m_iType = 2;
    // Without a navigation controller nothing is shown, and the list is released at the end of the
    // method.
    if (auto* navigation = navigationController()) {
        navigation->pushViewController(list, true);
    }
}

void ResultsMenuViewController::openCaloriesResult() {
    if (auto* navigation = navigationController()) {
        navigation->pushViewController(std::make_shared<CaloriesResultViewController>(), true);
    }
}

void ResultsMenuViewController::BtnClickedBack() {
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
