#pragma once

#include "platform/TableView.h"

#include <memory>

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

    QLabel* m_ctrlLblExercise = nullptr;
    QLabel* m_ctrlLblTarget = nullptr;

private:
    std::unique_ptr<Ui::StartPreviewTitleCellView> ui;
};
