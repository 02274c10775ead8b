#include "SessionEndViewController.h"

#include "SessionEndCellView.h"
#include "ui_SessionEndViewController.h"
#include "ui_SessionEndViewController_iPad.h"

#include "ExercisesAppDelegate.h"
#include "SessionSelectorUtility.h"
#include "Utility.h"
#include "WorkoutState.h"

#include "Application.h"
#include "Bundle.h"
#include "Device.h"
#include "Format.h"
#include "InterfaceRegistry.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "Timer.h"

#include <QLabel>
#include <QPushButton>
#include <QUrl>

using platform::localized;

namespace {

const QString kCellName = QStringLiteral("SessionEndCellView");

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Compares texts as the platform's numeric search does: runs of digits by their value, everything
// else character by character; a text that is a prefix of the other is the smaller.
int compareNumerically(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && isAsciiDigit(a[i])) {
                ++i;
            }
            while (j < b.size() && isAsciiDigit(b[j])) {
                ++j;
            }
            QStringView x = QStringView(a).mid(startA, i - startA);
            QStringView y = QStringView(b).mid(startB, j - startB);
            while (x.size() > 1 && x.front() == QLatin1Char('0')) {
                x = x.mid(1);
            }
            while (y.size() > 1 && y.front() == QLatin1Char('0')) {
                y = y.mid(1);
            }
            if (x.size() != y.size()) {
                return x.size() < y.size() ? -1 : 1;
            }
            if (const int order = x.compare(y); order != 0) {
                return order < 0 ? -1 : 1;
            }
            continue;
        }
        if (a[i] != b[j]) {
            return a[i] < b[j] ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < a.size()) {
        return 1;
    }
    return j < b.size() ? -1 : 0;
}

const std::vector<ST_SessionResult>& runningResults() {
    static const std::vector<ST_SessionResult> none;
    auto* delegate = ExercisesAppDelegate::shared();
    return delegate ? delegate->m_arrSessionResult : none;
}

} // namespace

SessionEndViewController::SessionEndViewController(QString nibName) : ViewController(std::move(nibName)) {}

SessionEndViewController::~SessionEndViewController() {
    platform::cancelPreviousPerformRequests(this);
    // The view may have gone with the window already, and the table with it.
    if (isViewLoaded() && m_ctrlTable) {
        m_ctrlTable->setDataSource(nullptr);
        m_ctrlTable->setDelegate(nullptr);
    }
}

template <typename Form> void SessionEndViewController::takeOutlets(Form& form) {
    m_ctrlLblTitle = form.m_ctrlLblTitle;
    m_ctrlLblSubTitle = form.m_ctrlLblSubTitle;
    m_ctrlBtnContinue = form.m_ctrlBtnContinue;
    m_ctrlBtnSupport = form.m_ctrlBtnSupport;
    m_ctrlBtnMore = form.m_ctrlBtnMore;
    m_ctrlTable = form.m_ctrlTable;
}

QWidget* SessionEndViewController::loadView() {
    auto* view = new QWidget;
    if (nibName().endsWith(QStringLiteral("_iPad"))) {
        uiPad = std::make_unique<Ui::SessionEndViewController_iPad>();
        uiPad->setupUi(view);
        takeOutlets(*uiPad);
    } else {
        ui = std::make_unique<Ui::SessionEndViewController>();
        ui->setupUi(view);
        takeOutlets(*ui);
    }
    // Continue shows a moment after the rest; its place stays reserved so nothing jumps.
    QSizePolicy policy = m_ctrlBtnContinue->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_ctrlBtnContinue->setSizePolicy(policy);

    // The list ends with its last result, without empty rows below.
    m_ctrlTable->setTableFooterView(new QWidget);
    m_ctrlTable->setDataSource(this);
    m_ctrlTable->setDelegate(this);
    connect(m_ctrlBtnContinue, &QPushButton::clicked, this, [this] { BtnClick_Continue(); });
    connect(m_ctrlBtnMore, &QPushButton::clicked, this, [this] { BtnClick_More(); });
    connect(m_ctrlBtnSupport, &QPushButton::clicked, this, [this] { BtnClick_Support(); });
    return view;
}

