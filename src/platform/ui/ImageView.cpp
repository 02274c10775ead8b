/*
 * Paints one picture, the plain image or the current frame of an animation, scaled to fit and
 * centred. A non-null m_timer is what marks the view as animating; its ticks call advanceFrame,
 * which counts steps, picks the frame and asks for a repaint. displayedImage makes the choice of
 * picture for both sizeHint and paintEvent. Scaled copies are kept in m_scaled for one target size
 * at a time, so a frame that comes round again need not be scaled again.
 */
#include "platform/ui/ImageView.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/Accessibility.h"

#include <QPainter>

#include <cmath>

namespace platform {

namespace {

// Pace of an animation whose duration is not set.
constexpr double kDefaultFrameSeconds = 1.0 / 30.0;

} // namespace

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    Accessibility::setRole(this, QAccessible::Graphic);
}

ImageView::ImageView(const QPixmap& image, QWidget* parent) : ImageView(parent) {
    m_image = image;
}

ImageView::~ImageView() {
    if (m_timer) {
        m_timer->invalidate();
    }
}

void ImageView::setImage(const QPixmap& image) {
    m_image = image;
    m_scaled.clear();
    updateGeometry();
    update();
}

void ImageView::setAnimationImages(std::vector<QPixmap> frames) {
    m_frames = std::move(frames);
    m_scaled.clear();
    if (isAnimating()) {
        stopAnimating();
        startAnimating();
    }
}

void ImageView::setAnimationDuration(Seconds duration) {
    const double seconds = duration.count();
    // NaN, infinite, zero and negative durations are stored as 0, which startAnimating reads as
    // the default pace.
    m_duration = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}

void ImageView::setAnimationRepeatCount(int count) {
    m_repeatCount = count > 0 ? count : 0;
}

void ImageView::startAnimating() {
    // A running timer is replaced, so a second call begins again at frame 0 and picks up a changed
    // duration.
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    if (m_frames.empty()) {
        return;
    }
    m_frameIndex = 0;
    m_frameSteps = 0;
    // The duration covers one whole pass: 2 s over 4 frames shows each for 0.5 s.
    const double perFrame =
        m_duration > 0.0 ? m_duration / static_cast<double>(m_frames.size()) : kDefaultFrameSeconds;
    // The view invalidates the timer before it goes, so the callback never sees a dead view.
    m_timer = Timer::scheduled(Seconds(perFrame), true, [this](Timer&) { advanceFrame(); });
    update();
}

void ImageView::stopAnimating() {
    if (!m_timer) {
        return;
    }
    m_timer->invalidate();
    m_timer.reset();
    m_frameIndex = 0;
    update();
}

void ImageView::advanceFrame() {
    if (m_frames.empty()) {
        stopAnimating();
        return;
    }
    ++m_frameSteps;
    const auto count = static_cast<long long>(m_frames.size());
    // With 3 frames and 2 passes, steps 1 to 5 show frames 1, 2, 0, 1, 2 and step 6 stops, so the
    // last frame keeps its full time.
    if (m_repeatCount > 0 && m_frameSteps >= m_repeatCount * count) {
        stopAnimating();
        return;
    }
    m_frameIndex = static_cast<int>(m_frameSteps % count);
    update();
}

QPixmap ImageView::displayedImage() const {
    if (isAnimating() && m_frameIndex >= 0 && m_frameIndex < static_cast<int>(m_frames.size())) {
        return m_frames[static_cast<std::size_t>(m_frameIndex)];
    }
    return m_image;
}

QSize ImageView::sizeHint() const {
    const QPixmap shown = displayedImage();
    if (shown.isNull()) {
        return QWidget::sizeHint();
    }
    return shown.deviceIndependentSize().toSize();
}

void ImageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_scaled.clear();
}

void ImageView::paintEvent(QPaintEvent*) {
    const QPixmap shown = displayedImage();
    if (shown.isNull() || width() <= 0 || height() <= 0) {
        return;
    }
    QSizeF size = shown.deviceIndependentSize();
    if (size.isEmpty()) {
        return;
    }
    size.scale(QSizeF(rect().size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), size);
    target.moveCenter(QRectF(rect()).center());
    const qreal ratio = devicePixelRatioF();
    // A 100 x 50 picture in a 200 x 200 view at ratio 2 fits as 200 x 100 and is scaled to 400 x
    // 200 device pixels. The copy is tagged with the ratio below, so it is drawn at the logical
    // size.
    const QSize pixels = (size * ratio).toSize();
    // Compared in device pixels, so a move to a screen with another ratio drops the copies too,
    // although the view was not resized.
    if (m_scaledFor != pixels) {
        m_scaled.clear();
        m_scaledFor = pixels;
    }
    auto scaled = m_scaled.constFind(shown.cacheKey());
    if (scaled == m_scaled.constEnd()) {
        QPixmap made =
            pixels.isEmpty() ? shown : shown.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        made.setDevicePixelRatio(ratio);
        scaled = m_scaled.insert(shown.cacheKey(), made);
    }
    QPainter painter(this);
    painter.drawPixmap(target.topLeft(), *scaled);
}

} // namespace platform
