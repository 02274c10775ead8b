#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"

namespace Ui {
class SessionEndCellView;
}
class QLabel;

// One result of the finished session: the exercise's name and what was achieved with its unit.
class SessionEndCellView : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SessionEndCellView(QWidget* parent = nullptr);
    ~SessionEndCellView() override;

    // The view holding the labels; its background is the cell's colour.
    QWidget* contentView() const;

    QLabel* m_ctrlLblName = nullptr;
    QLabel* m_ctrlLblValue = nullptr;

private:
    void takeOutlets(Ui::SessionEndCellView& form);
    platform::ScreenForm<Ui::SessionEndCellView> m_form;
};
