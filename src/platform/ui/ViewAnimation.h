#pragma once

#include "platform/foundation/Animation.h"
#include "platform/foundation/Duration.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

namespace detail {
struct ViewChange;
}

// A widget's opacity, kept in a QGraphicsOpacityEffect; 1 removes the effect. Below 0.01 the widget takes
// no touches, so what has faded out cannot be tapped.
double alphaOf(const QWidget* widget);
void setAlpha(QWidget* widget, double alpha);

// Fades a widget from its current opacity to `to` over `duration`, easing in and out; completion(finished).
std::shared_ptr<Animation> animateAlpha(QWidget* widget, double to, Seconds duration,
                                        Animation::Completion completion = {});

// Frame and opacity changes animated together under a name, on the current clock:
//
//     ViewAnimation slide(QStringLiteral("animateDestination"), 500ms);
//     slide.setFrame(view, target);
//     slide.commit();
//
// Each change starts from what the widget shows at commit. A later animation of the same property of a
// widget takes that property over; an animation left with nothing to drive stops at once and reports
// finished = false. A widget destroyed on the way is left alone.
class ViewAnimation {
public:
    using DidStop = std::function<void(const QString& name, bool finished)>;

    ViewAnimation(QString name, Seconds duration);
    // The duration of an animation that names none.
    static constexpr Seconds defaultDuration() { return Seconds(0.2); }

    void setFrame(QWidget* widget, const QRect& frame);
    void setAlpha(QWidget* widget, double alpha);
    // Starts the changes; didStop once they have ended. A second commit does nothing.
    std::shared_ptr<Animation> commit(DidStop didStop = {});

    // Running animations committed under `name`.
    static std::vector<std::shared_ptr<Animation>> running(const QString& name);
    // What the widget will show once its running animations have ended (its current value when none
    // drives it).
    static QRect targetFrame(const QWidget* widget);
    static double targetAlpha(const QWidget* widget);

private:
    QString m_name;
    Seconds m_duration;
    std::vector<std::shared_ptr<detail::ViewChange>> m_changes;
    bool m_committed = false;
};

} // namespace platform
