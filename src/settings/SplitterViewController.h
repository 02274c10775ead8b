#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace Ui {
class SplitterViewController;
}
namespace platform {
class ActivityIndicatorView;
}
class QPushButton;

// The tablet's settings, results and information menus: a menu on the left and, beside it, a pane that
// shows the chosen row's screen as the shell's only child. The screen shares the shell's navigation
// stack, so a screen that pops closes the shell and one that pushes covers it.
class SplitterViewController : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
    Q_OBJECT
public:
    SplitterViewController();
    ~SplitterViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // 1 settings, 2 results, 3 information; set by the opener before the view loads.
    int m_iType = 0;

    platform::TableViewCell* createAndGetCell(int row, platform::TableView* table);
    void Row_Selected(const platform::IndexPath& indexPath);
    void openBodyWeight();
    void openSessionSelector();
    void openReminder();
    void openMusic();
    void openDifficulty();
    void openGenderSelect();
    void openExerciseResult();
    void openCaloriesResult();
    void openInfo();
    void openExerciseList();
    void openFeedback();
    void openMisc();
    // Makes the screen the pane's only child.
    void addRightViewCtrler(std::shared_ptr<platform::ViewController> controller);
    void removeAddedViewCtrler();
    void BtnClickedBack();

    // The screen the pane shows; nullptr before a row is chosen.
    platform::ViewController* hostedViewController() const;

    int numberOfSectionsInTableView(platform::TableView* table) override;
    QString titleForHeaderInSection(platform::TableView* table, int section) override;
    int numberOfRowsInSection(platform::TableView* table, int section) override;
    int heightForRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* table,
                                                   const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(platform::TableView* table,
                                                  const platform::IndexPath& indexPath) override;

    platform::ActivityIndicatorView* m_ctrlActivity = nullptr;
    platform::TableView* m_ctrlTable = nullptr;
    QPushButton* m_ctrlBackBtn = nullptr;
    QWidget* m_ctrlRightView = nullptr;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::SplitterViewController& form);
    platform::ScreenForm<Ui::SplitterViewController> m_form;
    int m_iFocusRow = 0;
};
