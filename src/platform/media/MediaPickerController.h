#pragma once

#include "platform/foundation/MediaLibrary.h"
#include "platform/foundation/WeakDelegate.h"
#include "platform/ui/ViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <unordered_set>
#include <vector>

namespace platform {

class MediaPickerController;
class MediaPickerModel;

enum class MediaType { Music = 1 };

// Hears what the user chose; its presenter dismisses the picker there.
class MediaPickerControllerDelegate : public WeakDelegateTarget {
public:
    virtual ~MediaPickerControllerDelegate() = default;
    // The picked songs, in the order they were picked.
    virtual void mediaPickerDidPickMediaItems(MediaPickerController& picker,
                                              const std::vector<MediaItem>& items) = 0;
    virtual void mediaPickerDidCancel(MediaPickerController& picker) = 0;
};

// The music picker: a sheet over the screen listing the library's songs (title, artist, album, length),
// narrowed by a search field, with several picks at once, Done and Cancel. Keys: typing searches, Down
// and Up move through the list, Space picks or unpicks, Return is Done and Escape is Cancel.
class MediaPickerController : public ViewController {
    Q_OBJECT
public:
    // nullptr when there is no media library to pick from.
    static std::shared_ptr<MediaPickerController> create(MediaType type);
    ~MediaPickerController() override;

    MediaType mediaType() const { return m_type; }

    // Not owned, and read as none once it is gone. Without a delegate the picker dismisses itself.
    void setDelegate(MediaPickerControllerDelegate* delegate);
    MediaPickerControllerDelegate* delegate() const;
    bool allowsPickingMultipleItems() const { return m_multiple; }
    void setAllowsPickingMultipleItems(bool allows) { m_multiple = allows; }

    // What the buttons and keys do.
    void done();
    void cancel();
    void setSearchText(const QString& text);
    // Picks or unpicks the song in that row of the list as shown.
    void toggleRow(int row);

    std::vector<MediaItem> pickedItems() const;
    int visibleRowCount() const;

    QLineEdit* searchField() const { return m_search; }
    QListView* listView() const { return m_list; }
    QPushButton* doneButton() const { return m_doneButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    void viewDidAppear(bool animated) override;

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MediaPickerController(MediaType type);

    void reloadSongs();
    void showState();
    void finish(bool picked);

    MediaType m_type;
    WeakDelegate<MediaPickerControllerDelegate> m_delegate;
    bool m_multiple = false;
    bool m_finished = false;
    std::vector<quint64> m_picks;
    MediaPickerModel* m_model = nullptr;
    QPointer<QLineEdit> m_search;
    QPointer<QListView> m_list;
    QPointer<QLabel> m_empty;
    QPointer<QLabel> m_title;
    QPointer<QPushButton> m_doneButton;
    QPointer<QPushButton> m_cancelButton;
};

} // namespace platform
