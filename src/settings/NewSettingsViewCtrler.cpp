/*
 * Runs the phone settings menu as data source and delegate of its own table. loadView loads the
 * form and wires it, viewDidLoad sets the texts, and viewWillAppear rebuilds the rows, their Tab
 * order and the first focus at each appearance. A tap on a row or on its accessory ends in
 * Row_Selected, which remembers the row and pushes the matching screen. Row numbers are the link
 * between that switch and the title table in NewSettingsCellView, so both must change together.
 */
#include "settings/NewSettingsViewCtrler.h"

#include "settings/BodyWeightViewController.h"
#include "settings/DifficultyViewController.h"
#include "settings/GenderSelectViewController.h"
#include "settings/MusicViewController.h"
#include "settings/NewSettingsCellView.h"
#include "settings/ReminderViewCtrler.h"
#include "ui_NewSettingsViewCtrler.h"

#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

using platform::localized;

NewSettingsViewCtrler::NewSettingsViewCtrler(QString nibName) : ViewController(std::move(nibName)) {}

NewSettingsViewCtrler::~NewSettingsViewCtrler() {
    platform::log(QStringLiteral("Settings dealloc"));
}

void NewSettingsViewCtrler::takeOutlets(Ui::NewSettingsViewCtrler& form) {
    m_ctrlActivity = form.m_ctrlActivity;
    m_ctrlTable = form.m_ctrlTable;
    m_ctrlBackBtn = form.m_ctrlBackBtn;
    m_ctrlLblTitle = form.m_ctrlLblTitle;
}

QWidget* NewSettingsViewCtrler::loadView() {
    auto* view = new QWidget;
    // The outlets are null until this load, and the rest of loadView as well as viewDidLoad use
    // them without a check.
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(m_ctrlBackBtn);

    m_ctrlTable->setDataSource(this);
    m_ctrlTable->setDelegate(this);
    // With this as the context object, Qt drops the connection when the controller is destroyed,
    // so the lambda cannot run on a dead one.
    connect(m_ctrlBackBtn, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    return view;
}

void NewSettingsViewCtrler::viewDidLoad() {
    ViewController::viewDidLoad();
    platform::Accessibility::setHeading(m_ctrlLblTitle);
    m_ctrlLblTitle->setText(localized("Lang_Settings_Title"));
    m_ctrlBackBtn->setText(localized("RETURN"));
    setBackButton(m_ctrlBackBtn);
    // An empty footer: no separator lines below the last row.
    m_ctrlTable->setTableFooterView(new QWidget);
    // Copies the title label's text, so it has to come after the label was given its localized
    // title.
    m_ctrlTable->setAccessibleName(m_ctrlLblTitle->text());
    m_ctrlTable->tableFooterView()->setFixedSize(0, 0);
    m_ctrlActivity->startAnimating();
    m_ctrlActivity->hide();
}

void NewSettingsViewCtrler::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The order of steps matters: the reload replaces the cells, and the Tab chain and the first
    // focus below must refer to the cells it leaves in place.
    m_ctrlTable->reloadData();
    // The table is as tall as its rows: settle the layout now, so the first frame shows all of them.
    if (QLayout* layout = view()->layout()) {
        layout->activate();
    }
    // Reused cells keep their old place in the Tab order; Tab goes down the rows.
    QWidget* previous = m_ctrlBackBtn;
    // Links the back button to the first cell, that cell to the second and so on, by carrying the
    // last linked widget along in previous.
    for (platform::TableViewCell* cell : m_ctrlTable->visibleCells()) {
        QWidget::setTabOrder(previous, cell);
        previous = cell;
    }
    // After the gender screen was opened from row 3, coming back puts the focus on row 3; before
    // any row was opened it is row 0.
    setFirstFocus(m_ctrlTable->cellForRowAtIndexPath({0, m_iFocusRow}));
}

int NewSettingsViewCtrler::numberOfRowsInSection(platform::TableView*, int) {
    return NewSettingsCellView::rowCount();
}

// Returns null when no cell of the expected type can be had. Both callers pass the result straight
// to static helpers of NewSettingsCellView that cope with null.
platform::TableViewCell* NewSettingsViewCtrler::createAndGetCell(int row, platform::TableView* table) {
    auto* cell = qobject_cast<NewSettingsCellView*>(
        Utility::getTableCellFromXib(table, QStringLiteral("NewSettingsCellView")));
    if (!cell) {
        return nullptr;
    }
    // setValues looks up title and icon by this index, so it is assigned first.
    cell->m_iIndex = row;
    cell->setValues();
    return cell;
}

int NewSettingsViewCtrler::heightForRowAtIndexPath(platform::TableView* table,
                                                   const platform::IndexPath& indexPath) {
    // The height is found by filling a whole cell and measuring it. The helper then gives the cell
    // back to the table, so measuring does not pile up cells.
    return NewSettingsCellView::heightOfFreshCell(createAndGetCell(indexPath.row, table), table);
}

platform::TableViewCell* NewSettingsViewCtrler::cellForRowAtIndexPath(platform::TableView* table,
                                                                      const platform::IndexPath& indexPath) {
    return NewSettingsCellView::coloured(createAndGetCell(indexPath.row, table));
}

void NewSettingsViewCtrler::didSelectRowAtIndexPath(platform::TableView* table,
                                                    const platform::IndexPath& indexPath) {
    // Clears the highlight before the new screen is pushed, so the row is not still marked when
    // the user returns.
    table->deselectRowAtIndexPath(indexPath, true);
    Row_Selected(indexPath);
}

void NewSettingsViewCtrler::accessoryButtonTappedForRowWithIndexPath(platform::TableView*,
                                                                     const platform::IndexPath& indexPath) {
    Row_Selected(indexPath);
}

// Shared by row taps and accessory taps. The row is stored before the screen opens, for
// viewWillAppear to use on return: a tap on row 4 stores 4 and opens the difficulty screen.
void NewSettingsViewCtrler::Row_Selected(const platform::IndexPath& indexPath) {
    m_iFocusRow = indexPath.row;
    switch (indexPath.row) {
    case 0:
        openBodyWeight();
        break;
    case 1:
        openSessionSelector();
        break;
    case 2:
        openReminder();
        break;
    case 3:
        openGenderSelect();
        break;
    case 4:
        openDifficulty();
        break;
    case 5:
        openMusic();
        break;
    default:
        break;
    }
}

// Does nothing without a navigation controller or with a null screen, so the open methods can pass
// on whatever they obtained without checking it.
void NewSettingsViewCtrler::push(std::shared_ptr<platform::ViewController> screen) {
    if (auto* navigation = navigationController(); navigation && screen) {
        navigation->pushViewController(std::move(screen), true);
    }
}

void NewSettingsViewCtrler::openBodyWeight() {
    push(std::make_shared<BodyWeightViewController>());
}

void NewSettingsViewCtrler::openSessionSelector() {
    // Made by its registered name, which spares this code the header of that screen; the name must
    // match the registered one exactly.
    push(platform::InterfaceRegistry::makeScreen(QStringLiteral("SessionSelectorViewController")));
}

void NewSettingsViewCtrler::openReminder() {
    push(std::make_shared<ReminderViewCtrler>());
}

void NewSettingsViewCtrler::openGenderSelect() {
    push(std::make_shared<GenderSelectViewController>());
}

void NewSettingsViewCtrler::openDifficulty() {
    push(std::make_shared<DifficultyViewController>());
}

void NewSettingsViewCtrler::openMusic() {
    push(std::make_shared<MusicViewController>());
}

void NewSettingsViewCtrler::BtnClickedBack() {
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
