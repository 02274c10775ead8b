/*
 * Declares a menu screen that is its own table's data source and delegate. The table asks it for
 * rows and reports taps, and taps end in one of the open methods, which push a new screen. The
 * widget pointers are filled while the view loads and are null before that.
 */
#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace Ui {
class InfoListViewController;
}
class QLabel;
class QPushButton;

// The phone's information menu: general information, the exercise list, feedback and the
// miscellaneous page.
class InfoListViewController : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
    Q_OBJECT
public:
    InfoListViewController();
    ~InfoListViewController() override;

    void viewDidLoad() override;

    // `row` counts from 0. With a null `table` the cell belongs to the caller, who must delete it;
    // the result may be null.
    platform::TableViewCell* createAndGetCell(int row, platform::TableView* table);
    // Common end of row taps and accessory taps; does nothing for a row without an entry.
    void Row_Selected(const platform::IndexPath& indexPath);
    void openInfo();
    void openExerciseList();
    void openFeedback();
    void openMisc();
    void BtnClickedBack();

    int numberOfSectionsInTableView(platform::TableView* table) override;
    QString titleForHeaderInSection(platform::TableView* table, int section) override;
    int numberOfRowsInSection(platform::TableView* table, int section) override;
    int heightForRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* table,
                                                   const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(platform::TableView* table,
                                                  const platform::IndexPath& indexPath) override;

    // These three point at widgets of the loaded form and are set by takeOutlets.
    platform::TableView* m_ctrlTable = nullptr;
    QLabel* m_ctrlLblTitle = nullptr;
    QPushButton* m_ctrlBackBtn = nullptr;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::InfoListViewController& form);
    // Pushes with animation; ignores a null screen or a missing navigation controller.
    void push(std::shared_ptr<platform::ViewController> screen);

    platform::ScreenForm<Ui::InfoListViewController> m_form;
};
