/*
 * Declares a controller that its table calls back for counts, heights, cells and taps. The outlet
 * pointers start out null and are filled by takeOutlets while loadView runs, so the methods that
 * use them must not be called earlier. Each row has its own open method, and these all go through
 * the private push.
 */
#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace Ui {
// The class generated from the .ui form. It shares the controller's name and is told apart by the
// namespace alone.
class NewSettingsViewCtrler;
}
namespace platform {
class ActivityIndicatorView;
}
class QLabel;
class QPushButton;

// The phone's settings menu: six rows, each pushing the screen of one setting.
class NewSettingsViewCtrler : public platform::ViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate {
    Q_OBJECT
public:
    explicit NewSettingsViewCtrler(QString nibName = QStringLiteral("NewSettingsViewCtrler"));
    ~NewSettingsViewCtrler() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // With a single section, index paths are built as section 0 plus the row, as viewWillAppear
    // does.
    int numberOfSectionsInTableView(platform::TableView*) override { return 1; }
    int numberOfRowsInSection(platform::TableView* table, int section) override;
    QString titleForHeaderInSection(platform::TableView*, int) override { return QString(); }
    int heightForRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* table,
                                                   const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(platform::TableView* table,
                                                  const platform::IndexPath& indexPath) override;

    // Gives a filled cell for the row, or null if none can be made.
    platform::TableViewCell* createAndGetCell(int row, platform::TableView* table);
    // Remembers the row in m_iFocusRow, then opens its screen; a row outside 0 to 5 opens nothing.
    void Row_Selected(const platform::IndexPath& indexPath);

    void openBodyWeight();
    // Unlike the other rows, its screen is created by name through the interface registry.
    void openSessionSelector();
    void openReminder();
    void openGenderSelect();
    void openDifficulty();
    void openMusic();

    void BtnClickedBack();

    platform::ActivityIndicatorView* m_ctrlActivity = nullptr;
    platform::TableView* m_ctrlTable = nullptr;
    QPushButton* m_ctrlBackBtn = nullptr;
    QLabel* m_ctrlLblTitle = nullptr;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::NewSettingsViewCtrler& form);
    // Pushes a screen of a row, animated; the navigation stack owns it from then on.
    void push(std::shared_ptr<platform::ViewController> screen);

    platform::ScreenForm<Ui::NewSettingsViewCtrler> m_form;
    // The keyboard comes back to the row last opened.
    int m_iFocusRow = 0;
};
