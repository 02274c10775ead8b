/*
 * Shows the home menu and opens the other screens from it. START settles the gender, checks that
 * the session plan can be read, loads the session and pushes its preview; the remaining buttons
 * push or present screens that the interface registry makes by name. Two notifications also lead
 * here: one opens the results, the other slides a shared popup up over the menu. Each appearance
 * refreshes the badge and reminders and reports files that were set aside, but holds this back
 * until the application has painted for the first time.
 */
#include "workout/RootViewController.h"

#include "ui_RootViewController.h"
#include "workout/StartPreviewViewController.h"

#include "core/AlertGUIView.h"
#include "core/ExercisesAppDelegate.h"
#include "core/ImproveDisplayChecker.h"
#include "core/SessionSelectorUtility.h"
#include "core/SettingKeys.h"
#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/FileRecovery.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/InterfaceRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewAnimation.h"

#include <QDir>
#include <QResizeEvent>

using platform::localized;

namespace {
const QString kLogo = QStringLiteral("Home Logo.png");
} // namespace

RootViewController::RootViewController() : ViewController(QStringLiteral("RootViewController")) {}

// The delayed calls and the observers capture this object, so both are withdrawn before it goes;
// otherwise a later one would run on a destroyed controller.
RootViewController::~RootViewController() {
    platform::cancelPreviousPerformRequests(this);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void RootViewController::takeOutlets(Ui::RootViewController& form) {
    start_o = form.start_o;
    info_o = form.info_o;
    result_o = form.result_o;
    otherapp_o = form.otherapp_o;
    difficultyButton = form.difficultyButton;
    musicButton = form.musicButton;
    titleImageView = form.titleImageView;
    m_ctrlLblMainTitle = form.m_ctrlLblMainTitle;
    m_ctrlBtnImprove = form.m_ctrlBtnImprove;
    m_ctrlBtnNews = form.m_ctrlBtnNews;
}

QWidget* RootViewController::loadView() {
    auto* view = new QWidget;
    m_form.load(view, [this](auto& form) { takeOutlets(form); });

    connect(start_o, &QPushButton::clicked, this, [this] { start_a(); });
    connect(info_o, &QPushButton::clicked, this, [this] { info_a(); });
    connect(result_o, &QPushButton::clicked, this, [this] { result_a(); });
    connect(otherapp_o, &QPushButton::clicked, this, [this] { otherapp_a(); });
    connect(difficultyButton, &QPushButton::clicked, this, [this] { difficultyClicked(); });
    connect(musicButton, &QPushButton::clicked, this, [this] { BtnClickedSettings(); });
    connect(m_form->tipsButton, &QPushButton::clicked, this, [this] { BtnClickedTips(); });
    connect(m_ctrlBtnNews, &QPushButton::clicked, this, [this] { btnNewsClicked(); });
    connect(m_ctrlBtnImprove, &QPushButton::clicked, this, [this] { btnImproveClicked(); });
    // The filter watches the view's size, from which eventFilter picks the compact or the full
    // menu.
    view->installEventFilter(this);
    return view;
}

// Both cases only look at the event and then pass it to the base class, so the resize and the
// paint still take place.
bool RootViewController::eventFilter(QObject* watched, QEvent* event) {
    // The form is tested first because fitHeight reaches through it to the layout.
    if (m_form.isLoaded() && watched == view() && event->type() == QEvent::Resize) {
        fitHeight(static_cast<QResizeEvent*>(event)->size().height());
    }
    // The first paint of the title image fetches the logo. The flag keeps later paints from
    // fetching it again.
    if (m_logoPending && watched == titleImageView && event->type() == QEvent::Paint) {
        showLogo();
    }
    return ViewController::eventFilter(watched, event);
}

// A height of 700 gives the full menu, 699 the compact one. Margins, spacing and button heights
// change together, so a new menu row needs its tile in the list below to shrink with the others.
void RootViewController::fitHeight(int height) {
    // The smallest phone window (700 high) holds the full menu; a shorter one, the smallest tablet
    // window above all, would stack the rows onto each other.
    constexpr int kFullMenuHeight = 700;
    const bool compact = height < kFullMenuHeight;
    // Most resizes stay on the same side of the limit; returning here spares the layout a needless
    // pass.
    if (compact == m_compact) {
        return;
    }
    m_compact = compact;
    m_form->rootLayout->setSpacing(compact ? 10 : 14);
    m_form->rootLayout->setContentsMargins(20, compact ? 12 : 20, 20, compact ? 16 : 24);
    m_form->start_o->setMinimumHeight(compact ? 88 : 120);
    for (QPushButton* tile :
         {result_o, difficultyButton, info_o, musicButton, m_form->tipsButton, otherapp_o}) {
        tile->setMinimumHeight(compact ? 56 : 76);
    }
}

void RootViewController::showLogo() {
    // Cleared before the pixmap is set, because setting it asks for another paint, which would
    // come back here.
    m_logoPending = false;
    // Name, height and pixel ratio are the same as in the prepareScaledImage call in viewDidLoad;
    // with other values the prepared picture would not be the one asked for.
    const QPixmap logo =
        platform::Bundle::main().scaledImageNamed(kLogo, titleImageView->minimumHeight(), m_logoRatio);
    // Without a picture the label keeps what it has, and the title text carries the screen.
    if (!logo.isNull()) {
        titleImageView->setPixmap(logo);
    }
}

void RootViewController::viewDidLoad() {
    setFirstFocus(start_o);
    start_o->setText(localized("START"));
    info_o->setText(localized("INFORMATION"));
    result_o->setText(localized("RESULTS"));
    otherapp_o->setText(localized("OTHER APPS"));
    difficultyButton->setText(localized("DIFFICULTY"));
    musicButton->setText(localized("Lang_Settings"));
    m_form->tipsButton->setText(localized("Lang_Tips"));
    // The logo only decorates: the title beside it says the same.
    platform::Accessibility::setDecorative(titleImageView);
    // At the size it is shown, scaled once and then read as it is from the cache; made on a worker thread
    // while the screen is laid out, and in place before the logo first paints. Its fixed height keeps the
    // layout the same without it.
    m_logoRatio = titleImageView->devicePixelRatioF();
    platform::Bundle::main().prepareScaledImage(kLogo, titleImageView->minimumHeight(), m_logoRatio);
    m_logoPending = true;
    titleImageView->installEventFilter(this);
    platform::Accessibility::setHeading(m_ctrlLblMainTitle);
    m_ctrlLblMainTitle->setText(localized("Lang_MaintTitle"));
    m_ctrlBtnImprove->setText(localized("Lang_Improve"));
    m_ctrlBtnNews->setText(localized("Lang_News"));

    auto& center = platform::NotificationCenter::defaultCenter();
    // Removing first keeps one registration for each event if the view is loaded again; a double
    // one would push the results twice.
    center.removeObserver(this);
    center.addObserver(this, QStringLiteral("EVENT_DISPLAY_CMN_POPUP_ALERT"),
                       [this](const platform::Notification& n) { Handle_Event_Display_Cmn_Popup_Alert(n); });
    center.addObserver(this, QStringLiteral("EVENT_DISPLAY_MORE_RESULTS"),
                       [this](const platform::Notification& n) { Handle_DisplayMoreResults(n); });
}

void RootViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    platform::log(QStringLiteral("viewWillAppear"));
    // Asked again on each appearance, so a change made on another screen shows on return.
    m_ctrlBtnImprove->setVisible(ImproveDisplayChecker::canDisplay());
    m_ctrlBtnNews->setVisible(Utility::canDisplayNews());
}

void RootViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    platform::log(QStringLiteral("Root viewDidAppear"));
    // Before the first paint the badge and the reminders (the session bus, a disk sync) wait until the
    // home screen is on screen; appearances meanwhile share that one check.
    if (m_notificationsCheckPending) {
        return;
    }
    platform::Application* application = platform::Application::shared();
    if (application && !application->hasPainted()) {
        m_notificationsCheckPending = true;
        // The flag is dropped before the checks run, so appearances from then on check directly.
        application->performAfterFirstPaint(this, [this] {
            m_notificationsCheckPending = false;
            Check_Assign_Notifications();
            tellSetAsideFiles();
        });
        return;
    }
    Check_Assign_Notifications();
    tellSetAsideFiles();
}

// Tells the user which files were set aside, with one paragraph for each in a single alert. It
// stays silent while something else is presented or when there is nothing to tell.
void RootViewController::tellSetAsideFiles() {
    // Not over another alert or page; the next appearance tells it then.
    const platform::ViewController* presenter = navigationController();
    if (!presenter) {
        presenter = this;
    }
    if (presenter->presentedViewController()) {
        return;
    }
    // Taken only after the check above, so an appearance that cannot show the alert leaves the
    // list untouched for a later one.
    const QList<platform::FileRecovery::SetAside> files = platform::FileRecovery::takeSetAside();
    if (files.isEmpty()) {
        return;
    }
    // A path is one long word; a zero-width space after each separator lets it wrap in the alert.
    const auto breakable = [](const QString& path) {
        QString out;
        for (const QChar c : QDir::toNativeSeparators(path)) {
            out += c;
            // A name such as a-b.db can then break after the hyphen and after the dot, without any
            // visible mark.
            if (c == u'/' || c == u'.' || c == u'-') {
                out += QChar(0x200B);
            }
        }
        return out;
    };
    QStringList lines;
    for (const platform::FileRecovery::SetAside& file : files) {
        const QString aside = breakable(file.aside);
        // The settings and the results file get texts of their own; any other file is named by its
        // original path as well, since the user could not tell which one is meant.
        if (file.original == platform::UserDefaults::standardFilePath()) {
            lines << localized("Lang_SetAside_Settings").arg(aside);
        } else if (file.original == Utility::getUserDataPath()) {
            lines << localized("Lang_SetAside_Results").arg(aside);
        } else {
            lines << localized("Lang_SetAside_File").arg(aside, breakable(file.original));
        }
    }
    Utility::displayAlertView(localized("Lang_SetAside_Title"), lines.join(QStringLiteral("\n\n")),
                              localized("Lang_OK"), this);
}

