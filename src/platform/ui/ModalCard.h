#pragma once

#include <QString>
#include <QWidget>

class QFrame;
class QVBoxLayout;

namespace platform {

// Dims the whole window behind a modal card and takes every touch meant for what lies beneath.
class ModalBackdrop : public QWidget {
public:
    ModalBackdrop();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The look shared by alerts and sheets: a white rounded card whose parts are named `prefix` + "Card",
// "Title", "Message" and "Separator", with flat buttons.
QString modalCardStyle(const QString& prefix);
// A card `width` wide named `prefix` + "Card" with the given style; `column` receives its empty layout.
QFrame* makeModalCard(const QString& prefix, int width, const QString& style, QVBoxLayout** column);
// Puts the card into the backdrop's layout, centred across, and down too unless `middle` is false (then it
// sits at the bottom). Centred by stretches rather than by alignment, so the card is as tall as its
// wrapped texts need.
void placeModalCard(QVBoxLayout* outer, QWidget* card, bool middle);
// A one-pixel line between the card's parts.
QFrame* modalSeparator(const QString& prefix, Qt::Orientation orientation);

} // namespace platform
