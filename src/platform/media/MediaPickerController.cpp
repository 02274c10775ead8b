/*
 * Shows a full-screen sheet where the user searches the media library's songs and picks one or
 * several, then reports to a delegate. MediaPickerModel holds and filters the songs, SongDelegate
 * paints the rows, and SongList tells its own selection changes from outside ones. Clicks, Space
 * and outside selections meet in toggleRow(), which edits m_picks, the controller's record of the
 * picks, hands the model a copy and has showState() refresh the sheet. Done, Return, Escape,
 * Cancel and a single pick end in finish(), which acts once. The widgets and the model exist only
 * after loadView(), so several methods check for null first.
 */
#include "platform/media/MediaPickerController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/SheetBar.h"

#include <QAbstractListModel>
#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScroller>
#include <QStyledItemDelegate>

#include <algorithm>
#include <unordered_map>

namespace platform {

namespace {

const QColor kTint(0, 122, 255);
const QColor kText(28, 28, 30);
const QColor kDetail(142, 142, 147);
const QColor kPickedBackground(230, 240, 255);
constexpr int kRowHeight = 60;

enum Role { DetailRole = Qt::UserRole + 1, DurationRole };

// Empty parts are left out before joining, so a song with an artist but no album gets the artist
// alone, without a dangling dash.
QString detailOf(const MediaItem& item) {
    QStringList parts;
    for (const QString& part : {item.artist, item.albumTitle}) {
        if (!part.isEmpty()) {
            parts.append(part);
        }
    }
    return parts.join(QStringLiteral(" \u2014 "));
}

// Two lines per song, its length on the right and a check mark when picked; rows tall enough for a finger.
class SongDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // No width of its own: the list stretches every row to its own width. The width of the rect asked
    // with would be the list's at the first asking (640 before it is placed), kept for every row.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, kRowHeight}; }

    // Picking goes through the list's click, not the default check box area.
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
        return false;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The view uses one painter for its rows; pen and font changes must not leak into the next
        // row.
        painter->save();
        const QRect area = option.rect;
        const bool picked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        painter->fillRect(area, picked ? kPickedBackground : QColor(Qt::white));
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(kTint, 2));
            // The pen is 2 wide and centred on the rectangle's edge, so the rectangle is inset to
            // keep the whole stroke inside the row.
            painter->drawRect(area.adjusted(1, 1, -2, -2));
        }
        painter->setPen(QColor(224, 224, 228));
        painter->drawLine(area.left() + 16, area.bottom(), area.right(), area.bottom());

        const QRect inner = area.adjusted(16, 8, -16, -8);
        QFont small = option.font;
        small.setPixelSize(13);
        const QString duration = index.data(DurationRole).toString();
        const int durationWidth = QFontMetrics(small).horizontalAdvance(duration) + 8;
        const int markWidth = 28;
        // Room for the check mark is kept even when the row is not picked, so the text does not
        // shift on a pick. In a row 400 wide, inner is 368 wide; a duration 30 wide takes 38 with
        // its margin, which leaves 368 - (38 + 28) = 302 for the text.
        const QRect text = inner.adjusted(0, 0, -(durationWidth + markWidth), 0);

        QFont title = option.font;
        title.setPixelSize(16);
        title.setBold(true);
        painter->setFont(title);
        painter->setPen(kText);
        // The title gets slightly more than half: in a row 60 high the text area is 44 high, the
        // title takes 44 / 2 + 2 = 24 and the detail line below it 20.
        const QRect top(text.left(), text.top(), text.width(), text.height() / 2 + 2);
        painter->drawText(top, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(title).elidedText(index.data(Qt::DisplayRole).toString(),
                                                         Qt::ElideRight, top.width()));
        painter->setFont(small);
        painter->setPen(kDetail);
        const QRect bottom(text.left(), top.bottom(), text.width(), text.bottom() - top.bottom());
        painter->drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(small).elidedText(index.data(DetailRole).toString(), Qt::ElideRight,
                                                         bottom.width()));
        const QRect length(text.right(), inner.top(), durationWidth, inner.height());
        painter->drawText(length, Qt::AlignRight | Qt::AlignVCenter, duration);
        if (picked) {
            QFont mark = option.font;
            mark.setPixelSize(20);
            mark.setBold(true);
            painter->setFont(mark);
            painter->setPen(kTint);
            painter->drawText(QRect(inner.right() - markWidth + 4, inner.top(), markWidth, inner.height()),
                              Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("\u2713"));
        }
        painter->restore();
    }
};

} // namespace

