#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"

namespace Ui {
class ResultOtherCellView;
}
class QLabel;
class QPushButton;

// The first and last rows of an exercise's results: the date it was last done, or the View Graph
// button.
class ResultOtherCellView : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit ResultOtherCellView(QWidget* parent = nullptr);
    ~ResultOtherCellView() override;

    // The height a cell is built with.
    static constexpr int formHeight() { return 68; }

    void setValues(const QString& value);

    QLabel* m_ctrlLblText = nullptr;
    QPushButton* m_ctrlBtn = nullptr;
    int m_iIndex = 0;

private:
    void takeOutlets(Ui::ResultOtherCellView& form);
    platform::ScreenForm<Ui::ResultOtherCellView> m_form;
};
