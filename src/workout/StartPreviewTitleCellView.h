/*
 * Declares a heading cell whose setValues takes no arguments, since both texts come from fixed
 * translation keys and not from a session.
 */
#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"

namespace Ui {
class StartPreviewTitleCellView;
}
class QLabel;

// The first row of the start preview's table: the column titles.
class StartPreviewTitleCellView : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit StartPreviewTitleCellView(QWidget* parent = nullptr);
    ~StartPreviewTitleCellView() override;

    void setValues();

    // Null until the constructor has loaded the form.
    QLabel* m_ctrlLblExercise = nullptr;
    QLabel* m_ctrlLblTarget = nullptr;

private:
    void takeOutlets(Ui::StartPreviewTitleCellView& form);
    platform::ScreenForm<Ui::StartPreviewTitleCellView> m_form;
};
