#pragma once

#include "platform/foundation/Duration.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ScreenForm.h"

#include <QColor>
#include <QRectF>
#include <QSize>
#include <QWidget>

#include <memory>

namespace Ui {
class SessionItemView;
}
namespace platform {
class Animation;
}
class QFrame;
class QLabel;

// What a screen reader says for a session tile: its name ("Session 3") and whether it is done.
QString sessionTileName(int index, bool completed);

// One numbered square tile of the session selector's grid. A touch that begins on it (touch-down, not
// release) posts "EVENT_SESSION_ITEM_TAPPED" on the default notification centre, with the tile itself as
// the object: a QVariant holding a QObject* (read it with qvariant_cast<QObject*>, then
// qobject_cast<SessionItemView*>). The touch then goes on to the grid, so a drag that starts on a tile
// still scrolls it.
// With the keyboard, Tab reaches the highlighted tile, the arrow keys move among the tiles and Space or
// Return presses the focused one as a tap would; a screen reader hears its number and whether it is done.
class SessionItemView : public QWidget, public platform::Activatable {
    Q_OBJECT
public:
    explicit SessionItemView(QWidget* parent = nullptr);
    ~SessionItemView() override;

    // Lays the container, the completion mark and the number out from the tile's current frame.
    void arrangeItems();
    // Puts font, colour, completion mark and number into the views.
    void setValues();

    // The container's fill as shown; setting it ends a running colour change.
    QColor containerColor() const { return m_containerColor; }
    void setContainerColor(const QColor& color);
    // Moves the fill from what it shows now to `color` over `duration` of the clock, easing in and out.
    void animateContainerColor(const QColor& color, platform::Seconds duration);

    void activate() override;

    QFrame* m_ctrlContainer = nullptr;
    QLabel* m_ctrlCircle = nullptr;
    QLabel* m_ctrlText = nullptr;
    // The tile's cell in the grid: its frame when it is not highlighted.
    QRectF m_RectNormal;
    int m_iIndex = 0;
    bool m_bSelected = false;
    bool m_bCompleted = false;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void takeOutlets(Ui::SessionItemView& form);
    void postTapped();
    void applyContainerColor(const QColor& color);
    void stopColorAnimation();

    platform::ScreenForm<Ui::SessionItemView> m_form;
    // The completion mark's size as the interface file gives it.
    QSize m_markSize;
    QColor m_containerColor;
    std::shared_ptr<platform::Animation> m_colorAnimation;
};
