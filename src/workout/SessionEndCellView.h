#pragma once

#include "platform/TableView.h"

#include <memory>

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
    std::unique_ptr<Ui::SessionEndCellView> ui;
};
