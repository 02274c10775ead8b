/*
 * Runs the background music settings: the music and shuffle switches, the song picker and the list
 * of picked songs. The application delegate holds the shared state (musicOn, shuffleOn and
 * selectedSongs); this screen changes it, stores the flags and passes commands to the player.
 * Switching music on first passes through the media library's permission, which may be answered
 * later, and a refusal turns the switch back off. The table keeps no songs of its own, so it is
 * reloaded after the delegate's list may have changed.
 */
#include "settings/MusicViewController.h"

#include "ui_MusicViewController.h"

#include "core/ExercisesAppDelegate.h"
#include "core/SettingKeys.h"
#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Services.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

using platform::localized;
using platform::MediaLibraryAuthorizationStatus;

namespace {

const QString kCellIdentifier = QStringLiteral("MusicCellView");
const QColor kDarkGrey(64, 64, 64);

// With no media library the status counts as denied, so switching music on ends in the same alert
// as a refusal.
platform::MediaLibraryAuthorizationStatus authorizationStatus() {
    platform::MediaLibrary* library = platform::Services::instance().mediaLibrary.get();
    return library ? library->authorizationStatus() : MediaLibraryAuthorizationStatus::Denied;
}

platform::MusicPlayer* musicPlayer() {
    return platform::Services::instance().musicPlayer.get();
}

void storeFlag(const keys::SettingValue<bool>& key, bool value) {
    key.save(value);
}

} // namespace

MusicViewController::MusicViewController(QString nibName) : ViewController(std::move(nibName)) {}

MusicViewController::~MusicViewController() = default;

void MusicViewController::takeOutlets(Ui::MusicViewController& form) {
    m_ctrlText1 = form.m_ctrlText1;
    m_ctrlTable = form.m_ctrlTable;
    m_ctrlIsMusic = form.m_ctrlIsMusic;
    m_ctrlIsShuffle = form.m_ctrlIsShuffle;
    m_ctrlLblSettings = form.m_ctrlLblSettings;
    m_ctrlLblMusic = form.m_ctrlLblMusic;
    m_ctrlLblShuffle = form.m_ctrlLblShuffle;
    m_ctrlLblCurSelected = form.m_ctrlLblCurSelected;
    m_ctrlBtnSelectSongs = form.m_ctrlBtnSelectSongs;
    m_ctrlBtnBack = form.m_ctrlBtnBack;
}

QWidget* MusicViewController::loadView() {
    auto* view = new QWidget;
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(m_ctrlBtnBack);

    m_ctrlTable->setDataSource(this);
    m_ctrlTable->setDelegate(this);
    // No empty rows drawn below the songs.
    m_ctrlTable->setTableFooterView(new QWidget);
    connect(m_ctrlIsMusic, &platform::Switch::valueChanged, this, [this] { musicSwitched(); });
    connect(m_ctrlIsShuffle, &platform::Switch::valueChanged, this, [this] { shuffleSwitched(); });
    connect(m_ctrlBtnSelectSongs, &QPushButton::clicked, this, [this] { BtnClickedSelectSongs(); });
    connect(m_ctrlBtnBack, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    // The application delegate hears of it first and brings the picks up to date.
    if (platform::MediaLibrary* library = platform::Services::instance().mediaLibrary.get()) {
        // The screen is the connection's context object, so Qt drops the connection when the
        // screen is destroyed.
        connect(library, &platform::MediaLibrary::libraryDidChange, this,
                [this] { m_ctrlTable->reloadData(); });
    }
    return view;
}

void MusicViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setFirstFocus(m_ctrlIsMusic);
    m_ctrlText1->setText(localized("Lang_MusicHelp"));
    // Without a delegate both switches stay as the form set them.
    if (auto* delegate = ExercisesAppDelegate::shared()) {
        m_ctrlIsMusic->setOn(delegate->musicOn);
        m_ctrlIsShuffle->setOn(delegate->shuffleOn);
    }
    platform::Accessibility::setHeading(m_ctrlLblSettings);
    m_ctrlLblSettings->setText(localized("Lang_Music_Settings"));
    m_ctrlLblMusic->setText(localized("Lang_Music_Music"));
    m_ctrlLblShuffle->setText(localized("Lang_Music_Shuffle"));
    m_ctrlLblCurSelected->setText(localized("Lang_Music_CurSelected"));
    m_ctrlBtnSelectSongs->setText(localized("Lang_Music_SelectNewSongs"));
    m_ctrlBtnBack->setText(localized("RETURN"));
    setBackButton(m_ctrlBtnBack);
    // A switch is read out by the caption beside it.
    m_ctrlIsMusic->setAccessibleName(m_ctrlLblMusic->text());
    m_ctrlIsShuffle->setAccessibleName(m_ctrlLblShuffle->text());
    m_ctrlTable->setAccessibleName(m_ctrlLblCurSelected->text());
    if (platform::Device::isPad()) {
        m_ctrlBtnBack->hide();
        // Without its button and with no title, the bar takes no room in the shell's pane.
        m_form->topBarSpacer->changeSize(0, 0);
    }
    // Must follow the switch being set above, since it enables the shuffle switch and the song
    // button from the music switch's state.
    doWhenMusicSwitchChanged();
    m_ctrlTable->reloadData();
}

