#pragma once

#include "platform/foundation/Duration.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <memory>
#include <vector>

namespace platform {

class Timer;

// Shows a picture scaled to fit inside the view, aspect ratio kept, centred. It can also cycle through a
// list of frames on the platform clock, so a test sees the frames change as it advances time.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);
    explicit ImageView(const QPixmap& image, QWidget* parent = nullptr);
    // Stops the frame timer: no timer outlives its view.
    ~ImageView() override;

    QPixmap image() const { return m_image; }
    void setImage(const QPixmap& image);

    // Frames of the animation. Changing them while animating restarts the animation with the new frames
    // (or stops it when there are none).
    const std::vector<QPixmap>& animationImages() const { return m_frames; }
    void setAnimationImages(std::vector<QPixmap> frames);
    // Time for one pass through all frames; zero or less means 1/30 s per frame. Takes effect at the
    // next start.
    Seconds animationDuration() const { return Seconds(m_duration); }
    void setAnimationDuration(Seconds duration);
    // Number of passes before the animation stops by itself; 0 repeats without end. Takes effect at the
    // next start.
    int animationRepeatCount() const { return m_repeatCount; }
    void setAnimationRepeatCount(int count);

    // Starts from the first frame; does nothing without frames.
    void startAnimating();
    // Shows the plain image again.
    void stopAnimating();
    bool isAnimating() const { return m_timer != nullptr; }

    // Index of the frame shown while animating, -1 otherwise.
    int currentFrameIndex() const { return isAnimating() ? m_frameIndex : -1; }
    // What the view paints now: the current frame while animating, else the image.
    QPixmap displayedImage() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void advanceFrame();

    QPixmap m_image;
    std::vector<QPixmap> m_frames;
    double m_duration = 0.0;
    int m_repeatCount = 0;
    std::shared_ptr<Timer> m_timer;
    int m_frameIndex = 0;
    // Each picture scaled once to the view's size (device pixels), so a paint only copies it; dropped
    // when the view's size or its pictures change. Keyed by the picture's cache key.
    QHash<qint64, QPixmap> m_scaled;
    QSize m_scaledFor;
    // Frame changes since the start, to end after the repeat count.
    long long m_frameSteps = 0;
};

} // namespace platform
