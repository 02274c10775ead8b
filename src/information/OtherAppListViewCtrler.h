#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <QVariantList>
#include <QVariantMap>

namespace Ui {
class OtherAppListViewCtrler;
}
namespace platform {
class TextView;
}
class QLabel;
class QPushButton;

// The two-level list of other applications from "OtherApps.plist": the groups, or the applications of
// one group. Each level is its own screen with its own copy of the list, read when it is created.
class OtherAppListViewCtrler : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
    Q_OBJECT
public:
    OtherAppListViewCtrler();
    ~OtherAppListViewCtrler() override;

    void viewDidLoad() override;

    // Negative: the groups; 0 or more: the applications of that group.
    int m_iGroupNumber = -1;
    // The whole root array of "OtherApps.plist"; empty when the file is missing or not an array.
    QVariantList otherApps;

    void Row_Selected(const platform::IndexPath& indexPath);
    void Display_Sub_Group(int group);
    void BtnClickedEMail();
    void BtnClickedBack();

    int numberOfSectionsInTableView(platform::TableView* table) override;
    int numberOfRowsInSection(platform::TableView* table, int section) override;
    int heightForRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* table,
                                                   const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(platform::TableView* table,
                                                  const platform::IndexPath& indexPath) override;

    platform::TableView* m_ctrlTable = nullptr;
    QLabel* m_ctrlLblTitle = nullptr;
    platform::TextView* m_ctrlTxtDesc = nullptr;
    QPushButton* m_ctrlBtnJoin = nullptr;
    QPushButton* m_ctrlBackBtn = nullptr;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::OtherAppListViewCtrler& form);
    bool isGroupLevel() const { return m_iGroupNumber < 0; }
    QVariantMap group() const;
    // The rows of this level: groups, or the group's applications.
    QVariantList rows() const;
    QVariantMap row(int index) const;

    platform::ScreenForm<Ui::OtherAppListViewCtrler> m_form;
};