void MusicViewController::doWhenMusicSwitchChanged() {
    const bool on = m_ctrlIsMusic->isOn();
    m_ctrlIsShuffle->setEnabled(on);
    m_ctrlBtnSelectSongs->setEnabled(on);
}

// Handles a tap on the switch and is also called again by the permission steps below. On a first
// request it returns early with nothing stored, and the answer brings it back. On a refusal the
// switch is already off by the time the code below reads it, so the off state is stored and the
// music stopped.
void MusicViewController::musicSwitched() {
    doWhenMusicSwitchChanged();
    // The switch is tested first, so switching off never asks for permission. This also ends the
    // recursion when a refusal turns the switch off and calls this method again.
    if (m_ctrlIsMusic->isOn() && requestMusicAuthorization()) {
        return;
    }
    auto* delegate = ExercisesAppDelegate::shared();
    if (!delegate) {
        return;
    }
    // Reads the switch afresh, because the permission check may have just turned it off.
    delegate->musicOn = m_ctrlIsMusic->isOn();
    storeFlag(keys::kMusicOn, delegate->musicOn);
    platform::MusicPlayer* player = musicPlayer();
    if (delegate->musicOn) {
        // A player that holds nothing (music was off at the last activation) gets the picks first, or
        // switching on would play nothing.
        if (player && player->queue().empty()) {
            delegate->ReadSongsFromFile();
            m_ctrlTable->reloadData();
        }
        if (player) {
            player->play();
        }
    } else {
        delegate->Music_Stop();
    }
}

// A status not yet determined starts a request and returns true, which tells musicSwitched() to
// stop and wait. Any other status is settled here at once and returns false, so the caller carries
// on with whatever state the switch now has.
bool MusicViewController::requestMusicAuthorization() {
    platform::MediaLibrary* library = platform::Services::instance().mediaLibrary.get();
    if (library && library->authorizationStatus() == MediaLibraryAuthorizationStatus::NotDetermined) {
        // The platform answers on the main thread, on a later turn of the run loop.
        std::weak_ptr<ViewController> weak = weak_from_this();
        // The weak pointer is tested before any member is touched, so an answer that arrives after
        // the screen is gone does nothing.
        library->requestAuthorization([this, weak](MediaLibraryAuthorizationStatus status) {
            if (!weak.lock() || !m_ctrlIsMusic) {
                return;
            }
            // The switch may have been turned off while the question was open, so a granted
            // permission starts music only if it is still on. This second pass finds the status
            // decided and goes on to store the flag and play.
            if (m_ctrlIsMusic->isOn() && status == MediaLibraryAuthorizationStatus::Authorized) {
                musicSwitched();
            }
            // After a refusal this turns the switch off and explains why; after a grant it only
            // logs.
            checkAndShowMusicDisabledAlert();
        });
        return true;
    }
    checkAndShowMusicDisabledAlert();
    return false;
}

// Does nothing when the switch is off, so an answer that comes after the user changed their mind
// shows no alert.
void MusicViewController::checkAndShowMusicDisabledAlert() {
    if (!m_ctrlIsMusic->isOn()) {
        return;
    }
    if (authorizationStatus() == MediaLibraryAuthorizationStatus::Authorized) {
        platform::log(QStringLiteral("Music Permission Granted"));
        return;
    }
    // The switch goes off before musicSwitched() is called, so that call takes the off branch: it
    // stores the flag, stops the music and disables the shuffle switch and song button. With the
    // switch still on it would ask for permission again and loop.
    m_ctrlIsMusic->setOn(false);
    musicSwitched();
    Utility::displayAlertView(localized("Lang_Music_Disabled_Warning_Title"),
                              localized("Lang_Music_Disabled_Warning_Body"), localized("Lang_OK"), this);
}

