/*
 * Lists four entries in a table and pushes the screen that belongs to the chosen one. loadView
 * makes this object the table's data source and delegate, so the table calls back here for counts,
 * heights, cells and taps. A row tap and an accessory tap meet in Row_Selected, which picks an
 * open method by row number; those methods create the screen and hand it to push. The row order
 * has to agree with the entry table in InfoListCellView.
 */
#include "information/InfoListViewController.h"

#include "ui_InfoListViewController.h"

#include "information/FeedbackViewController.h"
#include "information/InfoListCellView.h"
#include "information/InfoViewController.h"
#include "information/MiscellaneousViewController.h"

#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPushButton>

using platform::localized;

InfoListViewController::InfoListViewController() : ViewController(QStringLiteral("InfoListViewController")) {}

InfoListViewController::~InfoListViewController() = default;

void InfoListViewController::takeOutlets(Ui::InfoListViewController& form) {
    m_ctrlTable = form.m_ctrlTable;
    m_ctrlLblTitle = form.m_ctrlLblTitle;
    m_ctrlBackBtn = form.m_ctrlBackBtn;
}

QWidget* InfoListViewController::loadView() {
    auto* view = new QWidget;
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(m_ctrlBackBtn);
    // The table is given this object before viewDidLoad reloads it, so the reload finds its rows.
    m_ctrlTable->setDataSource(this);
    m_ctrlTable->setDelegate(this);
    connect(m_ctrlBackBtn, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    return view;
}

void InfoListViewController::viewDidLoad() {
    setFirstFocus(m_ctrlTable);
    platform::Accessibility::setHeading(m_ctrlLblTitle);
    m_ctrlLblTitle->setText(localized(QStringLiteral("Lang_Information")));
    m_ctrlTable->setAccessibleName(localized(QStringLiteral("Lang_Information")));
    m_ctrlBackBtn->setText(localized(QStringLiteral("RETURN")));
    setBackButton(m_ctrlBackBtn);
    auto* footer = new QWidget;
    // A footer of size 0 by 0 adds no height below the last row.
    footer->resize(0, 0);
    m_ctrlTable->setTableFooterView(footer);
    m_ctrlTable->reloadData();
}

int InfoListViewController::numberOfSectionsInTableView(platform::TableView*) {
    return 1;
}

QString InfoListViewController::titleForHeaderInSection(platform::TableView*, int) {
    return {};
}

int InfoListViewController::numberOfRowsInSection(platform::TableView*, int) {
    // Must match the entries of InfoListCellView and the cases of Row_Selected. A fifth row would
    // get number 5, show an empty title and open nothing.
    return 4;
}

// Serves display and measuring: cellForRowAtIndexPath passes the table, heightForRowAtIndexPath
// passes null to get a cell of its own.
platform::TableViewCell* InfoListViewController::createAndGetCell(int row, platform::TableView* table) {
    // The cast gives null when no cell came back or it is of another class; callers have to expect
    // that.
    auto* cell = qobject_cast<InfoListCellView*>(
        Utility::getTableCellFromXib(table, QStringLiteral("InfoListCellView")));
    if (cell) {
        // Rows count from 0 and entries from 1: row 2 becomes entry 3, the feedback entry. The
        // number must be set before setValues reads it.
        cell->m_iIndex = row + 1;
        cell->setValues();
    }
    return cell;
}

platform::TableViewCell* InfoListViewController::cellForRowAtIndexPath(platform::TableView* table,
                                                                       const platform::IndexPath& indexPath) {
    return createAndGetCell(indexPath.row, table);
}

int InfoListViewController::heightForRowAtIndexPath(platform::TableView*,
                                                    const platform::IndexPath& indexPath) {
    // As tall as the cell of the interface file; a fresh one, so the table's pool stays untouched.
    std::unique_ptr<platform::TableViewCell> cell(createAndGetCell(indexPath.row, nullptr));
    // The measuring cell is owned by the unique_ptr and deleted on return; without a cell the
    // table's default height is used.
    return cell ? cell->height() : platform::TableView::defaultRowHeight();
}

void InfoListViewController::didSelectRowAtIndexPath(platform::TableView* table,
                                                     const platform::IndexPath& indexPath) {
    // Deselected before the new screen is pushed, so the row is not left highlighted when the user
    // comes back.
    table->deselectRowAtIndexPath(indexPath, true);
    Row_Selected(indexPath);
}

// Opens the same screen as a tap on the row, but leaves the selection alone.
void InfoListViewController::accessoryButtonTappedForRowWithIndexPath(platform::TableView*,
                                                                      const platform::IndexPath& indexPath) {
    Row_Selected(indexPath);
}

void InfoListViewController::Row_Selected(const platform::IndexPath& indexPath) {
    // Positions follow kEntries in InfoListCellView; a row outside 0 to 3 is ignored.
    switch (indexPath.row) {
    case 0:
        openInfo();
        break;
    case 1:
        openExerciseList();
        break;
    case 2:
        openFeedback();
        break;
    case 3:
        openMisc();
        break;
    default:
        break;
    }
}

void InfoListViewController::push(std::shared_ptr<platform::ViewController> screen) {
    // A missing navigation controller or a null screen makes this do nothing, so the open methods
    // need no checks of their own.
    if (auto* navigation = navigationController(); navigation && screen) {
        navigation->pushViewController(std::move(screen), true);
    }
}

void InfoListViewController::openInfo() {
    push(std::make_shared<InfoViewController>());
}

void InfoListViewController::openExerciseList() {
    // Made by name through the registry, so this file needs no header of the exercise list; if the
    // name yields no screen, push ignores it.
    push(platform::InterfaceRegistry::makeScreen(QStringLiteral("ExerciseListViewController/exercises")));
}

void InfoListViewController::openFeedback() {
    push(std::make_shared<FeedbackViewController>());
}

void InfoListViewController::openMisc() {
    push(std::make_shared<MiscellaneousViewController>());
}

void InfoListViewController::BtnClickedBack() {
    // Does nothing when the menu is not inside a navigation controller.
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
