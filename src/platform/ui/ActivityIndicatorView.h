#pragma once

#include "platform/foundation/Duration.h"

#include <QColor>
#include <QWidget>

#include <memory>

namespace platform {

class Timer;

// A spinning wheel of spokes that says "still loading". It turns on the platform clock while it is
// animating and shown, so a hidden or pooled indicator costs nothing and a test sees it turn.
class ActivityIndicatorView : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicatorView(QWidget* parent = nullptr);
    ~ActivityIndicatorView() override;

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    // Hidden while stopped (the default), as the phone's indicator.
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // The spoke drawn brightest; moves on by one at every step.
    int phase() const { return m_phase; }
    static constexpr int spokeCount() { return 12; }
    static constexpr Seconds stepDuration() { return Seconds(1.0 / 12.0); }

    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTimer();

    bool m_animating = false;
    bool m_hidesWhenStopped = true;
    QColor m_color{142, 142, 147};
    int m_phase = 0;
    std::shared_ptr<Timer> m_timer;
};

} // namespace platform
