/*
 * Drives both levels of the application list with one class, where m_iGroupNumber decides which
 * level a screen shows. The table asks this object for its rows, and rows(), row() and group()
 * answer from otherApps for the current level. A tapped row goes through Row_Selected(): on the
 * group level it pushes another screen of this class with the group's number set, on the
 * application level it pushes the application's page with the row's entry. m_iGroupNumber must be
 * set before the view loads, because viewDidLoad() derives the title from it and loads the rows.
 */
#include "information/OtherAppListViewCtrler.h"

#include "ui_OtherAppListViewCtrler.h"

#include "information/OtherAppListCellView.h"
#include "information/OtherAppViewController.h"

#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"

#include <QLabel>
#include <QPushButton>

using platform::localized;

OtherAppListViewCtrler::OtherAppListViewCtrler() : ViewController(QStringLiteral("OtherAppListViewCtrler")) {
    // A property list that is no array converts to an empty list, which leaves the table without
    // rows.
    otherApps = platform::Bundle::main().propertyList(QStringLiteral("OtherApps.plist")).toList();
}

OtherAppListViewCtrler::~OtherAppListViewCtrler() = default;

void OtherAppListViewCtrler::takeOutlets(Ui::OtherAppListViewCtrler& form) {
    m_ctrlTable = form.m_ctrlTable;
    m_ctrlLblTitle = form.m_ctrlLblTitle;
    m_ctrlTxtDesc = form.m_ctrlTxtDesc;
    m_ctrlBtnJoin = form.m_ctrlBtnJoin;
    m_ctrlBackBtn = form.m_ctrlBackBtn;
}