// The songs as the search shows them; picks are kept by identifier, so they survive a search or a rescan.
class MediaPickerModel final : public QAbstractListModel {
public:
    explicit MediaPickerModel(QObject* parent) : QAbstractListModel(parent) {}

    // Replaces all songs and rebuilds what is derived from them. filter() has to come last,
    // because it reads the new search texts and stores indexes into the new m_songs; the search
    // and the picks stay as they were. Pointers handed out by songAt() and songWithId() are
    // invalid afterwards.
    void setSongs(std::vector<MediaItem> songs) {
        beginResetModel();
        m_songs = std::move(songs);
        m_byId.clear();
        for (std::size_t i = 0; i < m_songs.size(); ++i) {
            // emplace() keeps the first entry, so of two songs with the same identifier the
            // earlier one is found.
            m_byId.emplace(m_songs[i].persistentID, i);
            m_searchText.push_back({});
        }
        m_searchText.resize(m_songs.size());
        for (std::size_t i = 0; i < m_songs.size(); ++i) {
            const MediaItem& song = m_songs[i];
            // The line breaks keep a word from matching across two fields: with the title "Blue"
            // and the artist "Moon", "emo" finds nothing. A search word cannot contain a line
            // break itself, since setSearch() turns all white space into single spaces.
            m_searchText[i] =
                song.title + QLatin1Char('\n') + song.artist + QLatin1Char('\n') + song.albumTitle;
        }
        filter();
        endResetModel();
    }

    void setSearch(const QString& text) {
        beginResetModel();
        m_search = text.simplified();
        filter();
        endResetModel();
    }

    void setPicked(const std::unordered_set<quint64>& picked) {
        m_picked = picked;
        // With no visible row the last index would be row -1, which is not a valid range to
        // announce.
        if (!m_visible.empty()) {
            emit dataChanged(index(0), index(static_cast<int>(m_visible.size()) - 1), {Qt::CheckStateRole});
        }
    }

    // The row counts visible songs, so it goes through m_visible to reach m_songs. An invalid
    // index has row -1 and gives nullptr, which data() and toggleRow() rely on. The pointer holds
    // until the next setSongs().
    const MediaItem* songAt(int row) const {
        if (row < 0 || row >= static_cast<int>(m_visible.size())) {
            return nullptr;
        }
        return &m_songs[m_visible[static_cast<std::size_t>(row)]];
    }

    // Looks among all songs, not just the visible ones, so a pick that the current search hides is
    // still found.
    const MediaItem* songWithId(quint64 id) const {
        const auto it = m_byId.find(id);
        return it == m_byId.end() ? nullptr : &m_songs[it->second];
    }

    // Counts the songs before the search is applied; showState() needs it to tell an empty library
    // from a search without a match.
    std::size_t songCount() const { return m_songs.size(); }

