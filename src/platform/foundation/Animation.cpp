/*
 * Drives timed animations: a step function gets progress up to 1, then a completion is called.
 * Starting one stamps it with the clock's uptime and adds it to a shared frame clock, which holds
 * one pending task for the earliest moment due, a frame or an animation's end. A tick first ends
 * what is due, then steps the others if a frame is due, and schedules again. Finishing, stopping
 * and running out share one end routine, which unregisters the animation before calling back.
 */
#include "platform/foundation/Animation.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/DisplayChanges.h"
#include "platform/foundation/Easing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {

constexpr double kFrameRate = 60.0;
// A microsecond short of a due time counts as the time: the clock rounds due times.
constexpr double kSlack = 1e-6;

} // namespace

// The one frame clock of the running animations. Frames are due at fixed offsets from the moment it
// started ticking (clock uptime), so late frames do not add up; an animation that starts while it ticks
// joins its frames. An animation's end is due exactly its duration after its start.
struct FrameClock {
    // The clock that task, due and origin belong to; a task id must not be cancelled on another
    // clock.
    std::uint64_t clockSerial = 0;
    Clock::TaskId task = 0;
    double due = 0.0;
    double origin = 0.0;
    long frame = 0;
    std::vector<std::shared_ptr<Animation>> running;

    static FrameClock& shared() {
        static FrameClock clock;
        return clock;
    }

    void add(const std::shared_ptr<Animation>& animation) {
        Clock& clock = Clock::current();
        if (clockSerial != clock.serial()) {
            // Another clock: what ran on the old one stays with it.
            clockSerial = clock.serial();
            task = 0;
            running.clear();
        }
        if (running.empty()) {
            cancel();
            origin = animation->m_start;
            frame = 0;
        }
        running.push_back(animation);
        schedule();
    }

    void remove(const Animation* animation) {
        auto it =
            std::find_if(running.begin(), running.end(),
                         [animation](const std::shared_ptr<Animation>& a) { return a.get() == animation; });
        if (it == running.end()) {
            return;
        }
        running.erase(it);
        // While others run, the pending task stays: if it was set for the removed animation's end,
        // that tick finds nothing due and just schedules again.
        if (running.empty()) {
            cancel();
        }
    }

    void cancel() {
        if (task != 0 && clockSerial == Clock::current().serial()) {
            Clock::current().cancel(task);
        }
        task = 0;
    }

    double nextFrame() const { return origin + static_cast<double>(frame + 1) / kFrameRate; }

    // With origin 10.0 and frame 2 the next frame is due at 10.05; an animation ending at 10.04
    // pulls the tick forward to 10.04, which ends it without counting a frame.
    void schedule() {
        if (running.empty()) {
            return;
        }
        double next = nextFrame();
        for (const auto& a : running) {
            next = std::min(next, a->endTime());
        }
        if (task != 0 && std::abs(next - due) < kSlack) {
            return;
        }
        cancel();
        Clock& clock = Clock::current();
        due = next;
        task = clock.scheduleFrame(Seconds(std::max(0.0, next - clock.uptime().count())),
                                   [] { shared().tick(); });
    }

    void tick() {
        task = 0;
        const double now = Clock::current().uptime().count();
        const bool isFrame = now >= nextFrame() - kSlack;
        if (isFrame) {
            ++frame;
        }
        // A copy: steps and completions start and stop animations.
        const std::vector<std::shared_ptr<Animation>> these = running;
        // Ends come before steps, so an animation past its end gets only the final 1.0, and one of
        // zero duration never reaches the division in frame().
        for (const auto& a : these) {
            if (a->m_running && now >= a->endTime() - kSlack) {
                a->end(true);
            }
        }
        if (isFrame) {
            for (const auto& a : these) {
                // One started at this very moment would only show progress 0; its first step waits
                // for a later frame.
                if (a->m_running && a->m_start < now - kSlack) {
                    a->frame(now);
                }
            }
        }
        // A callback may have switched clocks; the old clock's animations must not be scheduled on
        // the new one.
        if (clockSerial == Clock::current().serial()) {
            schedule();
        }
    }
};

// A NaN, infinite or negative duration becomes zero, so the end time is always finite.
Animation::Animation(Seconds duration, Step step, Completion completion)
    : m_duration(std::isfinite(duration.count()) && duration.count() > 0.0 ? duration.count() : 0.0),
      m_step(std::move(step)), m_completion(std::move(completion)) {}

Animation::~Animation() = default;

std::shared_ptr<Animation> Animation::start(Seconds duration, Step step, Completion completion) {
    std::shared_ptr<Animation> animation(new Animation(duration, std::move(step), std::move(completion)));
    animation->m_start = Clock::current().uptime().count();
    FrameClock::shared().add(animation);
    return animation;
}

void Animation::frame(double now) {
    m_elapsed = now - m_start;
    auto keep = shared_from_this();
    if (m_step) {
        if (!m_changesReported) {
            DisplayChanges::note();
        }
        // Called through a copy: the step may stop its own animation, and end() then empties
        // m_step during the call.
        Step step = m_step;
        step(std::clamp(m_elapsed / m_duration, 0.0, 1.0));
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
    // Unregistering may drop the last reference; this one keeps the object alive through the
    // callbacks.
    auto keep = weak_from_this().lock();
    // Cleared before the callbacks, so a finish or stop from inside them returns at once and the
    // completion runs only once.
    m_running = false;
    FrameClock::shared().remove(this);
    Step step = std::move(m_step);
    m_step = nullptr;
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    if (finished) {
        m_elapsed = m_duration;
        if (step) {
            if (!m_changesReported) {
                DisplayChanges::note();
            }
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
        // The last step sets the target exactly, without easing or rounding.
        if (progress >= 1.0) {
            target->setGeometry(to);
            return;
        }
        const double eased = Easing::at(Easing::Change, progress);
        // From 10 to 20 at eased 0.25, lround turns 2.5 into 3 and the result is 13.
        auto mix = [eased](int a, int b) { return a + static_cast<int>(std::lround((b - a) * eased)); };
        target->setGeometry(QRect(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                                  mix(from.height(), to.height())));
    };
    return Animation::start(duration, std::move(step), std::move(completion));
}

} // namespace platform