QWidget* OtherAppListViewCtrler::loadView() {
    auto* view = new QWidget;
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(m_ctrlBackBtn);
    // The controller is both data source and delegate, so the table calls back into the methods
    // below.
    m_ctrlTable->setDataSource(this);
    m_ctrlTable->setDelegate(this);
    connect(m_ctrlBtnJoin, &QPushButton::clicked, this, [this] { BtnClickedEMail(); });
    connect(m_ctrlBackBtn, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    return view;
}

void OtherAppListViewCtrler::viewDidLoad() {
    setFirstFocus(m_ctrlTable);
    // On the application level the title is the group's own name from the list, not a localized
    // text; it is empty if the group has none.
    const QString title = isGroupLevel() ? localized(QStringLiteral("Lang_OtherAppList_Title"))
                                         : group().value(QStringLiteral("GroupName")).toString();
    platform::Accessibility::setHeading(m_ctrlLblTitle);
    m_ctrlLblTitle->setText(title);
    m_ctrlTable->setAccessibleName(title);
    m_ctrlTxtDesc->setText(localized(QStringLiteral("Lang_OtherAppList_Desc")));
    // A screen reader reads the short text as the view's name; Tab passes it by.
    m_ctrlTxtDesc->setAccessibleName(m_ctrlTxtDesc->text());
    m_ctrlTxtDesc->setFocusPolicy(Qt::NoFocus);
    m_ctrlBtnJoin->setText(localized(QStringLiteral("Lang_OtherAppList_JOIN")));
    m_ctrlBackBtn->setText(localized(QStringLiteral("RETURN")));
    setBackButton(m_ctrlBackBtn);
    // An empty footer: no separator lines below the last row.
    auto* footer = new QWidget;
    footer->setFixedSize(0, 0);
    m_ctrlTable->setTableFooterView(footer);
    // Comes last, when title, texts and footer are in place.
    m_ctrlTable->reloadData();
}

// An index outside the list gives an empty map, so callers need no check of their own. With three
// groups, 0 to 2 find a group, while -1 and 3 give the empty map.
QVariantMap OtherAppListViewCtrler::group() const {
    return m_iGroupNumber >= 0 && m_iGroupNumber < otherApps.size() ? otherApps.at(m_iGroupNumber).toMap()
                                                                    : QVariantMap();
}

QVariantList OtherAppListViewCtrler::rows() const {
    // A group that is missing or has no "GroupItems" converts to an empty list and so shows no
    // rows.
    return isGroupLevel() ? otherApps : group().value(QStringLiteral("GroupItems")).toList();
}

// The index counts within the current level: with m_iGroupNumber 1, row(2) is the third
// application of the second group.
QVariantMap OtherAppListViewCtrler::row(int index) const {
    const QVariantList all = rows();
    return index >= 0 && index < all.size() ? all.at(index).toMap() : QVariantMap();
}

int OtherAppListViewCtrler::numberOfSectionsInTableView(platform::TableView*) {
    return 1;
}

int OtherAppListViewCtrler::numberOfRowsInSection(platform::TableView*, int) {
    return static_cast<int>(rows().size());
}

platform::TableViewCell* OtherAppListViewCtrler::cellForRowAtIndexPath(platform::TableView* table,
                                                                       const platform::IndexPath& indexPath) {
    // The name matches the one given in registerInterfaces(); a cell of another type makes the
    // cast return null.
    auto* cell = qobject_cast<OtherAppListCellView*>(
        Utility::getTableCellFromXib(table, QStringLiteral("OtherAppListCellView")));
    if (!cell) {
        return nullptr;
    }
    const QVariantMap entry = row(indexPath.row);
    // Groups and applications keep their name and picture under different keys, so the level picks
    // the key.
    const QString name =
        entry.value(isGroupLevel() ? QStringLiteral("GroupName") : QStringLiteral("AppName")).toString();
    const QString picture =
        entry.value(isGroupLevel() ? QStringLiteral("GroupImage") : QStringLiteral("AppIcon")).toString();
    cell->m_ctrlTitle->setText(name);
    // Title, spoken name and picture are set on every call, even when empty, so a reused cell
    // keeps nothing of its former row.
    cell->setAccessibleName(name);
    // A name that names no picture leaves the picture empty.
    cell->m_ctrlImage->setImage(picture.isEmpty() ? QPixmap() : platform::Bundle::main().imageNamed(picture));
    return cell;
}

// Ignores the index path: every row has the same height on both levels.
int OtherAppListViewCtrler::heightForRowAtIndexPath(platform::TableView*, const platform::IndexPath&) {
    // As tall as the cell of the interface file.
    OtherAppListCellView cell;
    return cell.height();
}

void OtherAppListViewCtrler::didSelectRowAtIndexPath(platform::TableView*,
                                                     const platform::IndexPath& indexPath) {
    // The row stays selected, so the user sees where they were on coming back.
    Row_Selected(indexPath);
}

// A tap on the arrow does the same as a tap on the row.
void OtherAppListViewCtrler::accessoryButtonTappedForRowWithIndexPath(platform::TableView*,
                                                                      const platform::IndexPath& indexPath) {
    Row_Selected(indexPath);
}

void OtherAppListViewCtrler::Row_Selected(const platform::IndexPath& indexPath) {
    // Only two levels exist: a screen with a group number of 0 or more leads to an application
    // page, never to a further list.
    if (isGroupLevel()) {
        Display_Sub_Group(indexPath.row);
        return;
    }
    auto* navigation = navigationController();
    if (!navigation) {
        return;
    }
    auto page = std::make_shared<OtherAppViewController>();
    // Set before the push, since the page reads its entry in viewDidLoad().
    page->mAppDict = row(indexPath.row);
    navigation->pushViewController(page, true);
}

void OtherAppListViewCtrler::Display_Sub_Group(int groupNumber) {
    auto* navigation = navigationController();
    if (!navigation) {
        return;
    }
    auto level = std::make_shared<OtherAppListViewCtrler>();
    // Tapping the second row passes 1, which turns the new screen into the list of that group's
    // applications. It has to be set before the push, or the screen could load as the group level.
    level->m_iGroupNumber = groupNumber;
    navigation->pushViewController(level, true);
}

void OtherAppListViewCtrler::BtnClickedEMail() {
    Utility::openUrl(Utility::getRateAppUrl(), this);
}

void OtherAppListViewCtrler::BtnClickedBack() {
    // From a group's applications this leads back to the screen that pushed it, normally the
    // groups.
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
