#include "platform/Animation.h"

#include "platform/Clock.h"
#include "platform/Easing.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double kFrameRate = 60.0;

} // namespace

Animation::Animation(Seconds duration, Step step, Completion completion)
    : m_duration(std::isfinite(duration.count()) && duration.count() > 0.0 ? duration.count() : 0.0),
      m_step(std::move(step)), m_completion(std::move(completion)) {}

Animation::~Animation() = default;

std::shared_ptr<Animation> Animation::start(Seconds duration, Step step, Completion completion) {
    std::shared_ptr<Animation> animation(new Animation(duration, std::move(step), std::move(completion)));
    animation->m_start = Clock::current().uptime().count();
    animation->scheduleFrame();
    return animation;
}

void Animation::scheduleFrame() {
    Clock& clock = Clock::current();
    const double due = m_start + std::min((m_frame + 1) / kFrameRate, m_duration);
    const double delay = std::max(0.0, due - clock.uptime().count());
    m_task = clock.schedule(Seconds(delay), [self = shared_from_this()] { self->tick(); });
}

void Animation::tick() {
    m_task = 0;
    if (!m_running) {
        return;
    }
    ++m_frame;
    m_elapsed = Clock::current().uptime().count() - m_start;
    // A microsecond short of the end counts as the end: the clock rounds due times.
    if (m_elapsed >= m_duration - 1e-6) {
        end(true);
        return;
    }
    auto keep = shared_from_this();
    if (m_step) {
        Step step = m_step;
        step(std::clamp(m_elapsed / m_duration, 0.0, 1.0));
    }
    if (m_running && m_task == 0) {
        scheduleFrame();
    }
}

void Animation::finish() {
    end(true);
}

void Animation::stop() {
    end(false);
}

void Animation::end(bool finished) {
    if (!m_running) {
        return;
    }
    auto keep = weak_from_this().lock();
    m_running = false;
    if (m_task != 0) {
        const std::uint64_t task = m_task;
        m_task = 0;
        Clock::current().cancel(task);
    }
    Step step = std::move(m_step);
    m_step = nullptr;
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    if (finished) {
        m_elapsed = m_duration;
        if (step) {
            step(1.0);
        }
    }
    if (completion) {
        completion(finished);
    }
}

std::shared_ptr<Animation> animateFrame(QWidget* widget, const QRect& to, Seconds duration,
                                        Animation::Completion completion) {
    QPointer<QWidget> target(widget);
    const QRect from = widget ? widget->geometry() : to;
    auto step = [target, from, to](double progress) {
        if (!target) {
            return;
        }
        if (progress >= 1.0) {
            target->setGeometry(to);
            return;
        }
        const double eased = Easing::at(Easing::Change, progress);
        auto mix = [eased](int a, int b) { return a + static_cast<int>(std::lround((b - a) * eased)); };
        target->setGeometry(QRect(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                                  mix(from.height(), to.height())));
    };
    return Animation::start(duration, std::move(step), std::move(completion));
}

} // namespace platform
