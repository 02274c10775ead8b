#pragma once

#include "platform/foundation/MediaLibrary.h"
#include "platform/media/MediaPickerController.h"
#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <optional>

namespace Ui {
class MusicViewController;
}
namespace platform {
class Switch;
}
class QLabel;
class QPushButton;

// Background music: the music and shuffle switches, the button that opens the music picker, and the
// songs picked. Every change is stored and reaches the player at once, through the application delegate.
class MusicViewController : public platform::ViewController,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate,
                            public platform::MediaPickerControllerDelegate {
    Q_OBJECT
public:
    explicit MusicViewController(QString nibName = QStringLiteral("MusicViewController"));
    ~MusicViewController() override;

    void viewDidLoad() override;

    void doWhenMusicSwitchChanged();
    void musicSwitched();
    // True when it has just asked for access; the answer goes on with the work.
    bool requestMusicAuthorization();
    void checkAndShowMusicDisabledAlert();
    void shuffleSwitched();
    void BtnClickedSelectSongs();
    void BtnClickedBack();

    void mediaPickerDidPickMediaItems(platform::MediaPickerController& picker,
                                      const std::vector<platform::MediaItem>& items) override;
    void mediaPickerDidCancel(platform::MediaPickerController& picker) override;

    int numberOfRowsInSection(platform::TableView* table, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* table,
                                                   const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;

    std::optional<platform::MediaItem> getSong(quint64 persistentID);
    // The title of the song, or the empty text when the library no longer holds it.
    QString getSongTitle(quint64 persistentID);

    QLabel* m_ctrlText1 = nullptr;
    platform::TableView* m_ctrlTable = nullptr;
    platform::Switch* m_ctrlIsMusic = nullptr;
    platform::Switch* m_ctrlIsShuffle = nullptr;
    QLabel* m_ctrlLblSettings = nullptr;
    QLabel* m_ctrlLblMusic = nullptr;
    QLabel* m_ctrlLblShuffle = nullptr;
    QLabel* m_ctrlLblCurSelected = nullptr;
    QPushButton* m_ctrlBtnSelectSongs = nullptr;
    QPushButton* m_ctrlBtnBack = nullptr;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::MusicViewController& form);
    platform::ScreenForm<Ui::MusicViewController> m_form;
};
