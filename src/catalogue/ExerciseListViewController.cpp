/*
 * Fills a table with exercises and keeps their pictures decoded ahead of the scroll position.
 * viewDidLoad sets up the preloader before it calls getAllRecords, because that call already ends
 * in a preload. After that, layout, appearance and scrolling all lead to initiateImagePreload,
 * which tells the preloader where the visible rows begin. fileForLoadingAtIndex supplies the paths
 * and onImageLoadingComplete puts finished pictures into cells. Cells and the detail screen hold
 * plain pointers to the records in m_arrRecords, so that vector must not be rebuilt while they are
 * still in use.
 */
#include "catalogue/ExerciseListViewController.h"

#include "ui_ExerciseListViewController.h"

#include "catalogue/ExerciseDetailViewController.h"
#include "catalogue/ExerciseListCellView.h"
#include "catalogue/ExerciseListUtility.h"
#include "catalogue/ExerciseResultDetailViewController.h"
#include "catalogue/ImagePreloader.h"

#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

using platform::localized;

ExerciseListViewController::ExerciseListViewController()
    : ViewController(QStringLiteral("ExerciseListViewController")) {}

// The preloader reads this screen as gone once it is: decodes still under way report to nobody.
ExerciseListViewController::~ExerciseListViewController() {
    // The delayed pass captures this; left pending, it would run on a destroyed screen.
    platform::cancelPreviousPerformRequests(&m_layoutPass);
}

void ExerciseListViewController::takeOutlets(Ui::ExerciseListViewController& form) {
    m_ctrlLblTitle = form.m_ctrlLblTitle;
    m_ctrlTable = form.m_ctrlTable;
    backButton = form.backButton;
}

QWidget* ExerciseListViewController::loadView() {
    auto* view = new QWidget;
    // The outlets are used from the next line on, so the callback has to have run by the time load
    // returns.
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(backButton);
    m_ctrlTable->setDataSource(this);
    m_ctrlTable->setDelegate(this);
    m_ctrlTable->setAccessibleName(localized(QStringLiteral("Lang_InfoList_Exercise_List")));
    connect(backButton, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    return view;
}

void ExerciseListViewController::viewDidLoad() {
    platform::log(QStringLiteral("viewDidLoad"));
    setFirstFocus(m_ctrlTable);
    platform::Accessibility::setHeading(m_ctrlLblTitle);
    m_ctrlLblTitle->setText(localized(QStringLiteral("Lang_InfoList_Exercise_List")));
    // On a tablet the button is only hidden: it still gets its text and is still handed to
    // setBackButton.
    if (platform::Device::isPad()) {
        backButton->hide();
    }
    backButton->setText(localized(QStringLiteral("RETURN")));
    setBackButton(backButton);
    m_arrRecords.clear();
    m_ImagePreloader = std::make_shared<ImagePreloader>();
    m_ImagePreloader->initCtrl();
    m_ImagePreloader->setDelegate(this);
    m_ImagePreloader->m_iMaxLoadedImagesBefore = imagesBefore();
    m_ImagePreloader->m_iMaxLoadedImagesAfter = imagesAfter();
    getAllRecords();
}

void ExerciseListViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    initiateImagePreload();
}

void ExerciseListViewController::viewDidLayoutSubviews() {
    // A larger window reveals rows as a scroll does; the pass runs once the table has its new size.
    platform::cancelPreviousPerformRequests(&m_layoutPass);
    // Cancelling before each scheduling leaves one pass pending however many layouts arrive in a
    // row. The address of m_layoutPass is the key that ties the two calls together; its value is
    // not used.
    platform::performAfterDelay(&m_layoutPass, platform::Seconds(0), [this] { initiateImagePreload(); });
}

void ExerciseListViewController::getAllRecords() {
    // This frees the records that existing cells point to, which is why the table is reloaded once
    // the new ones are in place.
    m_arrRecords.clear();
    std::vector<ExerciseInfo> list = ExerciseListUtility::getExerciseList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto record = std::make_unique<ImageCellInfo>();
        // The index equals the table row, since rows are shown in list order.
        record->m_iIndex = static_cast<int>(i);
        record->m_ExerciseInfo = std::move(list[i]);
        // Each record has its own heap allocation, so its address stays the same while the vector
        // grows and cells can keep a pointer to it.
        m_arrRecords.push_back(std::move(record));
    }
    m_ctrlTable->reloadData();
    initiateImagePreload();
}

void ExerciseListViewController::initiateImagePreload() {
    // Layout, scrolling and appearance all call this, so it has to do nothing until both the
    // preloader and the view exist.
    if (!m_ImagePreloader || !isViewLoaded()) {
        return;
    }
    const std::vector<platform::IndexPath> visible = m_ctrlTable->indexPathsForVisibleRows();
    // With no visible rows, front() and back() below would be undefined.
    if (visible.empty()) {
        return;
    }
    // The window reaches at least the last visible row, however tall the window is.
    m_ImagePreloader->m_iMaxLoadedImagesAfter =
        std::max(imagesAfter(), visible.back().row - visible.front().row);
    // The upper limit is worked out anew on each call, so it shrinks again with the window. With
    // rows 20 to 34 visible the difference is 14, which replaces the usual 10; with rows 20 to 27
    // it is 7 and the 10 stands.
    m_ImagePreloader->preloadNeededImages(visible.front().row, static_cast<int>(m_arrRecords.size()));
}

