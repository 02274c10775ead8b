#pragma once

#include "platform/ui/Accessibility.h"
#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"

namespace Ui {
class NewSettingsCellView;
}
class QLabel;
namespace platform {
class ImageView;
}

// One row of the settings menu: the setting's icon and title, filled from its row index. Tab reaches it,
// and Space or Return opens its screen as a tap does.
class NewSettingsCellView : public platform::TableViewCell, public platform::Activatable {
    Q_OBJECT
public:
    explicit NewSettingsCellView(QWidget* parent = nullptr);
    ~NewSettingsCellView() override;

    void setValues();
    void activate() override { performTap(); }
    // The view holding the icon and title; its background is the cell's colour.
    QWidget* contentView() const;

    int m_iIndex = 0;
    QLabel* m_ctrlTitle = nullptr;
    platform::ImageView* m_ctrlImage = nullptr;

    // A row's title key and icon name, in the menu's order; empty for a row the menu does not have.
    static QString titleKey(int row);
    static QString iconName(int row);
    static constexpr int rowCount() { return 6; }

    // What the settings menu and the tablet menu shell share: a row as tall as a freshly built cell
    // (given back to the table's pool), and a shown cell in the colour of its content view.
    static int heightOfFreshCell(platform::TableViewCell* cell, platform::TableView* table);
    static platform::TableViewCell* coloured(platform::TableViewCell* cell);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void takeOutlets(Ui::NewSettingsCellView& form);
    platform::ScreenForm<Ui::NewSettingsCellView> m_form;
};