void SessionEndViewController::viewDidLoad() {
    doEnjoyPromptStep(g_iStartSession);

    if (auto* delegate = ExercisesAppDelegate::shared()) {
        SessionSelectorUtility::markSessionCompleted(delegate->m_iSessionIdForCompletedMarking,
                                                     delegate->m_arrSessionResult);
    }

    m_ctrlLblTitle->setText(localized(QStringLiteral("Lang_Session_Finished")));
    m_ctrlLblSubTitle->setText(localized(QStringLiteral("Lang_Completed_Exercises")));
    setMoreResultsBtn();
    m_ctrlBtnContinue->setText(localized(QStringLiteral("Lang_Continue")));
    m_ctrlBtnSupport->setText(localized(QStringLiteral("Lang_Support_Review")));

    m_ctrlBtnContinue->hide();
    platform::performAfterDelay(this, 0.0, [this] { MakeContinueVisible(); });

    doReviewRequestStep(g_iStartSession);
    m_ctrlTable->reloadData();
}

void SessionEndViewController::setMoreResultsBtn() {
    const double lbs = Utility::getWeightInLbs();
    double total = 0.0;
    for (const ST_SessionResult& result : runningResults()) {
        total += (lbs * result.m_iAchieved) * result.m_dbCalorie / 10000.0;
    }
    m_ctrlBtnMore->setText(platform::format(localized(QStringLiteral("Lang_Calories_Burnt")), {total}));
}

void SessionEndViewController::MakeContinueVisible() {
    m_ctrlBtnContinue->show();
}

int SessionEndViewController::numberOfSectionsInTableView(platform::TableView*) {
    return 1;
}

int SessionEndViewController::numberOfRowsInSection(platform::TableView*, int) {
    return static_cast<int>(runningResults().size());
}

platform::TableViewCell*
SessionEndViewController::cellForRowAtIndexPath(platform::TableView* table,
                                                const platform::IndexPath& indexPath) {
    platform::TableViewCell* cell = table ? table->dequeueReusableCell(kCellName) : nullptr;
    if (!cell) {
        QWidget* made = platform::InterfaceRegistry::make(kCellName);
        cell = qobject_cast<platform::TableViewCell*>(made);
        if (!cell) {
            delete made;
            platform::log(QStringLiteral("Session end: no result cell, showing an empty row"));
            return new platform::TableViewCell;
        }
    }
    auto* resultCell = qobject_cast<SessionEndCellView*>(cell);
    const auto& results = runningResults();
    if (!resultCell || indexPath.row < 0 || indexPath.row >= static_cast<int>(results.size())) {
        return cell;
    }
    const ST_SessionResult& result = results[static_cast<std::size_t>(indexPath.row)];
    auto* delegate = ExercisesAppDelegate::shared();
    const QString name =
        delegate ? delegate->getExerciseName(result.m_iExerciseId).value_or(QString()) : QString();
    const QString unit =
        delegate ? delegate->getExerciseUnit(result.m_iExerciseId).value_or(QString()) : QString();
    resultCell->m_ctrlLblName->setText(name);
    resultCell->m_ctrlLblValue->setText(
        platform::format(QStringLiteral("%d %@"), {result.m_iAchieved, unit}));
    resultCell->setBackgroundColor(resultCell->contentView()->palette().color(QPalette::Window));
    return resultCell;
}

int SessionEndViewController::heightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&) {
    return uiPad ? 72 : 60;
}

void SessionEndViewController::didSelectRowAtIndexPath(platform::TableView* table,
                                                       const platform::IndexPath& indexPath) {
    if (table) {
        table->deselectRowAtIndexPath(indexPath, true);
    }
}

void SessionEndViewController::BtnClick_Continue() {
    // A second tap while the screen slides away would ask for the pop-up twice.
    if (m_bClosing) {
        return;
    }
    m_bClosing = true;
    dismissViewController(true);
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("EVENT_DISPLAY_CMN_POPUP_ALERT"),
                                                       platform::format(QStringLiteral("%d"), {m_iPopupTag}));
}

void SessionEndViewController::BtnClick_More() {
    if (m_bClosing) {
        return;
    }
    m_bClosing = true;
    dismissViewController(true, [] {
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("EVENT_DISPLAY_MORE_RESULTS"));
    });
}

void SessionEndViewController::BtnClick_Support() {
    auto* application = platform::Application::shared();
    if (!application) {
        return;
    }
    application->openURL(QUrl(rateAppUrl(platform::Device::systemVersion())), [](bool opened) {
        if (opened) {
            platform::log(QStringLiteral("Opened url"));
        }
    });
}

QString SessionEndViewController::rateAppUrl(const QString& systemVersion) {
    return compareNumerically(systemVersion, QStringLiteral("11.0")) < 0
               ? localized(QStringLiteral("Lang_Rate_App_url"))
               : localized(QStringLiteral("Lang_Rate_App_url_IOS11"));
}

// The enjoy prompt and the review request come with their own rules.
void SessionEndViewController::doEnjoyPromptStep(int) {}

void SessionEndViewController::doReviewRequestStep(int) {}
