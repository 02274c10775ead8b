/*
 * Moves widgets and fades them in groups, each group driven by one Animation. Calls to setFrame
 * and setAlpha on a ViewAnimation gather changes; commit reads the start values, claims each
 * property in a list shared by the whole program, and hands the group to the Animation as its step
 * and completion. A later commit of the same property switches the earlier change off and takes
 * over its claim, so one change at a time writes to it. targetFrame and targetAlpha read these
 * claims to tell where a widget is heading. The shared lists have no lock, so all of this belongs
 * on the thread of the widgets.
 */
#include "platform/ui/ViewAnimation.h"

#include "platform/foundation/Easing.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Below this a view takes no touches, so what has faded out cannot be tapped.
constexpr double kTouchableAlpha = 0.01;
// Records on the widget that setAlpha has switched its touches off. The mouse attribute is written
// only when this record changes, so the steps of a fade that stay above the limit leave an
// attribute set by other code as it is.
const char* const kAlphaBlocksTouches = "platformAlphaBlocksTouches";

// The whole pixel at share t of the way from a to b. Halves round away from a: mix(10, 15, 0.5)
// adds 2.5 rounded to 3 and gives 13, while mix(15, 10, 0.5) gives 12.
int mix(int a, int b, double t) {
    return a + static_cast<int>(std::lround((b - a) * t));
}

} // namespace

