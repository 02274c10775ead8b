#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <vector>

namespace Ui {
class CaloriesResultViewController;
}
namespace db {
class Connection;
}
class QLabel;
class QPushButton;

// The calories burnt today, in the last 7 and 30 calendar days and in all, with a confirmed reset that
// deletes every recorded result.
class CaloriesResultViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
    Q_OBJECT
public:
    CaloriesResultViewController();
    ~CaloriesResultViewController() override;

    void viewDidLoad() override;

    void getResults();
    // The calories of the rows dated after today minus n calendar days (n of 1 is today alone, 7 today
    // and the six days before); all rows for n of 0 or less. 0.0 when the database cannot be read.
    double getCalories(int n);
    platform::TableViewCell* createAndGetCell(int row, platform::TableView* table);
    void BtnClickedBack();
    void BtnClickedReset();
    void alertshow();
    void reset_all_tdata();

    int numberOfSectionsInTableView(platform::TableView* table) override;
    QString titleForHeaderInSection(platform::TableView* table, int section) override;
    int numberOfRowsInSection(platform::TableView* table, int section) override;
    int heightForRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* table,
                                                   const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;

    platform::TableView* m_ctrlTable = nullptr;
    QPushButton* m_ctrlBackBtn = nullptr;
    QLabel* m_ctrlLblTitle = nullptr;
    QLabel* m_ctrlLblSubTitle = nullptr;
    QPushButton* m_ctrlBtnReset = nullptr;
    // The four sums in row order once loaded.
    std::vector<double> m_arrResults;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::CaloriesResultViewController& form);
    double getCalories(int n, db::Connection& connection);
    // Deletes every result; false (logged) when the database could not be opened or the delete failed.
    bool deleteAllResults();

    platform::ScreenForm<Ui::CaloriesResultViewController> m_form;
};
