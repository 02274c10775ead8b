/*
 * Shows one exercise from two sources: name, text and pictures from the resource database,
 * statistics from the user database. viewDidLoad shows the exercise at once and leaves readResults
 * to loadWhenIndexed; the table then takes its texts from the m_str fields through getCellValue.
 * The rows are fixed: 0 is the date, 1 to 7 the statistics, 8 the way to the graph, and the cell,
 * height, value and tap methods all depend on that numbering. The pictures decode on their own and
 * start to animate once the last one has reported.
 */
#include "catalogue/ExerciseResultDetailViewController.h"

#include "ui_ExerciseResultDetailViewController.h"

#include "catalogue/ExerciseResultUtility.h"
#include "catalogue/PlotViewController.h"
#include "catalogue/ResultCommonCellView.h"
#include "catalogue/ResultOtherCellView.h"

#include "core/Database.h"
#include "core/IndexWait.h"
#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <vector>

using platform::localized;

namespace {
// The tablet's picture, above the description in its column.
constexpr int kPadPictureSide = 192;
} // namespace

ExerciseResultDetailViewController::ExerciseResultDetailViewController()
    : ViewController(QStringLiteral("ExerciseResultDetailViewController")) {}

ExerciseResultDetailViewController::~ExerciseResultDetailViewController() = default;

void ExerciseResultDetailViewController::takeOutlets(Ui::ExerciseResultDetailViewController& form) {
    m_ctrlLblName = form.m_ctrlLblName;
    m_ctrlLblDesc = form.m_ctrlLblDesc;
    m_ctrlImgExercise = form.m_ctrlImgExercise;
    m_ctrlTable = form.m_ctrlTable;
    m_ctrlBtnBack = form.m_ctrlBtnBack;
}

QWidget* ExerciseResultDetailViewController::loadView() {
    auto* view = new QWidget(viewContainer());
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    // A long description scrolls within its fixed height, under the thin indicator every text uses.
    m_ctrlLblDesc->useScrollIndicator();
    // The tablet arrangement changes the form's layouts and the outlets, so it can only run after
    // the form is loaded.
    if (platform::Device::isPad()) {
        layOutSideBySide();
    }
    Utility::styleBackButton(m_ctrlBtnBack);
    m_ctrlLblDesc->setTextColor(QColor(0x1f, 0x2a, 0x44));
    m_ctrlTable->setDataSource(this);
    m_ctrlTable->setDelegate(this);
    connect(m_ctrlBtnBack, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    return view;
}

void ExerciseResultDetailViewController::viewDidLoad() {
    setFirstFocus(m_ctrlTable);
    // This reads the resource database only, so it need not wait for the statistics index.
    showExercise();
    // Right after an upgrade the statistics wait for their index behind the busy overlay, the table
    // hidden meanwhile rather than showing values not read yet.
    const bool waits = loadWhenIndexed(*this, AchievementIndexBuilder::Reads::Statistics, [this] {
        // The fields have to be filled before the reload, because the cells take their text from
        // them; the table is revealed last.
        readResults();
        m_ctrlTable->reloadData();
        m_ctrlTable->setHidden(false);
    });
    // When waits is true, the table stays hidden until the callback above shows it.
    m_ctrlTable->setHidden(waits);
    m_ctrlBtnBack->setText(localized(QStringLiteral("RETURN")));
    setBackButton(m_ctrlBtnBack);
    m_ctrlTable->setAccessibleName(localized(QStringLiteral("Lang_Results")));
    // No empty rows below the nine.
    auto* footer = new QWidget;
    footer->resize(0, 0);
    m_ctrlTable->setTableFooterView(footer);
    m_ctrlTable->reloadData();
}

void ExerciseResultDetailViewController::layOutSideBySide() {
    // The tablet's width takes the exercise beside its table, so that the table has the height for all
    // nine rows, View Graph the last, in the usual window: the picture above the description.
    m_form->contentLayout->setDirection(QBoxLayout::LeftToRight);
    // The two stretch factors share the width 2 to 3 between the exercise and the table: of 1000
    // pixels about 400 and 600, as far as the widgets' own size limits allow.
    m_form->contentLayout->setStretch(0, 2);
    m_form->contentLayout->setStretch(1, 3);
    // Aligned to the top, the card keeps its own height instead of being stretched to fill the
    // row.
    m_form->contentLayout->setAlignment(m_form->tableCard, Qt::AlignTop);
    m_form->exerciseLayout->setDirection(QBoxLayout::TopToBottom);
    m_form->exerciseLayout->setAlignment(m_ctrlImgExercise, Qt::AlignHCenter);
    m_form->exerciseCard->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_ctrlImgExercise->setFixedSize(kPadPictureSide, kPadPictureSide);
    // QWIDGETSIZE_MAX is Qt's value for no limit, so the description may grow into the height the
    // column has left.
    m_ctrlLblDesc->setMaximumHeight(QWIDGETSIZE_MAX);
}

void ExerciseResultDetailViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Where the window is too short for every row, the user sees at once that more lies below.
    m_ctrlTable->flashScrollIndicators();
    // The graph is one tap away: it is readied meanwhile, after this screen's slide.
    PlotViewController::prepare(*this);
}