// The gender has to be known before start(), which picks the session plan by it. A stored answer
// starts at once; without one the user is asked and the answer is saved, so the question does not
// come up again while it stays stored.
void RootViewController::start_a() {
    // An empty optional means never answered, which differs from a stored false: true gives 1,
    // false gives 2, empty asks.
    if (const std::optional<bool> male = keys::kMale.stored()) {
        g_iGender = *male ? 1 : 2;
        start();
        return;
    }
    auto alert = platform::AlertController::create(QString(), localized("Lang_AreYou"));
    const auto answer = [this](bool isMale) {
        g_iGender = isMale ? 1 : 2;
        keys::kMale.save(isMale);
        // The start waits 0.2 seconds, so it runs after the alert's action has returned and not
        // from within it. The destructor cancels it if the screen goes first.
        platform::performAfterDelay(this, platform::Seconds(0.2), [this] { Do_Delayed_AfterAlert_Start(); });
    };
    alert->addAction(localized("Lang_Male"), platform::AlertController::ActionStyle::Default,
                     [answer] { answer(true); });
    alert->addAction(localized("Lang_Female"), platform::AlertController::ActionStyle::Default,
                     [answer] { answer(false); });
    presentViewController(alert, true);
}

void RootViewController::Do_Delayed_AfterAlert_Start() {
    start();
}

// The order matters: the checks come before anything is changed, the last session's results are
// cleared before new ones can arrive, and the data is loaded before the preview is made.
void RootViewController::start() {
    auto* delegate = ExercisesAppDelegate::shared();
    if (!delegate || !navigationController()) {
        return;
    }
    // A damaged or missing plan would move the current session and store results under exercises that
    // are not there: no session starts, and the user is told why.
    if (!SessionSelectorUtility::canReadSessionPlan(g_iGender)) {
        Utility::displayAlertView(localized(QStringLiteral("Lang_SessionPlan_Unreadable_Title")),
                                  localized(QStringLiteral("Lang_SessionPlan_Unreadable_Alert")),
                                  localized(QStringLiteral("Lang_OK")), this);
        return;
    }
    delegate->m_arrSessionResult.clear();
    delegate->loadData();
    auto preview = std::make_shared<StartPreviewViewController>(
        platform::Device::interfaceName(QStringLiteral("StartPreviewViewController")));
    navigationController()->pushViewController(preview, true);
}