// The delegate's flag and the stored one change even when there is no player; the player's mode is
// set only if one exists.
void MusicViewController::shuffleSwitched() {
    auto* delegate = ExercisesAppDelegate::shared();
    if (!delegate) {
        return;
    }
    delegate->shuffleOn = m_ctrlIsShuffle->isOn();
    storeFlag(keys::kShuffleOn, delegate->shuffleOn);
    if (platform::MusicPlayer* player = musicPlayer()) {
        player->setShuffleMode(delegate->shuffleOn ? platform::MusicShuffleMode::Songs
                                                   : platform::MusicShuffleMode::Off);
    }
}

void MusicViewController::BtnClickedSelectSongs() {
    // No picker may be available, and then the button does nothing.
    auto picker = platform::MediaPickerController::create(platform::MediaType::Music);
    if (!picker) {
        return;
    }
    picker->setDelegate(this);
    picker->setAllowsPickingMultipleItems(true);
    presentViewController(picker, true);
}

// The picks are stored first and then read back through the delegate, the same reading step that
// switching music on uses for an empty player. The table reloads last because its rows come from
// the delegate's list.
void MusicViewController::mediaPickerDidPickMediaItems(platform::MediaPickerController&,
                                                       const std::vector<platform::MediaItem>& items) {
    dismissViewController(true);
    if (auto* delegate = ExercisesAppDelegate::shared()) {
        delegate->StoreSongsInFile(items);
        delegate->ReadSongsFromFile();
    }
    m_ctrlTable->reloadData();
}

void MusicViewController::mediaPickerDidCancel(platform::MediaPickerController&) {
    dismissViewController(true);
}

// Without a delegate the list is simply empty.
int MusicViewController::numberOfRowsInSection(platform::TableView*, int) {
    auto* delegate = ExercisesAppDelegate::shared();
    return delegate ? static_cast<int>(delegate->selectedSongs.size()) : 0;
}

platform::TableViewCell* MusicViewController::cellForRowAtIndexPath(platform::TableView* table,
                                                                    const platform::IndexPath& indexPath) {
    // A recycled cell is used only if its label can be found by name; otherwise a new one is
    // built, with the same object name so that the next lookup succeeds.
    platform::TableViewCell* cell = table->dequeueReusableCell(kCellIdentifier);
    QLabel* text = cell ? cell->findChild<QLabel*>(QStringLiteral("textLabel")) : nullptr;
    if (!cell || !text) {
        cell = new platform::TableViewCell;
        cell->setReuseIdentifier(kCellIdentifier);
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(16, 0, 16, 0);
        text = new QLabel;
        text->setObjectName(QStringLiteral("textLabel"));
        // Song titles come from outside the program: as plain text, a title such as "<b>One</b>"
        // shows its characters instead of being read as markup.
        text->setTextFormat(Qt::PlainText);
        // The layout already belongs to the cell, so adding the label makes the cell its parent
        // and owner.
        row->addWidget(text);
    }
    cell->setBackgroundColor(Qt::transparent);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, kDarkGrey);
    text->setPalette(palette);
    // Starts empty and is always written to the label, or a recycled cell would keep the title of
    // the row it showed before. A row outside the current list stays blank.
    QString title;
    auto* delegate = ExercisesAppDelegate::shared();
    if (delegate && indexPath.row >= 0 && indexPath.row < static_cast<int>(delegate->selectedSongs.size())) {
        title = getSongTitle(delegate->selectedSongs[static_cast<std::size_t>(indexPath.row)]);
    }
    text->setText(title);
    cell->setAccessibleName(title);
    return cell;
}

void MusicViewController::didSelectRowAtIndexPath(platform::TableView* table,
                                                  const platform::IndexPath& indexPath) {
    // Rows only list the songs.
    table->deselectRowAtIndexPath(indexPath, false);
}

// The list holds only persistent IDs, so each title is looked up through the delegate when its row
// is drawn. No delegate gives the same result as an unknown song.
std::optional<platform::MediaItem> MusicViewController::getSong(quint64 persistentID) {
    auto* delegate = ExercisesAppDelegate::shared();
    return delegate ? delegate->getSong(persistentID) : std::nullopt;
}

QString MusicViewController::getSongTitle(quint64 persistentID) {
    const auto song = getSong(persistentID);
    return song ? song->title : QString();
}

void MusicViewController::BtnClickedBack() {
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