double ExerciseResultDetailViewController::improvement(int first, int latest) {
    // This prevents a division by zero and also covers an exercise without results, whose first
    // value reads as 0.
    if (first < 1) {
        return 0.0;
    }
    // The factor 100.0 makes the division a floating-point one. From 8 to 10 gives 2 * 100.0 / 8 =
    // 25.0; from 10 down to 7 gives -30.0, so a decline shows as a negative number.
    return (latest - first) * 100.0 / first;
}

void ExerciseResultDetailViewController::setValues() {
    showExercise();
    readResults();
}

void ExerciseResultDetailViewController::readResults() {
    // The eight reads on one connection: one open and one read of the schema instead of eight.
    db::Connection results(Utility::getUserDataPath(), db::Connection::Mode::ReadOnly);
    m_strDateLastComplete = ExerciseResultUtility::getLastCompletedDate(m_iExerciseId, results);
    m_strInitialReps = ExerciseResultUtility::getFirstCompletedReps(m_iExerciseId, results);
    m_strMinReps = ExerciseResultUtility::getMinimumReps(m_iExerciseId, results);
    m_strMaxReps = ExerciseResultUtility::getMaximumReps(m_iExerciseId, results);
    m_strAvgReps = ExerciseResultUtility::getAverageReps(m_iExerciseId, results);
    m_strTotalReps = ExerciseResultUtility::getTotalReps(m_iExerciseId, results);
    m_strCalorieBurnt = ExerciseResultUtility::getTotalCaloriesBurnt(m_iExerciseId, results);
    // The first value is taken back from the text stored above, so this must come after
    // m_strInitialReps is set. The latest value has no row of its own and only feeds the
    // percentage: "8" and "10" become "25.0".
    const int first = m_strInitialReps.toInt();
    const int latest = ExerciseResultUtility::getLastCompletedReps(m_iExerciseId, results).toInt();
    m_strPercentImprovement = platform::format(QStringLiteral("%0.1lf"), {improvement(first, latest)});
}

void ExerciseResultDetailViewController::showExercise() {
    db::Connection connection(Utility::getResourseDatabasePath(), db::Connection::Mode::ReadOnly);
    // SELECT * makes the column numbers below depend on the table's own column order: 1 is the
    // name, 2 the description and 3 to 6 the picture names.
    db::Statement statement =
        connection.prepare(QStringLiteral("SELECT * FROM exercise where exercise_id = ?"));
    // Without a matching exercise the labels and the picture stay as they were.
    if (!statement.bindInt(1, m_iExerciseId) || !statement.step()) {
        return;
    }
    const QString name = Utility::Get_SQL_StringField(statement, 1);
    platform::Accessibility::setHeading(m_ctrlLblName);
    m_ctrlLblName->setText(name);
    m_ctrlLblDesc->setText(Utility::Get_SQL_StringField(statement, 2));
    // The two picture columns, the unit and the extra picture column: whichever names a picture.
    QStringList names;
    for (int column = 3; column <= 6; ++column) {
        names.append(Utility::Get_SQL_StringField(statement, column).trimmed());
    }
    m_ctrlImgExercise->setAccessibleName(name);
    // The screen reader reads the description as the text under its exercise's name.
    m_ctrlLblDesc->setAccessibleName(name);
    // Decoded off the main thread, so the screen's first frame waits for none of them; the animation
    // starts once all are there, in their order.
    struct Frames {
        std::vector<QPixmap> pictures;
        int pending = 0;
    };
    // The callbacks can run after this function has returned, so each holds a share of the frames;
    // the last one to go frees them.
    auto frames = std::make_shared<Frames>();
    frames->pictures.resize(static_cast<std::size_t>(names.size()));
    // Empty names are kept in the list, so the count starts at 4 for the four columns and i
    // remains each picture's place in the order.
    frames->pending = static_cast<int>(names.size());
    // The user may leave before the decodes finish. QPointer turns null when the image view is
    // destroyed, and the callback captures this guard and the duration rather than the screen
    // itself.
    QPointer<platform::ImageView> view(m_ctrlImgExercise);
    const platform::Seconds duration = animationDuration();
    for (int i = 0; i < names.size(); ++i) {
        platform::Bundle::main().decodeImageNamed(names[i],
                                                  [frames, i, view, duration](const QPixmap& picture) {
                                                      frames->pictures[static_cast<std::size_t>(i)] = picture;
                                                      // The count drops for every picture, also a null
                                                      // one, or the animation would never start: 4 goes to
                                                      // 3, 2, 1, and only the call that reaches 0 goes on.
                                                      // It is a plain int and a widget is touched below,
                                                      // so the callbacks must arrive one after another on
                                                      // the main thread.
                                                      if (--frames->pending > 0 || !view) {
                                                          return;
                                                      }
                                                      std::vector<QPixmap> shown;
                                                      for (const QPixmap& p : frames->pictures) {
                                                          // Names that gave no picture are left out here,
                                                          // without disturbing the order: if only columns 3
                                                          // and 5 decode, those two alternate.
                                                          if (!p.isNull()) {
                                                              shown.push_back(p);
                                                          }
                                                      }
                                                      view->setAnimationImages(std::move(shown));
                                                      // The duration covers a whole cycle, so two pictures
                                                      // stay for one second each and four for half a
                                                      // second.
                                                      view->setAnimationDuration(duration);
                                                      view->setAnimationRepeatCount(0);
                                                      view->startAnimating();
                                                  });
    }
}

