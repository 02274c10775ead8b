#include "platform/Style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

TEST(StyleTest, ARepolishedWidgetTakesTheRuleOfItsNewProperty) {
    QWidget root;
    root.setStyleSheet(QStringLiteral("QLabel[warning=\"true\"] { color: #ff0000; }"));
    auto* label = new QLabel(QStringLiteral("3"), &root);
    root.ensurePolished();
    label->ensurePolished();
    const QColor before = label->palette().color(QPalette::WindowText);
    label->setProperty("warning", true);
    platform::repolish(label);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0xff, 0, 0));
    EXPECT_NE(before, QColor(0xff, 0, 0));
    platform::repolish(nullptr); // nothing to do, no crash
}

TEST(StyleTest, AHiddenWidgetKeepsItsPlaceSoItsNeighbourStays) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* hidden = new QPushButton(QStringLiteral("START"));
    auto* neighbour = new QPushButton(QStringLiteral("NEXT"));
    layout->addWidget(hidden);
    layout->addWidget(neighbour);
    platform::keepPlaceWhenHidden(hidden);
    row.resize(300, 60);
    row.show();
    QApplication::processEvents();
    const QRect before = neighbour->geometry();
    hidden->hide();
    layout->activate();
    EXPECT_EQ(neighbour->geometry(), before);
    EXPECT_TRUE(hidden->sizePolicy().retainSizeWhenHidden());
}