    // A flat list: rows have no children, so a valid parent gets 0.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_visible.size());
    }

    // The checkable flag goes with the check state that data() reports. setData() is not
    // overridden, so a view cannot change a pick by itself; the state comes in through
    // setPicked().
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                               : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const MediaItem* song = songAt(index.row());
        if (!song) {
            return {};
        }
        switch (role) {
        case Qt::DisplayRole:
            return song->title;
        case DetailRole:
            return detailOf(*song);
        case DurationRole:
            return formatPlaybackDuration(song->playbackDuration);
        case Qt::CheckStateRole:
            return m_picked.count(song->persistentID) ? Qt::Checked : Qt::Unchecked;
        case Qt::AccessibleTextRole: {
            QStringList parts{song->title};
            const QString detail = detailOf(*song);
            if (!detail.isEmpty()) {
                parts.append(detail);
            }
            parts.append(formatPlaybackDuration(song->playbackDuration));
            return parts.join(QStringLiteral(", "));
        }
        case Qt::ToolTipRole:
            return song->path;
        default:
            return {};
        }
    }

private:
    // Keeps a song when every word occurs somewhere in its title, artist or album, in any order
    // and ignoring case: "moon blue" finds the title "Blue Moon". Without words all_of() is true
    // for each song, so an empty search shows them all. Callers wrap this in a model reset,
    // because the rows change without further notice.
    void filter() {
        m_visible.clear();
        m_visible.reserve(m_songs.size());
        const QStringList words = m_search.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (std::size_t i = 0; i < m_songs.size(); ++i) {
            const bool matches = std::all_of(words.begin(), words.end(), [&](const QString& word) {
                return m_searchText[i].contains(word, Qt::CaseInsensitive);
            });
            if (matches) {
                m_visible.push_back(i);
            }
        }
    }

    std::vector<MediaItem> m_songs;
    // Runs parallel to m_songs: the same index belongs to the same song.
    std::vector<QString> m_searchText;
    std::unordered_map<quint64, std::size_t> m_byId;
    // Indexes into m_songs of the rows shown, in the order the library gave; the position in this
    // vector is the row number.
    std::vector<std::size_t> m_visible;
    std::unordered_set<quint64> m_picked;
    QString m_search;
};

// The song list tells the selections it makes itself (a click, a key) from those made around it: a screen
// reader's toggle on a row selects or deselects it directly, and that is a tap on the row.
class SongList final : public QListView {
public:
    // Held while the list or its controller change the selection themselves.
    class Own {
    public:
        // The cast holds only for a SongList, so pass no other kind of list.
        explicit Own(QListView* list) : m_list(static_cast<SongList*>(list)) {
            if (m_list) {
                ++m_list->m_own;
            }
        }
        ~Own() {
            if (m_list) {
                --m_list->m_own;
            }
        }
        Own(const Own&) = delete;
        Own& operator=(const Own&) = delete;

    private:
        // A guarded pointer, because the list may be destroyed while an Own is held: a click can
        // end the sheet from inside the list's own event handler. The destructor then finds null
        // and leaves the counter alone.
        QPointer<SongList> m_list;
    };
    bool selectsItself() const { return m_own > 0; }

protected:
    // The base class selects the row on a press and emits clicked on the release. Without the
    // guard one tap would toggle the row twice, first through the selection and then through the
    // click, and leave it as it was.
    void mousePressEvent(QMouseEvent* event) override {
        const Own own(this);
        QListView::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const Own own(this);
        QListView::mouseMoveEvent(event);
    }
    // clicked is emitted inside the base call, so toggleRow(), and with it perhaps the delegate,
    // runs while the guard is held.
    void mouseReleaseEvent(QMouseEvent* event) override {
        const Own own(this);
        QListView::mouseReleaseEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        const Own own(this);
        QListView::mouseDoubleClickEvent(event);
    }
    // Arrow keys move the selection through the base class; guarded, they only move about the list
    // and pick nothing.
    void keyPressEvent(QKeyEvent* event) override {
        const Own own(this);
        QListView::keyPressEvent(event);
    }
    // Gaining the focus can make the view choose a current row by itself, which must not count as
    // a tap.
    void focusInEvent(QFocusEvent* event) override {
        const Own own(this);
        QListView::focusInEvent(event);
    }

private:
    // A counter and not a flag, since guards can nest: an inner one that ends must not lift the
    // outer one.
    int m_own = 0;
};

