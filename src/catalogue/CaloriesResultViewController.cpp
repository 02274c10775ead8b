#include "catalogue/CaloriesResultViewController.h"

#include "ui_CaloriesResultViewController.h"

#include "catalogue/CaloriesResultCellView.h"

#include "core/AchievementTotal.h"
#include "core/Database.h"
#include "core/IndexWait.h"
#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPushButton>

#include <array>
#include <optional>

using platform::localized;

namespace {
// The period argument of each row: today, 7 days, 30 days, all.
constexpr std::array<int, 4> kPeriods{1, 7, 30, 0};
} // namespace

CaloriesResultViewController::CaloriesResultViewController()
    : ViewController(QStringLiteral("CaloriesResultViewController")) {}

CaloriesResultViewController::~CaloriesResultViewController() = default;

void CaloriesResultViewController::takeOutlets(Ui::CaloriesResultViewController& form) {
    m_ctrlTable = form.m_ctrlTable;
    m_ctrlBackBtn = form.m_ctrlBackBtn;
    m_ctrlLblTitle = form.m_ctrlLblTitle;
    m_ctrlLblSubTitle = form.m_ctrlLblSubTitle;
    m_ctrlBtnReset = form.m_ctrlBtnReset;
}

QWidget* CaloriesResultViewController::loadView() {
    auto* view = new QWidget;
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(m_ctrlBackBtn);
    m_ctrlTable->setDataSource(this);
    m_ctrlTable->setDelegate(this);
    connect(m_ctrlBackBtn, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    connect(m_ctrlBtnReset, &QPushButton::clicked, this, [this] { BtnClickedReset(); });
    return view;
}

void CaloriesResultViewController::viewDidLoad() {
    setFirstFocus(m_ctrlTable);
    platform::Accessibility::setHeading(m_ctrlLblTitle);
    m_ctrlLblTitle->setText(localized(QStringLiteral("Lang_Calories")));
    m_ctrlLblSubTitle->setText(localized(QStringLiteral("Lang_Estimated_Calories_Burnt")));
    m_ctrlTable->setAccessibleName(m_ctrlLblSubTitle->text());
    m_ctrlBackBtn->setText(localized(QStringLiteral("RETURN")));
    setBackButton(m_ctrlBackBtn);
    m_ctrlBtnReset->setText(localized(QStringLiteral("RESET")));
    auto* footer = new QWidget;
    footer->resize(0, 0);
    m_ctrlTable->setTableFooterView(footer);
    m_arrResults.clear();
    // Right after an upgrade the sums wait for their index behind the busy overlay, the table hidden and
    // the reset off meanwhile rather than showing or deleting what was not read yet.
    const bool waits = loadWhenIndexed(*this, AchievementIndexBuilder::Reads::Calories, [this] {
        getResults();
        m_ctrlTable->reloadData();
        m_ctrlTable->setHidden(false);
        m_ctrlBtnReset->setEnabled(true);
    });
    m_ctrlTable->setHidden(waits);
    m_ctrlBtnReset->setEnabled(!waits);
    if (platform::Device::isPad()) {
        m_ctrlBackBtn->hide();
    }
}

void CaloriesResultViewController::getResults() {
    m_arrResults.clear();
    // The four reads on one connection: one open and one read of the schema instead of four.
    db::Connection connection(Utility::getUserDataPath(), db::Connection::Mode::ReadOnly);
    connection.addRunningSum();
    for (int period : kPeriods) {
        m_arrResults.push_back(getCalories(period, connection));
    }
}

double CaloriesResultViewController::getCalories(int n) {
    db::Connection connection(Utility::getUserDataPath(), db::Connection::Mode::ReadOnly);
    connection.addRunningSum();
    return getCalories(n, connection);
}

double CaloriesResultViewController::getCalories(int n, db::Connection& connection) {
    // The rows' values added up inside the database, in the order it visits them, as a loop over the rows
    // would add them: a third fewer instructions for the total of a long history.
    QString sql = QStringLiteral("SELECT running_sum(CalorieBurnt) from Achievement");
    QString cutOff;
    if (n < 1) {
        // All rows: the database keeps their sum as it saves them; a file that keeps none (yet) is walked
        // in the same order, its rows' own.
        if (const std::optional<double> kept = AchievementTotal::read(connection.handle())) {
            return *kept;
        }
        sql = AchievementTotal::scanStatement();
    } else {
        // Calendar days back from today's local date, so that a day of 23 or 25 hours moves nothing.
        cutOff = platform::Clock::now().date().addDays(-n).toString(QStringLiteral("yyyy-MM-dd"));
        sql += QStringLiteral(" where ExerciseDate > ?");
    }
    db::Statement statement = connection.prepare(sql);
    if (n >= 1 && !statement.bindText(1, cutOff)) {
        return 0.0;
    }
    return statement.step() ? statement.columnDouble(0) : 0.0;
}

int CaloriesResultViewController::numberOfSectionsInTableView(platform::TableView*) {
    return 1;
}

QString CaloriesResultViewController::titleForHeaderInSection(platform::TableView*, int) {
    return {};
}

int CaloriesResultViewController::numberOfRowsInSection(platform::TableView*, int) {
    return static_cast<int>(kPeriods.size());
}

platform::TableViewCell* CaloriesResultViewController::createAndGetCell(int row, platform::TableView* table) {
    auto* cell = qobject_cast<CaloriesResultCellView*>(
        Utility::getTableCellFromXib(table, QStringLiteral("CaloriesResultCellView")));
    if (!cell) {
        return nullptr;
    }
    cell->m_iIndex = row;
    cell->m_dbCalorie = row >= 0 && row < static_cast<int>(m_arrResults.size())
                            ? m_arrResults[static_cast<std::size_t>(row)]
                            : 0.0;
    cell->setValues();
    return cell;
}

platform::TableViewCell*
CaloriesResultViewController::cellForRowAtIndexPath(platform::TableView* table,
                                                    const platform::IndexPath& indexPath) {
    return createAndGetCell(indexPath.row, table);
}

int CaloriesResultViewController::heightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&) {
    // The height every cell is built with, known without building one.
    return CaloriesResultCellView::formHeight();
}

