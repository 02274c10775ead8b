#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"

namespace Ui {
class InfoListCellView;
}
namespace platform {
class ImageView;
}
class QLabel;

// One entry of the information menu: its picture and title.
class InfoListCellView : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit InfoListCellView(QWidget* parent = nullptr);
    ~InfoListCellView() override;

    // The entry's title key and picture, for m_iIndex 1 to 4; empty otherwise.
    static QString titleKey(int index);
    static QString pictureName(int index);

    void setValues();

    QLabel* m_ctrlTitle = nullptr;
    platform::ImageView* m_ctrlImage = nullptr;
    // The entry number, 1 to 4.
    int m_iIndex = 0;

private:
    void takeOutlets(Ui::InfoListCellView& form);
    platform::ScreenForm<Ui::InfoListCellView> m_form;
};