void RootViewController::info_a() {
    if (!navigationController()) {
        return;
    }
    // The tablet shows this menu inside the splitter shell, the phone as a plain list; results and
    // settings follow the same pattern.
    if (platform::Device::isPad()) {
        openMenuShell(QStringLiteral("information"));
        return;
    }
    push(QStringLiteral("InfoListViewController"));
}

// The part after the slash selects the menu, so "results" asks the registry for
// "SplitterViewController/results".
void RootViewController::openMenuShell(const QString& kind) {
    push(QStringLiteral("SplitterViewController/") + kind);
}

void RootViewController::push(const QString& screen) {
    auto* navigation = navigationController();
    if (!navigation) {
        return;
    }
    // A name the registry makes no screen for leaves the user on the home menu.
    if (auto opened = platform::InterfaceRegistry::makeScreen(screen)) {
        navigation->pushViewController(std::move(opened), true);
    }
}

void RootViewController::result_a() {
    if (platform::Device::isPad()) {
        openMenuShell(QStringLiteral("results"));
        return;
    }
    push(QStringLiteral("ResultsMenuViewController"));
}

void RootViewController::BtnClickedSettings() {
    platform::log(QStringLiteral("BtnClickedSettings"));
    if (!navigationController()) {
        return;
    }
    if (platform::Device::isPad()) {
        openMenuShell(QStringLiteral("settings"));
        return;
    }
    push(QStringLiteral("NewSettingsViewCtrler"));
}

void RootViewController::otherapp_a() {
    push(QStringLiteral("OtherAppListViewCtrler"));
}

void RootViewController::difficultyClicked() {
    push(QStringLiteral("DifficultyViewController"));
}

void RootViewController::BtnClickedTips() {
    auto* delegate = ExercisesAppDelegate::shared();
    if (!delegate || !navigationController()) {
        return;
    }
    auto tips = platform::InterfaceRegistry::makeScreen(QStringLiteral("InfoViewController/tips"));
    if (!tips) {
        return;
    }
    // Kept until the next tips page replaces it.
    delegate->InfoView = std::move(tips);
    navigationController()->pushViewController(delegate->InfoView, true);
}

void RootViewController::btnNewsClicked() {
    presentFullScreen(QStringLiteral("NewsViewController"));
}

void RootViewController::btnImproveClicked() {
    platform::log(QStringLiteral("btnImproveClicked"));
    presentFullScreen(QStringLiteral("ImproveViewController"));
}

// Presents from the navigation controller, not from this one; tellSetAsideFiles relies on that to
// see that a page is open.
void RootViewController::presentFullScreen(const QString& screen) {
    auto* navigation = navigationController();
    if (!navigation) {
        return;
    }
    if (auto page = platform::InterfaceRegistry::makeScreen(screen)) {
        // Set before presenting, since the style decides how the page is brought up.
        page->setModalPresentationStyle(platform::PresentationStyle::FullScreen);
        navigation->presentViewController(std::move(page), true);
    }
}

void RootViewController::Handle_DisplayMoreResults(const platform::Notification&) {
    if (auto* navigation = navigationController()) {
        // Popped without animation because result_a pushes a screen right after; the results then
        // open directly above the home menu.
        navigation->popToRootViewController(false);
    }
    result_a();
}

// Returns to the home menu first and then reads the popup id from the notification's object. An id
// below 1, or one without an entry, ends there: the user is back home and no popup comes.
void RootViewController::Handle_Event_Display_Cmn_Popup_Alert(const platform::Notification& notification) {
    if (auto* navigation = navigationController()) {
        navigation->popToRootViewController(true);
    }
    const QString param = platform::UserDefaults::textOf(notification.object);
    platform::log(QStringLiteral("Param '%1'").arg(param));
    const int popupId = static_cast<int>(platform::UserDefaults::integerOf(notification.object));
    if (popupId < 1 || Get_Popup_Dict(popupId).isEmpty()) {
        return;
    }
    // The tag has to be in place before Show_CMNAlert_Screen has the popup fill in its values.
    if (auto* popup = commonPopupView()) {
        popup->m_iAlertTag = popupId;
    }
    // A delay of zero still means a later turn of the run loop, so the notification's sender gets
    // control back before the popup is shown.
    platform::performAfterDelay(this, platform::Seconds(0), [this] { Show_CMNAlert_Screen(); });
}

