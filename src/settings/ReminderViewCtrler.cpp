/*
 * Edits a repeating reminder and stores it when the screen goes away. viewDidLoad fills the switch
 * and pickers from the stored values, and turning the switch on asks for notification permission.
 * viewDidDisappear saves the choices and has the app delegate set up the notifications again. One
 * object answers for both pickers, so its callbacks look at the picker's tag first. What is stored
 * are picker row numbers, not days or minutes, so the row counts and titles must stay in step with
 * saved data.
 */
#include "settings/ReminderViewCtrler.h"

#include "ui_ReminderViewCtrler.h"

#include "core/ExercisesAppDelegate.h"
#include "core/SettingKeys.h"
#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

using platform::localized;

namespace {

// The two pickers are told apart by the tag their form gives them: 1 the interval, 2 the time.
int tagOf(const platform::PickerView& pickerView) {
    // A picker without the property yields 0, which matches neither tag and so gets no rows.
    return pickerView.property("tag").toInt();
}

// Reads a stored picker row. A missing delegate or value gives row 0, which stands for 1 in the
// interval picker and 00 in the time picker.
int storedPart(ExercisesAppDelegate* delegate, const QString& key) {
    const std::optional<QString> text = delegate ? delegate->Get_NOTIFY_State_Value(key) : std::nullopt;
    return text ? static_cast<int>(platform::UserDefaults::integerOf(*text)) : 0;
}

} // namespace

ReminderViewCtrler::ReminderViewCtrler(QString nibName) : ViewController(std::move(nibName)) {}

ReminderViewCtrler::~ReminderViewCtrler() = default;

void ReminderViewCtrler::takeOutlets(Ui::ReminderViewCtrler& form) {
    titleLabel = form.titleLabel;
    backButton = form.backButton;
    m_ctrlPickerNotifyEvery = form.m_ctrlPickerNotifyEvery;
    m_ctrlPickerNotifyTime = form.m_ctrlPickerNotifyTime;
    m_ctrlLblEvery = form.m_ctrlLblEvery;
    m_ctrlLblAt = form.m_ctrlLblAt;
    m_ctrlLblAlarm = form.m_ctrlLblAlarm;
    m_ctrlIsNotify = form.m_ctrlIsNotify;
}

QWidget* ReminderViewCtrler::loadView() {
    auto* view = new QWidget;
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(backButton);

    // Wired before viewDidLoad selects rows, so the pickers can already ask for their components
    // and row counts.
    for (platform::PickerView* picker : {m_ctrlPickerNotifyEvery, m_ctrlPickerNotifyTime}) {
        picker->setDataSource(this);
        picker->setDelegate(this);
    }
    connect(m_ctrlIsNotify, &platform::Switch::valueChanged, this, [this] { SwitchChanged(); });
    connect(backButton, &QPushButton::clicked, this, [this] { back(); });
    return view;
}

void ReminderViewCtrler::viewDidLoad() {
    ViewController::viewDidLoad();
    setFirstFocus(m_ctrlIsNotify);
    backButton->setText(localized("RETURN"));
    setBackButton(backButton);
    platform::Accessibility::setHeading(titleLabel);
    titleLabel->setText(localized("Lang_Settings_Reminder"));
    m_ctrlLblAt->setText(localized("Lang_Notify_AtTime"));
    m_ctrlLblEvery->setText(localized("Lang_Notify_Every"));
    m_ctrlLblAlarm->setText(localized("Lang_Notify_Alarm"));
    // The accessible names are copied from the labels, so these lines must follow the ones that
    // set the label texts.
    m_ctrlIsNotify->setAccessibleName(m_ctrlLblAlarm->text());
    m_ctrlPickerNotifyEvery->setAccessibleName(m_ctrlLblEvery->text());
    m_ctrlPickerNotifyTime->setAccessibleName(m_ctrlLblAt->text());

    auto* delegate = ExercisesAppDelegate::shared();
    // Being on is stored as the presence of a value: whatever its text, an existing value means
    // on. saveSchedule passes nullopt for off.
    const bool on = delegate && delegate->Get_NOTIFY_State_Value(keys::kIsNotify.key()).has_value();
    m_ctrlIsNotify->setOn(on);
    setPickersEnabled(on);
    // The stored schedule also while reminders are off: switching on and leaving then keeps it, rather
    // than replacing it with every day at 00:00.
    m_ctrlPickerNotifyEvery->selectRow(storedPart(delegate, keys::kNotifyEvery.key()), 0, false);
    // The stored numbers are rows: hour 7 and minute 6 show 07:30, since a minute row counts 5
    // minutes.
    m_ctrlPickerNotifyTime->selectRow(storedPart(delegate, keys::kNotifyHour.key()), 0, false);
    m_ctrlPickerNotifyTime->selectRow(storedPart(delegate, keys::kNotifyMinute.key()), 1, false);

    // On a tablet the screen sits in the right pane of SplitterViewController, whose menu has a
    // back button of its own.
    if (platform::Device::isPad()) {
        backButton->hide();
    }
}

void ReminderViewCtrler::setPickersEnabled(bool enabled) {
    m_ctrlPickerNotifyEvery->setEnabled(enabled);
    m_ctrlPickerNotifyTime->setEnabled(enabled);
}

