#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"

namespace Ui {
class ResultCommonCellView;
class ResultCommonCellView_iPad;
} // namespace Ui
class QLabel;

// One statistic of an exercise's results: its name and value. The tablet has a larger form of its own.
class ResultCommonCellView : public platform::TableViewCell {
    Q_OBJECT
public:
    // Built from the interface file of that name: "ResultCommonCellView" or "ResultCommonCellView_iPad".
    explicit ResultCommonCellView(const QString& interfaceName, QWidget* parent = nullptr);
    ~ResultCommonCellView() override;

    // The statistic's label key for rows 1 to 7; empty otherwise.
    static QString titleKey(int index);
    // The height a cell of that interface file is built with.
    static int formHeight(const QString& interfaceName);

    void setValues(const QString& value);

    QLabel* m_ctrlLblText = nullptr;
    QLabel* m_ctrlValue = nullptr;
    int m_iIndex = 0;

private:
    template <typename Form> void takeOutlets(Form& form);

    platform::ScreenForm<Ui::ResultCommonCellView, Ui::ResultCommonCellView_iPad> m_form;
};