// Gives the shared popup, or null when the view is not loaded yet or no popup could be built;
// callers have to test for that.
AlertGUIView* RootViewController::commonPopupView() {
    // Built on the first request, not at launch: it is hidden until a session's end asks for it, and
    // the home screen's first frame does not wait for it.
    if (!m_alertViewLoaded && isViewLoaded()) {
        // Set before the build, so a failed build is not tried again on each request.
        m_alertViewLoaded = true;
        m_AlertGUIView = Utility::getViewFromXib(QStringLiteral("AlertGUIView"));
        if (m_AlertGUIView) {
            // As a child of the home view the popup is deleted along with it.
            m_AlertGUIView->setParent(view());
            m_AlertGUIView->hide();
            if (auto* popup = qobject_cast<AlertGUIView*>(m_AlertGUIView)) {
                popup->m_ParentViewController = this;
            }
        }
    }
    return qobject_cast<AlertGUIView*>(m_AlertGUIView);
}

QVariantMap RootViewController::Get_Popup_Dict(int popupId) {
    return AlertGUIView::popupEntry(popupId);
}

// Slides the popup up from below the screen. In a view 700 high it starts at y = 700, just out of
// sight, and ends at y = 0, covering the menu.
void RootViewController::Show_CMNAlert_Screen() {
    auto* popup = commonPopupView();
    if (!popup) {
        return;
    }
    QWidget* home = view();
    const QRect frame = home->rect();
    // Filled in before it is shown, so the values of an earlier popup do not appear during the
    // slide.
    popup->Set_Values();
    popup->setGeometry(frame.translated(0, frame.height()));
    if (popup->parentWidget() != home) {
        popup->setParent(home);
    }
    // Raised above its sibling widgets, or the menu could cover it.
    popup->raise();
    popup->show();
    platform::ViewAnimation slide(QStringLiteral("animateDestination"), AlertGUIView::slideDuration());
    slide.setFrame(popup, frame);
    slide.commit();
}

// Once a day, on the home screen's appearance: the series of reminders is rebuilt from today. The whole
// date is compared, so an opening a month later on the same day of the month still rebuilds.
void RootViewController::Check_Assign_Notifications() {
    if (auto* application = platform::Application::shared()) {
        // Comes before the date comparison, so it happens on each check and not once a day.
        application->setApplicationIconBadgeNumber(-1);
    }
    auto* delegate = ExercisesAppDelegate::shared();
    if (!delegate) {
        return;
    }
    const QString today = platform::Clock::now().date().toString(QStringLiteral("yyyy-MM-dd"));
    const std::optional<QString> stored = delegate->Get_NOTIFY_State_Value(keys::kNotifyLastUpdate.key());
    platform::log(QStringLiteral("Check_Assign_Notifications day '%1' value '%2'")
                      .arg(today, stored.value_or(QStringLiteral("(null)"))));
    // An empty optional does not equal any text, so a first run without a stored day takes the
    // rebuilding path below.
    if (stored == today) {
        platform::log(QStringLiteral("Check_Assign_Notifications value equal"));
        // Even on the same day the pending reminders can differ from the schedule; they are then
        // set again, while the stored day is already right and is not rewritten.
        if (delegate->pendingRemindersMatchSchedule()) {
            return;
        }
        platform::log(
            QStringLiteral("Check_Assign_Notifications pending reminders do not match the schedule"));
        delegate->Set_Local_Notifications();
        return;
    }
    platform::log(stored ? QStringLiteral("Check_Assign_Notifications value not equal")
                         : QStringLiteral("Check_Assign_Notifications value nil"));
    delegate->Set_Local_Notifications();
    // Written after the rebuild, so a run that ends in between finds the old day next time and
    // rebuilds again.
    delegate->Save_NOTIFY_State(keys::kNotifyLastUpdate.key(), today);
}
