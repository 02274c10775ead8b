#pragma once

#include "catalogue/ImageCellInfo.h"
#include "catalogue/ImagePreloaderDelegate.h"

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class ExerciseListViewController;
}
class ExerciseListCellView;
class ImagePreloader;
class QLabel;
class QPushButton;

// The illustrated exercise list. Mode 1 (information) opens an exercise's detail, mode 2 (results) its
// results. Pictures decode in the background for a window of rows around the first visible one.
class ExerciseListViewController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public ImagePreloaderDelegate {
    Q_OBJECT
public:
    ExerciseListViewController();
    ~ExerciseListViewController() override;

    static constexpr int rowHeight() { return 90; }
    static constexpr int imagesBefore() { return 6; }
    static constexpr int imagesAfter() { return 10; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void getAllRecords();
    void initiateImagePreload();
    platform::TableViewCell* createAndGetCell(int row, platform::TableView* table);
    void Row_Selected(const platform::IndexPath& indexPath);
    void BtnClickedBack();
    void cleanUp();

    int numberOfRowsInSection(platform::TableView* table, int section) override;
    int heightForRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* table,
                                                   const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(platform::TableView* table,
                                                  const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::TableView* table) override;

    std::optional<QString> fileForLoadingAtIndex(int row) override;
    void onImageLoadingComplete(LoadedImage& slot) override;

    QLabel* m_ctrlLblTitle = nullptr;
    platform::TableView* m_ctrlTable = nullptr;
    QPushButton* backButton = nullptr;
    // One per row, in row order; the detail screen refers to them while the list lives.
    std::vector<std::unique_ptr<ImageCellInfo>> m_arrRecords;
    std::shared_ptr<ImagePreloader> m_ImagePreloader;
    // 1 information, 2 results; set before the view loads.
    int m_iType = 0;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::ExerciseListViewController& form);
    // Where a row opens in results mode: that exercise's results screen.
    void openExerciseResults(const ImageCellInfo& record);

    platform::ScreenForm<Ui::ExerciseListViewController> m_form;
    // The target of the preload pass that follows a resize.
    char m_layoutPass = 0;
};
