#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"

namespace Ui {
class CaloriesResultCellView;
}
class QLabel;

// One period of the calories screen: its name and the calories burnt in it.
class CaloriesResultCellView : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit CaloriesResultCellView(QWidget* parent = nullptr);
    ~CaloriesResultCellView() override;

    // The period's label key for rows 0 to 3; empty otherwise.
    static QString titleKey(int index);
    // The height a cell is built with.
    static constexpr int formHeight() { return 68; }

    void setValues();

    QLabel* m_ctrlLblText = nullptr;
    QLabel* m_ctrlLblValue = nullptr;
    int m_iIndex = 0;
    double m_dbCalorie = 0.0;

private:
    void takeOutlets(Ui::CaloriesResultCellView& form);
    platform::ScreenForm<Ui::CaloriesResultCellView> m_form;
};