// Gives nullptr when the program has no media library, so callers must check. The controller has
// to be owned by a shared_ptr, because finish() keeps it alive through weak_from_this().
std::shared_ptr<MediaPickerController> MediaPickerController::create(MediaType type) {
    if (!Services::instance().mediaLibrary) {
        return nullptr;
    }
    return std::shared_ptr<MediaPickerController>(new MediaPickerController(type));
}

MediaPickerController::MediaPickerController(MediaType type)
    : ViewController(QStringLiteral("MediaPickerController")), m_type(type) {
    setModalPresentationStyle(PresentationStyle::FullScreen);
}

MediaPickerController::~MediaPickerController() = default;

void MediaPickerController::setDelegate(MediaPickerControllerDelegate* delegate) {
    m_delegate = delegate;
}

MediaPickerControllerDelegate* MediaPickerController::delegate() const {
    return m_delegate.get();
}

QWidget* MediaPickerController::loadView() {
    auto* view = new QWidget;
    view->setAutoFillBackground(true);
    setPaletteColor(view, QPalette::Window, Qt::white);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const SheetBar sheet =
        makeSheetBar(QStringLiteral("pickerBar"), localized(QStringLiteral("Lang_MusicPicker_Cancel")),
                     localized(QStringLiteral("Lang_MusicPicker_Title")),
                     localized(QStringLiteral("Lang_MusicPicker_Done")));
    m_cancelButton = sheet.left;
    m_doneButton = sheet.right;
    m_title = sheet.title;
    for (QPushButton* button : {m_cancelButton.data(), m_doneButton.data()}) {
        setPaletteColor(button, QPalette::ButtonText, kTint);
    }
    column->addWidget(sheet.bar);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("pickerSearch"));
    m_search->setPlaceholderText(localized(QStringLiteral("Lang_MusicPicker_Search")));
    m_search->setAccessibleName(localized(QStringLiteral("Lang_MusicPicker_Search")));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 8, 12, 8);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);

    m_model = new MediaPickerModel(this);
    m_list = new SongList;
    m_list->setObjectName(QStringLiteral("pickerList"));
    m_list->setAccessibleName(localized(QStringLiteral("Lang_MusicPicker_Title")));
    // Setting a model gives the list a new selection model, so this has to come before the
    // connection to selectionModel() below.
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SongDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    // Holds because sizeHint() gives each row the same height; rows of differing heights would be
    // laid out wrongly with it.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QScroller::grabGesture(m_list->viewport(), QScroller::TouchGesture);
    column->addWidget(m_list, 1);

    m_empty = new QLabel;
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(24, 24, 24, 24);
    setPaletteColor(m_empty, QPalette::WindowText, kDetail);
    // The message shares the list's place in the column; showState() shows one of the two and
    // hides the other.
    column->addWidget(m_empty, 1);

    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_doneButton, &QPushButton::clicked, this, [this] { done(); });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { setSearchText(text); });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { toggleRow(index.row()); });
    // A screen reader's toggle selects the row (clearing the selection first); that is a tap on it. The
    // row is left current but not selected, so the next toggle on it selects it again and unpicks it.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) {
                // Clearing a selection also emits this signal, with nothing newly selected; that
                // is no tap. Changes made under a SongList::Own are skipped too, as the click or
                // the key handling deals with those.
                if (!m_list || static_cast<SongList*>(m_list.data())->selectsItself() || selected.isEmpty()) {
                    return;
                }
                const QModelIndex index = selected.indexes().front();
                {
                    // The guard keeps the changes below from coming back into this handler. It
                    // ends before toggleRow(), and the index was taken before the selection is
                    // cleared.
                    const SongList::Own own(m_list);
                    m_list->selectionModel()->clearSelection();
                    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
                }
                toggleRow(index.row());
            });
    // The filter sees keys before the field and the list do, so Return, Escape and the moves
    // between the two work the same wherever the focus is.
    m_search->installEventFilter(this);
    m_list->installEventFilter(this);

    if (MediaLibrary* library = Services::instance().mediaLibrary.get()) {
        // Connected before the rescan is asked for, so that its announcement is not missed. The
        // reloadSongs() below then shows what the library knows already, or the loading message.
        connect(library, &MediaLibrary::libraryDidChange, this, [this] { reloadSongs(); });
        // Songs added since the last look show up when the scan is done.
        library->rescan();
    }
    reloadSongs();
    return view;
}

