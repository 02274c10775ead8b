#pragma once

#include <QColor>
#include <QWidget>

namespace platform {

// A container that draws a rounded border around its content (a framed input box, a card). Its
// background is clear unless one is set; children and layouts work as in any widget.
class BorderedView : public QWidget {
    Q_OBJECT
public:
    explicit BorderedView(QWidget* parent = nullptr);

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    // An invalid colour (the default) leaves the background clear.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_cornerRadius = 0.0;
    QColor m_borderColor{Qt::black};
    double m_borderWidth = 0.0;
    QColor m_backgroundColor;
};

} // namespace platform
