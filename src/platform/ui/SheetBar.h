#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace platform {

// The bar at the top of a full-screen sheet (mail composer, music picker): a flat button on each side
// and a bold title between them; the right button is the bold one.
struct SheetBar {
    QFrame* bar = nullptr;
    QPushButton* left = nullptr;
    QLabel* title = nullptr;
    QPushButton* right = nullptr;
};
SheetBar makeSheetBar(const QString& objectName, const QString& left, const QString& title,
                      const QString& right);

// Sets one colour of a widget's palette for its active and inactive states alike.
void setPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);

} // namespace platform
