#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"

namespace Ui {
class ResultsMenuCellView;
}
namespace platform {
class ImageView;
}
class QLabel;

// One entry of the results menu: its picture and title.
class ResultsMenuCellView : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit ResultsMenuCellView(QWidget* parent = nullptr);
    ~ResultsMenuCellView() override;

    // The entry's title key and picture for rows 0 and 1; empty otherwise.
    static QString titleKey(int index);
    static QString pictureName(int index);

    void setValues();

    QLabel* m_ctrlTitle = nullptr;
    platform::ImageView* m_ctrlImage = nullptr;
    int m_iIndex = 0;

private:
    void takeOutlets(Ui::ResultsMenuCellView& form);
    platform::ScreenForm<Ui::ResultsMenuCellView> m_form;
};
