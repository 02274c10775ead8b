#pragma once

#include "platform/foundation/Duration.h"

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
// Animations running at the same time share one frame clock: their steps come in the same turn of the
// loop, so one frame shows them all; each still ends exactly its duration after its start.
class Animation : public std::enable_shared_from_this<Animation> {
public:
    using Step = std::function<void(double progress)>;
    using Completion = std::function<void(bool finished)>;

    // A frame reaches the screen about one frame after it is worked out: a slide's step shows where it is
    // due by then, so the first frame after a tap already shows the new screen coming.
    static constexpr double kFrameLead = 1.0 / 60.0;

    static std::shared_ptr<Animation> start(Seconds duration, Step step, Completion completion = {});
    ~Animation();

    // Jumps to the end: last step and completion(true).
    void finish();
    // Ends without the last step: completion(false).
    void stop();
    bool isRunning() const { return m_running; }
    Seconds duration() const { return Seconds(m_duration); }

    // Its steps tell DisplayChanges themselves what they change (or change nothing a picture shows), so
    // a frame of it does not count as a change of the whole screen.
    void setChangesReported(bool reported) { m_changesReported = reported; }

private:
    friend struct FrameClock;
    Animation(Seconds duration, Step step, Completion completion);
    void frame(double now);
    void end(bool finished);
    double endTime() const { return m_start + m_duration; }

    double m_duration;
    Step m_step;
    Completion m_completion;
    bool m_running = true;
    bool m_changesReported = false;
    double m_elapsed = 0.0;
    double m_start = 0.0;
};

// Moves and resizes a widget from its current geometry to `to` over `duration`, easing in and out. A
// widget destroyed on the way is left alone; the completion still comes.
std::shared_ptr<Animation> animateFrame(QWidget* widget, const QRect& to, Seconds duration,
                                        Animation::Completion completion = {});

} // namespace platform