int ExerciseListViewController::numberOfRowsInSection(platform::TableView*, int) {
    return static_cast<int>(m_arrRecords.size());
}

int ExerciseListViewController::heightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&) {
    return rowHeight();
}

platform::TableViewCell*
ExerciseListViewController::cellForRowAtIndexPath(platform::TableView* table,
                                                  const platform::IndexPath& indexPath) {
    return createAndGetCell(indexPath.row, table);
}

platform::TableViewCell* ExerciseListViewController::createAndGetCell(int row, platform::TableView* table) {
    auto* cell = qobject_cast<ExerciseListCellView*>(
        Utility::getTableCellFromXib(table, QStringLiteral("ExerciseListCellView")));
    // A row outside the records gets its cell back unfilled; a cell of another class ends up as
    // null.
    if (!cell || row < 0 || row >= static_cast<int>(m_arrRecords.size())) {
        return cell;
    }
    cell->setBackgroundColor(cell->contentView()->palette().color(QPalette::Window));
    Utility::makeCellSeparatorFullLine(cell);
    // A picture that is not decoded yet arrives later through onImageLoadingComplete, which sets
    // it on the same cell view.
    cell->m_ctrlImage->setImage(m_ImagePreloader ? m_ImagePreloader->getPreLoadedImage(row) : QPixmap());
    // The cell borrows the record, which m_arrRecords goes on owning. It is assigned before
    // setValues so that the cell is filled with this row's data.
    cell->m_ImageCellInfo = m_arrRecords[static_cast<std::size_t>(row)].get();
    cell->setValues();
    return cell;
}

void ExerciseListViewController::didSelectRowAtIndexPath(platform::TableView* table,
                                                         const platform::IndexPath& indexPath) {
    table->deselectRowAtIndexPath(indexPath, true);
    Row_Selected(indexPath);
}

void ExerciseListViewController::accessoryButtonTappedForRowWithIndexPath(
    platform::TableView*, const platform::IndexPath& indexPath) {
    Row_Selected(indexPath);
}

void ExerciseListViewController::scrollViewDidScroll(platform::TableView*) {
    initiateImagePreload();
}

void ExerciseListViewController::Row_Selected(const platform::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(m_arrRecords.size())) {
        return;
    }
    const ImageCellInfo& record = *m_arrRecords[static_cast<std::size_t>(indexPath.row)];
    // With any other mode, including the default 0, a tap on a row opens nothing.
    if (m_iType == 1) {
        auto detail = std::make_shared<ExerciseDetailViewController>();
        // The detail screen gets a pointer into m_arrRecords rather than a copy, so the records
        // have to outlast it.
        detail->m_ImageCellInfo = &record;
        if (auto* navigation = navigationController()) {
            navigation->pushViewController(detail, true);
        }
    } else if (m_iType == 2) {
        openExerciseResults(record);
    }
}

void ExerciseListViewController::openExerciseResults(const ImageCellInfo& record) {
    auto results = std::make_shared<ExerciseResultDetailViewController>();
    // Only the id is passed, so the results screen does not depend on the record. It is set before
    // the push because the screen reads it when its view loads.
    results->m_iExerciseId = record.m_ExerciseInfo.m_iId;
    if (auto* navigation = navigationController()) {
        navigation->pushViewController(results, true);
    }
}

void ExerciseListViewController::BtnClickedBack() {
    // Detaches the preloader and the table before the pop, while this screen is still whole.
    cleanUp();
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void ExerciseListViewController::cleanUp() {
    if (m_ImagePreloader) {
        m_ImagePreloader->setDelegate(nullptr);
    }
    // The data source goes before the reload, so the reload no longer asks this screen for rows.
    // The records themselves are kept.
    m_ctrlTable->setDataSource(nullptr);
    m_ctrlTable->reloadData();
}

std::optional<QString> ExerciseListViewController::fileForLoadingAtIndex(int row) {
    if (row < 0 || row >= static_cast<int>(m_arrRecords.size())) {
        return std::nullopt;
    }
    // Spaces around the stored name would make the lookup fail, so they are cut off first.
    const QString name = m_arrRecords[static_cast<std::size_t>(row)]->m_ExerciseInfo.m_strImage.trimmed();
    const platform::Bundle& bundle = platform::Bundle::main();
    QString path = bundle.pathForResource(name);
    // A picture missing from the bundle is replaced by the error picture; only when that is
    // missing too does the row have no file.
    if (path.isEmpty()) {
        path = bundle.pathForResource(QStringLiteral("ImageError.png"));
    }
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

void ExerciseListViewController::onImageLoadingComplete(LoadedImage& slot) {
    if (!isViewLoaded()) {
        return;
    }
    auto* cell =
        qobject_cast<ExerciseListCellView*>(m_ctrlTable->cellForRowAtIndexPath({0, slot.m_iParentIndex}));
    // A row that has no cell at the moment is skipped; createAndGetCell fetches its picture from
    // the preloader when the row is next shown.
    if (!cell) {
        return;
    }
    cell->m_ctrlImage->setImage(m_ImagePreloader->getPreLoadedImage(slot.m_iParentIndex));
    cell->setValues();
}
