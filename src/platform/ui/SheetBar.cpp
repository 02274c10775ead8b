/*
 * Assembles a sheet's title bar and hands back pointers to its parts, so the caller can connect
 * the buttons and place the bar. The bar is created without a parent and belongs to the caller;
 * the layout makes the buttons and the title its children, so their pointers are valid only while
 * the bar lives.
 */
#include "platform/ui/SheetBar.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace platform {

namespace {
const QColor kBarBackground(247, 247, 247);
const QColor kText(28, 28, 30);
} // namespace

// Works on a copy of the widget's current palette, so its other colours stay. The disabled group
// is left alone, and a disabled widget keeps its usual look.
void setPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, color);
    palette.setColor(QPalette::Inactive, role, color);
    widget->setPalette(palette);
}

SheetBar makeSheetBar(const QString& objectName, const QString& left, const QString& title,
                      const QString& right) {
    SheetBar sheet;
    sheet.bar = new QFrame;
    sheet.bar->setObjectName(objectName);
    // A plain child widget does not paint its Window colour unless this is on.
    sheet.bar->setAutoFillBackground(true);
    setPaletteColor(sheet.bar, QPalette::Window, kBarBackground);
    sheet.bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(sheet.bar);
    row->setContentsMargins(8, 0, 8, 0);
    sheet.left = new QPushButton(left);
    sheet.right = new QPushButton(right);
    for (QPushButton* button : {sheet.left, sheet.right}) {
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(44);
        QFont font = button->font();
        font.setPixelSize(17);
        button->setFont(font);
    }
    // Taken after the loop, so the copy already has the 17-pixel size and only gains the weight.
    QFont bold = sheet.right->font();
    bold.setBold(true);
    sheet.right->setFont(bold);
    sheet.title = new QLabel(title);
    sheet.title->setAlignment(Qt::AlignCenter);
    // Keeps a title that contains markup characters from being shown as rich text.
    sheet.title->setTextFormat(Qt::PlainText);
    QFont titleFont = sheet.title->font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    sheet.title->setFont(titleFont);
    setPaletteColor(sheet.title, QPalette::WindowText, kText);
    row->addWidget(sheet.left);
    row->addWidget(sheet.title, 1);
    row->addWidget(sheet.right);
    return sheet;
}

} // namespace platform
