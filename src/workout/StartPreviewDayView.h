#pragma once

#include "platform/ui/Accessibility.h"
#include "platform/ui/ScreenForm.h"

#include <QWidget>

namespace Ui {
class StartPreviewDayView;
}
class QLabel;

// One session tile of the start preview's strip: a coloured square naming the session, small connector
// squares towards its neighbours and a round mark once the session was completed.
// Focusable: Tab reaches the selected tile, Left and Right move to its neighbours, and a tile that takes
// the focus or is pressed becomes the selected session (`chosen`).
class StartPreviewDayView : public QWidget, public platform::Activatable {
    Q_OBJECT
public:
    explicit StartPreviewDayView(QWidget* parent = nullptr);
    ~StartPreviewDayView() override;

    // Places the square, its text, the connectors and the mark for the tile's width.
    void arrangeItems();
    // Colours, font, text and which connectors and mark show.
    void setValues();

    void activate() override;

    QWidget* m_viewContainer = nullptr;
    QLabel* m_ctrlText = nullptr;
    QWidget* m_viewLeftBox = nullptr;
    QWidget* m_viewRightBox = nullptr;
    QLabel* m_ctrlCircle = nullptr;

    int m_iIndex = 0;
    bool m_bSelected = false;
    bool m_bCompleted = false;
    bool m_bLastItem = false;

signals:
    void chosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void takeOutlets(Ui::StartPreviewDayView& form);
    platform::ScreenForm<Ui::StartPreviewDayView> m_form;
};