QString ExerciseResultDetailViewController::getCellValue(int row) const {
    switch (row) {
    case 1:
        return m_strInitialReps;
    case 2:
        return m_strMinReps;
    case 3:
        return m_strMaxReps;
    case 4:
        return m_strAvgReps;
    case 5:
        return m_strPercentImprovement;
    case 6:
        return m_strTotalReps;
    case 7:
        return m_strCalorieBurnt;
    // Rows 0 and 8 end here as well; createAndGetCell gives their cells the date instead.
    default:
        return {};
    }
}

platform::TableViewCell* ExerciseResultDetailViewController::createAndGetCell(int row,
                                                                              platform::TableView* table) {
    if (row == 0 || row == graphRow()) {
        auto* cell = qobject_cast<ResultOtherCellView*>(
            Utility::getTableCellFromXib(table, QStringLiteral("ResultOtherCellView")));
        if (cell) {
            Utility::makeCellSeparatorFullLine(cell);
            // Both special rows receive the date, so the index is what tells the cell whether it
            // is row 0 or the graph row. It is set before setValues for that reason.
            cell->m_iIndex = row;
            cell->setValues(m_strDateLastComplete);
        }
        return cell;
    }
    // The form's name depends on the device. heightForRowAtIndexPath asks for the same name, and
    // the two must stay in step or the row height would not fit the cell.
    auto* cell = qobject_cast<ResultCommonCellView*>(Utility::getTableCellFromXib(
        table, platform::Device::interfaceName(QStringLiteral("ResultCommonCellView"))));
    if (cell) {
        Utility::makeCellSeparatorFullLine(cell);
        cell->m_iIndex = row;
        cell->setValues(getCellValue(row));
    }
    return cell;
}

int ExerciseResultDetailViewController::numberOfSectionsInTableView(platform::TableView*) {
    return 1;
}

QString ExerciseResultDetailViewController::titleForHeaderInSection(platform::TableView*, int) {
    return {};
}

int ExerciseResultDetailViewController::numberOfRowsInSection(platform::TableView*, int) {
    // The graph row is the last, so rowCount() has to remain graphRow() + 1 when a statistic is
    // added; getCellValue then needs a new case too.
    return rowCount();
}

platform::TableViewCell*
ExerciseResultDetailViewController::cellForRowAtIndexPath(platform::TableView* table,
                                                          const platform::IndexPath& indexPath) {
    return createAndGetCell(indexPath.row, table);
}

int ExerciseResultDetailViewController::heightForRowAtIndexPath(platform::TableView*,
                                                                const platform::IndexPath& indexPath) {
    // The height a cell of the row's form is built with, known without building one.
    if (indexPath.row == 0 || indexPath.row == graphRow()) {
        // The condition mirrors the one in createAndGetCell, so that each row gets the height of
        // the cell class it is built with.
        return ResultOtherCellView::formHeight();
    }
    return ResultCommonCellView::formHeight(
        platform::Device::interfaceName(QStringLiteral("ResultCommonCellView")));
}

void ExerciseResultDetailViewController::didSelectRowAtIndexPath(platform::TableView* table,
                                                                 const platform::IndexPath& indexPath) {
    table->deselectRowAtIndexPath(indexPath, true);
    Row_Selected(indexPath);
}

void ExerciseResultDetailViewController::accessoryButtonTappedForRowWithIndexPath(
    platform::TableView*, const platform::IndexPath& indexPath) {
    Row_Selected(indexPath);
}

void ExerciseResultDetailViewController::Row_Selected(const platform::IndexPath& indexPath) {
    // The date and the statistics do not react to a tap; only the last row leads on.
    if (indexPath.row != graphRow()) {
        return;
    }
    auto graph =
        PlotViewController::initWithNibName(QStringLiteral("PlotViewController"), nullptr, m_iExerciseId);
    // The push needs both a navigation controller and a graph screen; if either is null the tap
    // has no effect.
    if (auto* navigation = navigationController(); navigation && graph) {
        navigation->pushViewController(graph, true);
    }
}

void ExerciseResultDetailViewController::BtnClickedBack() {
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