// A null widget, or one whose effect is of another kind, reads as fully opaque.
double alphaOf(const QWidget* widget) {
    if (!widget) {
        return 1.0;
    }
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void setAlpha(QWidget* widget, double alpha) {
    if (!widget) {
        return;
    }
    // Clamping would let NaN through, so a value that is not finite counts as opaque. Out of
    // range, 1.3 becomes 1 and -0.2 becomes 0.
    alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (alpha >= 1.0) {
        // Only an opacity effect is ours to remove; another effect (a shadow) stays.
        if (effect) {
            // The widget owns its effect and deletes it here; the local pointer must not be used
            // after this.
            widget->setGraphicsEffect(nullptr);
        }
    } else {
        if (!effect) {
            effect = new QGraphicsOpacityEffect(widget);
            widget->setGraphicsEffect(effect);
        }
        effect->setOpacity(alpha);
    }
    const bool blocks = alpha < kTouchableAlpha;
    if (blocks != widget->property(kAlphaBlocksTouches).toBool()) {
        widget->setProperty(kAlphaBlocksTouches, blocks);
        widget->setAttribute(Qt::WA_TransparentForMouseEvents, blocks);
    }
}

namespace detail {

// One property of one widget on its way from a start to a target. The same object is held by the
// run that steps it and by the claim on the property, so clearing its active flag through the
// claim silences it in the run. Only the pair of values that belongs to the property is applied.
struct ViewChange {
    enum class Property { Frame, Alpha };

    QPointer<QWidget> widget;
    Property property = Property::Frame;
    QRect fromFrame;
    QRect toFrame;
    double fromAlpha = 1.0;
    double toAlpha = 1.0;
    // Cleared when a later animation takes the property over, and at the end.
    bool active = true;

    void apply(double progress) const {
        if (!active || !widget) {
            return;
        }
        // The last step sets the target itself, so the end value depends on neither the easing
        // curve nor rounding.
        const bool end = progress >= 1.0;
        const double t = Easing::at(Easing::Change, progress);
        if (property == Property::Frame) {
            widget->setGeometry(end ? toFrame
                                    : QRect(mix(fromFrame.x(), toFrame.x(), t),
                                            mix(fromFrame.y(), toFrame.y(), t),
                                            mix(fromFrame.width(), toFrame.width(), t),
                                            mix(fromFrame.height(), toFrame.height(), t)));
        } else {
            platform::setAlpha(widget, end ? toAlpha : fromAlpha + (toAlpha - fromAlpha) * t);
        }
    }
};

} // namespace detail

namespace {

using detail::ViewChange;

// The changes of one commit.
struct Run {
    QString name;
    std::vector<std::shared_ptr<ViewChange>> changes;
    // Weak, because the step and completion given to the animation hold the run; a strong pointer
    // back could keep both alive for ever.
    std::weak_ptr<Animation> animation;

    // False once each change has been taken over or has lost its widget; commit then stops the
    // run.
    bool drivesAnything() const {
        return std::any_of(changes.begin(), changes.end(),
                           [](const std::shared_ptr<ViewChange>& c) { return c->active && c->widget; });
    }
};

// Which running change drives a property of a widget.
struct Claim {
    QPointer<QWidget> widget;
    ViewChange::Property property;
    // Does not keep the run alive; a claim whose run is gone counts as no claim.
    std::weak_ptr<Run> owner;
    std::shared_ptr<ViewChange> change;
};

// Holds at most one claim for a living widget and property, since commit rewrites an existing
// claim before it would add another.
std::vector<Claim>& claims() {
    static std::vector<Claim> all;
    return all;
}

struct NamedRun {
    QString name;
    std::weak_ptr<Animation> animation;
};

std::vector<NamedRun>& namedRuns() {
    static std::vector<NamedRun> all;
    return all;
}

// Only commit and running call this, so stale entries can stay in the lists between those calls;
// claimed therefore checks the owner itself.
void prune() {
    auto& all = claims();
    all.erase(
        std::remove_if(all.begin(), all.end(), [](const Claim& c) { return !c.widget || c.owner.expired(); }),
        all.end());
    auto& named = namedRuns();
    named.erase(std::remove_if(named.begin(), named.end(),
                               [](const NamedRun& r) {
                                   auto animation = r.animation.lock();
                                   return !animation || !animation->isRunning();
                               }),
                named.end());
}

// The result belongs to the claim, so read it at once and do not keep it across a commit.
const ViewChange* claimed(const QWidget* widget, ViewChange::Property property) {
    for (const Claim& c : claims()) {
        if (c.widget.data() == widget && c.property == property && !c.owner.expired()) {
            return c.change.get();
        }
    }
    return nullptr;
}

// Finds or adds the change for this widget and property. Setting a frame twice before commit thus
// leaves one change, with the later target.
std::shared_ptr<ViewChange> pending(std::vector<std::shared_ptr<ViewChange>>& changes, QWidget* widget,
                                    ViewChange::Property property) {
    for (const auto& change : changes) {
        if (change->widget == widget && change->property == property) {
            return change;
        }
    }
    auto change = std::make_shared<ViewChange>();
    change->widget = widget;
    change->property = property;
    changes.push_back(change);
    return change;
}

} // namespace

ViewAnimation::ViewAnimation(QString name, Seconds duration)
    : m_name(std::move(name)), m_duration(duration) {}

// Ignored after commit, because the change objects are then shared with the run and a new target
// would make a running animation jump.
void ViewAnimation::setFrame(QWidget* widget, const QRect& frame) {
    if (widget && !m_committed) {
        pending(m_changes, widget, ViewChange::Property::Frame)->toFrame = frame;
    }
}

void ViewAnimation::setAlpha(QWidget* widget, double alpha) {
    if (widget && !m_committed) {
        pending(m_changes, widget, ViewChange::Property::Alpha)->toAlpha = alpha;
    }
}

std::shared_ptr<Animation> ViewAnimation::commit(DidStop didStop) {
    if (m_committed) {
        return nullptr;
    }
    m_committed = true;
    prune();

    auto run = std::make_shared<Run>();
    run->name = m_name;
    std::vector<std::shared_ptr<Run>> losers;
    for (const auto& change : m_changes) {
        if (!change->widget) {
            continue;
        }
        // Read while the widget still shows its place on the way: a view caught at x = 40 between
        // 0 and 100 starts its new move from 40.
        change->fromFrame = change->widget->geometry();
        change->fromAlpha = alphaOf(change->widget);
        bool taken = false;
        for (Claim& c : claims()) {
            if (c.widget != change->widget || c.property != change->property) {
                continue;
            }
            if (auto owner = c.owner.lock()) {
                // The older run skips this property from now on but goes on with its others.
                c.change->active = false;
                losers.push_back(std::move(owner));
            }
            // With the claim in the new run's name, the older run's completion no longer matches
            // it and cannot remove it.
            c.owner = run;
            c.change = change;
            taken = true;
        }
        if (!taken) {
            claims().push_back({change->widget, change->property, run, change});
        }
        run->changes.push_back(change);
    }

    auto step = [run](double progress) {
        for (const auto& change : run->changes) {
            change->apply(progress);
        }
    };
    // Claims are dropped before didStop is called, so the callback sees the property as free and
    // may commit a new animation of the same widget.
    auto completion = [run, didStop = std::move(didStop)](bool finished) {
        for (const auto& change : run->changes) {
            change->active = false;
        }
        auto& all = claims();
        all.erase(
            std::remove_if(all.begin(), all.end(), [&run](const Claim& c) { return c.owner.lock() == run; }),
            all.end());
        if (didStop) {
            didStop(run->name, finished);
        }
    };
    std::shared_ptr<Animation> animation =
        Animation::start(m_duration, std::move(step), std::move(completion));
    run->animation = animation;
    namedRuns().push_back({m_name, animation});

    // Those left with nothing to drive end now, after the new one has taken over.
    std::sort(losers.begin(), losers.end());
    // A run that lost both a frame and an alpha is listed twice; sorting brings the two together,
    // and one is kept.
    losers.erase(std::unique(losers.begin(), losers.end()), losers.end());
    for (const auto& loser : losers) {
        // A run that moved two views and lost only one of them still drives the other, and keeps
        // running.
        if (!loser->drivesAnything()) {
            if (auto old = loser->animation.lock()) {
                old->stop();
            }
        }
    }
    return animation;
}

// Several animations can share a name, so each one still running is returned.
std::vector<std::shared_ptr<Animation>> ViewAnimation::running(const QString& name) {
    prune();
    std::vector<std::shared_ptr<Animation>> found;
    for (const NamedRun& r : namedRuns()) {
        if (r.name == name) {
            if (auto animation = r.animation.lock()) {
                found.push_back(std::move(animation));
            }
        }
    }
    return found;
}

QRect ViewAnimation::targetFrame(const QWidget* widget) {
    if (!widget) {
        return {};
    }
    if (const ViewChange* change = claimed(widget, ViewChange::Property::Frame)) {
        return change->toFrame;
    }
    return widget->geometry();
}

double ViewAnimation::targetAlpha(const QWidget* widget) {
    if (const ViewChange* change = claimed(widget, ViewChange::Property::Alpha)) {
        return change->toAlpha;
    }
    return alphaOf(widget);
}

// The local ViewAnimation may end at return, since the run holds the changes. A null widget adds
// no change, yet an animation is still started.
std::shared_ptr<Animation> animateAlpha(QWidget* widget, double to, Seconds duration,
                                        Animation::Completion completion) {
    ViewAnimation fade(QString(), duration);
    fade.setAlpha(widget, to);
    return fade.commit([completion = std::move(completion)](const QString&, bool finished) {
        if (completion) {
            completion(finished);
        }
    });
}

} // namespace platform
