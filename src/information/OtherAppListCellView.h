#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"

namespace Ui {
class OtherAppListCellView;
}
namespace platform {
class ImageView;
}
class QLabel;

// One row of the other-applications list: a group or an application, with its picture.
class OtherAppListCellView : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit OtherAppListCellView(QWidget* parent = nullptr);
    ~OtherAppListCellView() override;

    platform::ImageView* m_ctrlImage = nullptr;
    QLabel* m_ctrlTitle = nullptr;

private:
    void takeOutlets(Ui::OtherAppListCellView& form);
    platform::ScreenForm<Ui::OtherAppListCellView> m_form;
};