void ReminderViewCtrler::SwitchChanged() {
    // Turning off disables the pickers but leaves their selection, so turning on again brings back
    // the same schedule.
    if (!m_ctrlIsNotify->isOn()) {
        setPickersEnabled(false);
        return;
    }
    if (auto& center = platform::Services::instance().localNotifications) {
        // The answer can arrive after the user has left; the QPointer is null by then, and the
        // callback stops.
        QPointer<ReminderViewCtrler> self(this);
        center->requestAuthorization([self](bool) {
            if (!self) {
                return;
            }
            // Saved before the check below, because that check returns at once unless this value
            // is YES. The answer passed to the callback is ignored; the check asks for the actual
            // status instead.
            keys::kLocalNotifyPermissionShown.save(QStringLiteral("YES"));
            self->checkAndShowNotoficationDisabledAlert();
        });
    }
    // Also reached when there is no notification service, so the schedule can be edited there too.
    setPickersEnabled(true);
}

void ReminderViewCtrler::checkAndShowNotoficationDisabledAlert() {
    // The switch may have been turned off again while the permission question was open; then there
    // is nothing to warn about.
    if (!m_ctrlIsNotify->isOn() || keys::kLocalNotifyPermissionShown.get() != QStringLiteral("YES")) {
        return;
    }
    auto& center = platform::Services::instance().localNotifications;
    if (!center) {
        return;
    }
    QPointer<ReminderViewCtrler> self(this);
    center->getAuthorizationStatus([self](platform::NotificationAuthorization status) {
        // Any status other than Authorized, an undecided one included, counts as a refusal. This
        // branch does not touch the controller, so it can come before the null check.
        if (status == platform::NotificationAuthorization::Authorized) {
            platform::log(QStringLiteral("Alert Permission Granted"));
            return;
        }
        if (!self) {
            return;
        }
        self->m_ctrlIsNotify->setOn(false, true);
        // Called directly to disable the pickers together with the switch. As the switch is off by
        // now, it returns early and does not ask for permission again.
        self->SwitchChanged();
        Utility::displayAlertView(localized("Lang_Notification_Disabled_Warning_Title"),
                                  localized("Lang_Notification_Disabled_Warning_Body"), localized("Lang_OK"),
                                  self.data());
    });
}

// Saving hangs on the disappearance rather than on back(), so leaving in another way stores the
// schedule too, as on a tablet, where the back button is hidden.
void ReminderViewCtrler::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    platform::log(QStringLiteral("viewDidDisappear"));
    Add_Notify_Dates();
}

void ReminderViewCtrler::Add_Notify_Dates() {
    auto* delegate = ExercisesAppDelegate::shared();
    if (!delegate) {
        return;
    }
    {
        // One write: a kill never leaves half a schedule.
        const keys::Batch schedule;
        saveSchedule(*delegate);
    }
    // Stands outside the block on purpose: the batch has ended by then, so the notifications are
    // set up after the whole schedule was saved. It runs for reminders switched off as well.
    delegate->Set_Local_Notifications();
}

// Every 3 days at 07:30 is saved as the rows 2, 7 and 6. When off, the three picker values are not
// written, so the last schedule saved while on remains for viewDidLoad to show.
void ReminderViewCtrler::saveSchedule(ExercisesAppDelegate& delegate) {
    if (m_ctrlIsNotify->isOn()) {
        delegate.Save_NOTIFY_State(keys::kIsNotify.key(), QStringLiteral("YES"));
        delegate.Save_NOTIFY_State(keys::kNotifyEvery.key(),
                                   QString::number(m_ctrlPickerNotifyEvery->selectedRow(0)));
        delegate.Save_NOTIFY_State(keys::kNotifyHour.key(),
                                   QString::number(m_ctrlPickerNotifyTime->selectedRow(0)));
        delegate.Save_NOTIFY_State(keys::kNotifyMinute.key(),
                                   QString::number(m_ctrlPickerNotifyTime->selectedRow(1)));
    } else {
        delegate.Save_NOTIFY_State(keys::kIsNotify.key(), std::nullopt);
    }
}

void ReminderViewCtrler::back() {
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

int ReminderViewCtrler::numberOfComponentsInPickerView(platform::PickerView& pickerView) {
    // The time picker has an hour and a minute wheel; the interval picker has one wheel.
    return tagOf(pickerView) == 2 ? 2 : 1;
}

// These counts set the range of the values: 7 rows give 1 to 7, 24 give 00 to 23, and 12 steps of
// 5 give 00 to 55. An unknown component has no rows.
int ReminderViewCtrler::numberOfRowsInComponent(platform::PickerView& pickerView, int component) {
    switch (tagOf(pickerView)) {
    case 1:
        return component == 0 ? 7 : 0;
    case 2:
        return component == 0 ? 24 : component == 1 ? 12 : 0;
    default:
        return 0;
    }
}

QString ReminderViewCtrler::accessibilityLabelForComponent(platform::PickerView& pickerView, int component) {
    // Only the time picker needs names for its wheels; the interval picker's accessible name, set
    // in viewDidLoad, covers its single one.
    if (tagOf(pickerView) != 2) {
        return {};
    }
    return localized(component == 0 ? QStringLiteral("Lang_Notify_Hour")
                                    : QStringLiteral("Lang_Notify_Minute"));
}

platform::AttributedString ReminderViewCtrler::attributedTitleForRow(platform::PickerView& pickerView,
                                                                     int row, int component) {
    QString title;
    const int tag = tagOf(pickerView);
    if (tag == 1 && component == 0) {
        // Rows count from 0 but the interval starts at 1, so row 0 reads 1 and row 6 reads 7.
        title = QString::number(row + 1);
    } else if (tag == 2 && component == 0) {
        // Padded with a zero to two digits: row 7 reads 07.
        title = QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
    } else if (tag == 2 && component == 1) {
        // Row 1 reads 05 and row 11 reads 55.
        title = QStringLiteral("%1").arg(row * 5, 2, 10, QLatin1Char('0'));
    }
    return {title, platform::Bundle::main().colorNamed(QStringLiteral("DarkText"))};
}