void MediaPickerController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (m_search) {
        m_search->setFocus(Qt::OtherFocusReason);
    }
}

void MediaPickerController::reloadSongs() {
    MediaLibrary* library = Services::instance().mediaLibrary.get();
    if (!m_model) {
        return;
    }
    // Until the library has been read once, the sheet says so instead of waiting for it.
    if (library && library->isReady()) {
        // Resetting the model can disturb the list's current row and selection; the guard keeps
        // that from being taken for a tap.
        const SongList::Own own(m_list);
        m_model->setSongs(library->songs());
    }
    // The picks are passed on even when the songs were not replaced, so the check marks always
    // follow m_picks.
    std::unordered_set<quint64> picked(m_picks.begin(), m_picks.end());
    m_model->setPicked(picked);
    showState();
}

void MediaPickerController::setSearchText(const QString& text) {
    // A call from code with a new text only fills the field; textChanged then calls again with
    // equal texts, and that second call does the filtering. Field and filter thus stay in step,
    // and the search runs once.
    if (m_search && m_search->text() != text) {
        m_search->setText(text); // comes back here through textChanged
        return;
    }
    if (m_model) {
        const SongList::Own own(m_list);
        m_model->setSearch(text);
        showState();
    }
}

void MediaPickerController::showState() {
    if (!m_model || !m_list || !m_empty) {
        return;
    }
    MediaLibrary* library = Services::instance().mediaLibrary.get();
    QString message;
    // The order matters: a library that is not ready has no songs in the model either, and would
    // otherwise be reported as empty.
    if (!library || !library->isReady()) {
        message = localized(QStringLiteral("Lang_MusicPicker_Loading"));
    } else if (m_model->songCount() == 0) {
        message = localized(QStringLiteral("Lang_MusicPicker_Empty"));
    } else if (m_model->rowCount() == 0) {
        message = localized(QStringLiteral("Lang_MusicPicker_NoMatch"));
    }
    m_empty->setText(message);
    m_empty->setVisible(!message.isEmpty());
    m_list->setVisible(message.isEmpty());
    if (m_title) {
        // The title counts the picks, including those that the current search hides.
        m_title->setText(m_picks.empty() ? localized(QStringLiteral("Lang_MusicPicker_Title"))
                                         : format(localized(QStringLiteral("Lang_MusicPicker_Picked_i")),
                                                  {static_cast<int>(m_picks.size())}));
    }
}

// Picks the song in a visible row, or takes the pick back. With several allowed and 7 and 9
// picked, a tap on 7 leaves 9. With one allowed, a new pick replaces the old one and finishes the
// sheet at once. Rows out of range and taps after the finish are ignored.
void MediaPickerController::toggleRow(int row) {
    if (m_finished || !m_model) {
        return;
    }
    const MediaItem* song = m_model->songAt(row);
    if (!song) {
        return;
    }
    const quint64 id = song->persistentID;
    const auto at = std::find(m_picks.begin(), m_picks.end(), id);
    if (at != m_picks.end()) {
        m_picks.erase(at);
    } else {
        if (!m_multiple) {
            m_picks.clear();
        }
        // Appended at the end, so m_picks keeps the order in which the songs were tapped.
        m_picks.push_back(id);
    }
    std::unordered_set<quint64> picked(m_picks.begin(), m_picks.end());
    m_model->setPicked(picked);
    showState();
    // This stays the last step, as the delegate is called from here and may dismiss the sheet.
    if (!m_multiple && !m_picks.empty()) {
        done();
    }
}

