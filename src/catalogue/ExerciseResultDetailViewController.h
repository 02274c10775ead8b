#pragma once

#include "platform/foundation/Duration.h"
#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace Ui {
class ExerciseResultDetailViewController;
}
namespace platform {
class ImageView;
class TextView;
} // namespace platform
class QLabel;
class QPushButton;

// One exercise's results: its name, description and pictures, the date it was last done, seven
// statistics and the way to its graph. Everything is read once, when the view loads.
class ExerciseResultDetailViewController : public platform::ViewController,
                                           public platform::TableViewDataSource,
                                           public platform::TableViewDelegate {
    Q_OBJECT
public:
    ExerciseResultDetailViewController();
    ~ExerciseResultDetailViewController() override;

    static constexpr int rowCount() { return 9; }
    static constexpr int graphRow() { return 8; }
    // One whole cycle of the pictures.
    static constexpr platform::Seconds animationDuration() { return platform::Seconds(2.0); }
    // The improvement from the first to the latest result in per cent; 0 when the first is below 1.
    static double improvement(int first, int latest);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void setValues();
    QString getCellValue(int row) const;
    platform::TableViewCell* createAndGetCell(int row, platform::TableView* table);
    void Row_Selected(const platform::IndexPath& indexPath);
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

    // The exercise shown; set before the view loads.
    int m_iExerciseId = 0;
    QString m_strDateLastComplete;
    QString m_strInitialReps;
    QString m_strMinReps;
    QString m_strMaxReps;
    QString m_strAvgReps;
    QString m_strPercentImprovement;
    QString m_strTotalReps;
    QString m_strCalorieBurnt;

    QLabel* m_ctrlLblName = nullptr;
    platform::TextView* m_ctrlLblDesc = nullptr;
    platform::ImageView* m_ctrlImgExercise = nullptr;
    platform::TableView* m_ctrlTable = nullptr;
    QPushButton* m_ctrlBtnBack = nullptr;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::ExerciseResultDetailViewController& form);
    // The tablet's form: the exercise in a column beside the table.
    void layOutSideBySide();
    // The exercise's name, description and pictures from the resource database.
    void showExercise();
    // The statistics from the user database.
    void readResults();

    platform::ScreenForm<Ui::ExerciseResultDetailViewController> m_form;
};
