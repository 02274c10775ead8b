#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"

namespace Ui {
class ExerciseListCellView;
}
namespace platform {
class ActivityIndicatorView;
class ImageView;
} // namespace platform
class QLabel;
struct ImageCellInfo;

// A row of the exercise list: the exercise's list picture, or a spinning indicator until it is ready,
// and its name.
class ExerciseListCellView : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit ExerciseListCellView(QWidget* parent = nullptr);
    ~ExerciseListCellView() override;

    QWidget* contentView() const;
    void setValues();

    platform::ImageView* m_ctrlImage = nullptr;
    QLabel* m_ctrlText = nullptr;
    platform::ActivityIndicatorView* m_ctrlActivity = nullptr;
    // The row's record; the list owns it.
    const ImageCellInfo* m_ImageCellInfo = nullptr;

private:
    void takeOutlets(Ui::ExerciseListCellView& form);
    platform::ScreenForm<Ui::ExerciseListCellView> m_form;
};
