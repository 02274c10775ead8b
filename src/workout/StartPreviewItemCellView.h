/*
 * Declares a table cell whose two label pointers stay null until the constructor has loaded the
 * form; setValues writes through them without a check.
 */
#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"

namespace Ui {
class StartPreviewItemCellView;
}
class QLabel;

// A row of the start preview's table: an exercise and its target.
class StartPreviewItemCellView : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit StartPreviewItemCellView(QWidget* parent = nullptr);
    ~StartPreviewItemCellView() override;

    void setValues(const QString& name, const QString& target);

    QLabel* m_ctrlLblItem = nullptr;
    QLabel* m_ctrlLblValue = nullptr;

private:
    // Called from within m_form's load, to copy the form's label pointers.
    void takeOutlets(Ui::StartPreviewItemCellView& form);
    platform::ScreenForm<Ui::StartPreviewItemCellView> m_form;
};
