/*
 * Renders a small bordered view onto a white picture and reads single pixels back, so white in a
 * result means that nothing was painted there.
 */
#include "platform/ui/BorderedView.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

QImage render(platform::BorderedView& view) {
    view.resize(100, 60);
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // DrawChildren alone leaves out DrawWindowBackground, so the widget's palette background
    // cannot cover the white that stands for unpainted.
    view.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

TEST(BorderedViewTest, DrawsItsBorderInsideAndLeavesTheMiddleClear) {
    platform::BorderedView view;
    view.setCornerRadius(5.0);
    view.setBorderColor(QColor(0, 122, 255));
    view.setBorderWidth(2.0);
    const QImage image = render(view);
    EXPECT_EQ(image.pixelColor(50, 0), QColor(0, 122, 255));
    EXPECT_EQ(image.pixelColor(0, 30), QColor(0, 122, 255));
    EXPECT_EQ(image.pixelColor(50, 30), QColor(Qt::white));
    // The rounded corner leaves the very corner pixel unpainted.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
}

TEST(BorderedViewTest, FillsTheBackgroundOnlyWhenSet) {
    platform::BorderedView view;
    view.setBackgroundColor(QColor(10, 20, 30));
    EXPECT_EQ(render(view).pixelColor(50, 30), QColor(10, 20, 30));
    // An invalid QColor takes the fill away again, so the white shows through.
    view.setBackgroundColor(QColor());
    EXPECT_EQ(render(view).pixelColor(50, 30), QColor(Qt::white));
}

} // namespace
