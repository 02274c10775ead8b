#pragma once

#include "platform/foundation/Duration.h"

#include <QAbstractButton>
#include <QColor>

#include <memory>

namespace platform {

class Animation;

// An on/off switch: a rounded track whose knob slides right for on. A tap, Space or Return turns it over
// and then emits valueChanged; setOn() changes it without a signal, as a screen does when it shows a
// stored setting. The knob's slide runs on the platform clock.
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget* parent = nullptr);
    ~Switch() override;

    bool isOn() const { return isChecked(); }
    void setOn(bool on, bool animated = false);

    // The track's colour when on; the platform green unless set.
    QColor onTintColor() const { return m_onTint; }
    void setOnTintColor(const QColor& color);

    // Where the knob is drawn, 0 (off) to 1 (on); between the two only while it slides.
    double knobPosition() const { return m_position; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr Seconds slideDuration() { return Seconds(0.25); }

signals:
    // The user has turned the switch; `on` is its new state.
    void valueChanged(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void nextCheckState() override;

private:
    void slideKnob(bool animated);

    QColor m_onTint;
    double m_position = 0.0;
    std::shared_ptr<Animation> m_slide;
};

} // namespace platform
