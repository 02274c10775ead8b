#pragma once

#include "platform/Duration.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// A timed animation on the current clock: step(progress) at every frame (60 per second) and once with
// 1.0 at the end, then completion(true). Stopping it early calls completion(false). A duration of zero
// or less ends at the next turn of the run loop. The run loop keeps a running animation alive.
class Animation : public std::enable_shared_from_this<Animation> {
public:
    using Step = std::function<void(double progress)>;
    using Completion = std::function<void(bool finished)>;

    static std::shared_ptr<Animation> start(Seconds duration, Step step, Completion completion = {});
    ~Animation();

    // Jumps to the end: last step and completion(true).
    void finish();
    // Ends without the last step: completion(false).
    void stop();
    bool isRunning() const { return m_running; }
    Seconds duration() const { return Seconds(m_duration); }

private:
    Animation(Seconds duration, Step step, Completion completion);
    void scheduleFrame();
    void tick();
    void end(bool finished);

    double m_duration;
    Step m_step;
    Completion m_completion;
    bool m_running = true;
    double m_elapsed = 0.0;
    std::uint64_t m_task = 0;
    // Frames are due at fixed offsets from the start (clock uptime), so late frames do not add up.
    double m_start = 0.0;
    int m_frame = 0;
};

// Moves and resizes a widget from its current geometry to `to` over `duration`, easing in and out. A
// widget destroyed on the way is left alone; the completion still comes.
std::shared_ptr<Animation> animateFrame(QWidget* widget, const QRect& to, Seconds duration,
                                        Animation::Completion completion = {});

} // namespace platform