void CaloriesResultViewController::didSelectRowAtIndexPath(platform::TableView* table,
                                                           const platform::IndexPath& indexPath) {
    table->deselectRowAtIndexPath(indexPath, true);
}

void CaloriesResultViewController::BtnClickedBack() {
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void CaloriesResultViewController::BtnClickedReset() {
    platform::log(QStringLiteral("BtnClickedReset"));
    alertshow();
}

void CaloriesResultViewController::alertshow() {
    auto alert =
        platform::AlertController::create(QString(), localized(QStringLiteral("Lang_DeleteConfirm")));
    // The answer comes after the alert has faded out; by then the screen may be gone.
    std::weak_ptr<CaloriesResultViewController> screen =
        std::static_pointer_cast<CaloriesResultViewController>(shared_from_this());
    alert->addAction(localized(QStringLiteral("Lang_Yes")), platform::AlertController::ActionStyle::Default,
                     [screen] {
                         if (auto alive = screen.lock()) {
                             alive->reset_all_tdata();
                         }
                     });
    alert->addAction(localized(QStringLiteral("Lang_No")), platform::AlertController::ActionStyle::Default);
    // It deletes every result: the keyboard starts on No, and Escape answers No.
    alert->setCancelAction(1);
    alert->setFirstFocusAction(1);
    presentViewController(alert, true);
}

void CaloriesResultViewController::reset_all_tdata() {
    const bool deleted = deleteAllResults();
    getResults();
    m_ctrlTable->reloadData();
    if (!deleted) {
        // The sums on screen are what is still stored; say that nothing was deleted.
        Utility::displayAlertView(localized(QStringLiteral("Lang_ResetFailed_Title")),
                                  localized(QStringLiteral("Lang_ResetFailed_Message")),
                                  localized(QStringLiteral("Lang_OK")), this);
    }
}

bool CaloriesResultViewController::deleteAllResults() {
    const QString path = Utility::getUserDataPath();
    db::Connection connection(path);
    QString failure;
    if (AchievementTotal::deleteAllResults(connection, failure)) {
        return true;
    }
    platform::log(
        QStringLiteral("Calories: the results could not be deleted from %1: %2").arg(path, failure));
    return false;
}