// Copies the picked songs in the order they were picked. A pick whose identifier is no longer in
// the model, say after a rescan, is left out, so the result can be shorter than m_picks.
std::vector<MediaItem> MediaPickerController::pickedItems() const {
    std::vector<MediaItem> items;
    if (!m_model) {
        return items;
    }
    for (const quint64 id : m_picks) {
        if (const MediaItem* song = m_model->songWithId(id)) {
            items.push_back(*song);
        }
    }
    return items;
}

// Counts the rows left by the search; 0 before the view is loaded.
int MediaPickerController::visibleRowCount() const {
    return m_model ? m_model->rowCount() : 0;
}

// Asks pickedItems() and not m_picks, so the delegate is not handed an empty list when the picked
// songs have left the library.
void MediaPickerController::done() {
    // As on the phone, Done without a pick is a cancel.
    finish(!pickedItems().empty());
}

void MediaPickerController::cancel() {
    finish(false);
}

// The one way out of the sheet. The delegate hears of either a pick or a cancel, and of that once.
void MediaPickerController::finish(bool picked) {
    if (m_finished) {
        return;
    }
    // Set before the delegate is called, so a second click or a call back into this controller
    // during that call does nothing.
    m_finished = true;
    for (QPushButton* button : {m_cancelButton.data(), m_doneButton.data()}) {
        if (button) {
            button->setEnabled(false);
        }
    }
    // Its presenter dismisses it from inside the delegate call; it must outlive the click.
    if (auto self = weak_from_this().lock()) {
        releaseLater(std::move(self));
    }
    MediaPickerControllerDelegate* target = delegate();
    // With no delegate to dismiss the sheet, it dismisses itself.
    if (!target) {
        dismissViewController(true);
    } else if (picked) {
        target->mediaPickerDidPickMediaItems(*this, pickedItems());
    } else {
        target->mediaPickerDidCancel(*this);
    }
}

// Handles the keys of the search field and the list; returning true keeps a key from the widget it
// was meant for. Keys not used here go on to the base class and then to the widget, such as arrows
// within the list.
bool MediaPickerController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return ViewController::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        cancel();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        done();
        return true;
    default:
        break;
    }
    // Down and Page Down leave the field for the list, unless there is no row to go to.
    if (watched == m_search && (key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) &&
        m_model->rowCount() > 0) {
        m_list->setFocus(Qt::TabFocusReason);
        if (!m_list->currentIndex().isValid()) {
            // Making the first row current also selects it; the guard keeps that from picking the
            // song.
            const SongList::Own own(m_list);
            m_list->setCurrentIndex(m_model->index(0));
        }
        return true;
    }
    if (watched == m_list) {
        // Consumed even without a current row, since a space would otherwise count as typing below
        // and land in the search field.
        if (key->key() == Qt::Key_Space) {
            if (m_list->currentIndex().isValid()) {
                toggleRow(m_list->currentIndex().row());
            }
            return true;
        }
        // Up on the first row returns to the search; without a current row, row() is -1 and the
        // same applies.
        if (key->key() == Qt::Key_Up && m_list->currentIndex().row() <= 0) {
            m_search->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        // Typing in the list goes on with the search.
        const QString text = key->text();
        // Keys such as Backspace carry a control character, which is not printable, and shortcuts
        // with Ctrl or Alt are left alone too.
        if (!text.isEmpty() && text.at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // This focus reason does not select the field's text as a tab reason would, so the
            // insert adds to the search instead of replacing it.
            m_search->setFocus(Qt::OtherFocusReason);
            m_search->insert(text);
            return true;
        }
    }
    return ViewController::eventFilter(watched, event);
}

} // namespace platform
