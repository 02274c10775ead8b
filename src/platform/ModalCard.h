#pragma once

#include <QString>
#include <QWidget>

class QFrame;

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
// A one-pixel line between the card's parts.
QFrame* modalSeparator(const QString& prefix, Qt::Orientation orientation);

} // namespace platform
