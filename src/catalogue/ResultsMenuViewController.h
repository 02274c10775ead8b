/*
 * Declares the controller of the results menu, which is at once the screen, its table's data
 * source and its delegate. The table calls back into the overrides, and these share
 * createAndGetCell for making cells and Row_Selected for opening a screen.
 */
#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace Ui {
// Declared only, so that users of this header do not depend on the generated form header.
class ResultsMenuViewController;
}
class QLabel;
class QPushButton;

// The phone's results menu: each exercise's results through the exercise list, and the calories.
class ResultsMenuViewController : public platform::ViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
    Q_OBJECT
public:
    ResultsMenuViewController();
    ~ResultsMenuViewController() override;

    void viewDidLoad() override;

    // The table may be null, as when a row's height is measured; the result is null when no
    // fitting cell can be had.
    platform::TableViewCell* createAndGetCell(int row, platform::TableView* table);
    // Takes both a tap on the row and one on its accessory, so the two cannot lead to different
    // screens.
    void Row_Selected(const platform::IndexPath& indexPath);
    void openExerciseResult();
    void openCaloriesResult();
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

    // The three outlets are null until loadView has run.
    platform::TableView* m_ctrlTable = nullptr;
    QPushButton* m_ctrlBackBtn = nullptr;
    QLabel* m_ctrlLblTitle = nullptr;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::ResultsMenuViewController& form);
    platform::ScreenForm<Ui::ResultsMenuViewController> m_form;
};
