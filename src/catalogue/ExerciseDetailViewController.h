#pragma once

#include "platform/foundation/Duration.h"
#include "platform/ui/ScreenForm.h"
#include "platform/ui/ViewController.h"

namespace Ui {
class ExerciseDetailViewController;
}
namespace platform {
class ImageView;
class TextView;
} // namespace platform
class QLabel;
class QPushButton;
struct ImageCellInfo;

// One exercise of the list: its name, description and pictures as an endless animation, read afresh
// from the resource database.
class ExerciseDetailViewController : public platform::ViewController {
    Q_OBJECT
public:
    ExerciseDetailViewController();
    ~ExerciseDetailViewController() override;

    // One whole cycle of all frames.
    static constexpr platform::Seconds animationDuration() { return platform::Seconds(2.0); }

    void viewDidLoad() override;
    void setValues();
    void BtnClickedBack();

    QPushButton* m_ctrlBtnBack = nullptr;
    QLabel* m_ctrlLblName = nullptr;
    platform::TextView* m_ctrlLblDesc = nullptr;
    platform::ImageView* m_ctrlImgExercise = nullptr;
    // The list's record of the exercise; the list beneath this screen owns it.
    const ImageCellInfo* m_ImageCellInfo = nullptr;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::ExerciseDetailViewController& form);
    platform::ScreenForm<Ui::ExerciseDetailViewController> m_form;
};
