#pragma once

#include "settings/NewSettingsCellView.h"

// One row of the tablet menu shell: the title and icon of row m_iIndex of menu type m_iType (1 settings,
// 2 results, 3 information). It looks and answers the keyboard as a row of the settings menu does.
class SplitterCellView : public NewSettingsCellView {
    Q_OBJECT
public:
    explicit SplitterCellView(QWidget* parent = nullptr);

    void setValues();

    int m_iType = 0;

    // The rows of a menu type; 0 for a type the shell does not have.
    static int rowCount(int type);
    // A row's title key and icon name; empty for a row the type does not have.
    static QString titleKey(int type, int row);
    static QString iconName(int type, int row);
};
