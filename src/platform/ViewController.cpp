#include "platform/ViewController.h"

#include "platform/Animation.h"
#include "platform/Log.h"
#include "platform/NavigationController.h"
#include "platform/Timer.h"
#include "platform/Window.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Reports a resize of a controller's view as a finished layout.
class LayoutWatcher : public QObject {
public:
    LayoutWatcher(ViewController* controller, QWidget* view) : QObject(view), m_controller(controller) {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == parent() && m_controller) {
            m_controller->viewDidLayoutSubviews();
        }
        return false;
    }

private:
    QPointer<ViewController> m_controller;
};

// The controller whose presentation or dismissal is sliding; only one runs at a time.
QPointer<ViewController> s_moving;

double easeOut(double progress) {
    const double p = std::clamp(progress, 0.0, 1.0);
    return 1.0 - (1.0 - p) * (1.0 - p);
}

Window* windowOf(QWidget* view) {
    if (view) {
        if (auto* window = qobject_cast<Window*>(view->window())) {
            return window;
        }
    }
    Window* fallback = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(w)) {
            if (window->isVisible()) {
                return window;
            }
            fallback = fallback ? fallback : window;
        }
    }
    return fallback;
}

// Places a sliding view: offset 1 is just below its window, 0 covers it.
void placeSliding(QWidget* view, double offset) {
    if (!view || !view->parentWidget()) {
        return;
    }
    const QRect full = view->parentWidget()->rect();
    view->setGeometry(full.translated(0, static_cast<int>(std::lround(full.height() * offset))));
}

void setOpacity(QWidget* view, double opacity) {
    if (!view) {
        return;
    }
    if (opacity >= 1.0) {
        view->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(std::clamp(opacity, 0.0, 1.0));
}

// What shows beneath a presented controller: its presenter and, through over-full-screen layers, theirs.
std::vector<QPointer<ViewController>> visibleBeneath(ViewController* presenter) {
    std::vector<QPointer<ViewController>> beneath;
    for (ViewController* vc = presenter; vc; vc = vc->presentingViewController()) {
        beneath.emplace_back(vc);
        if (!vc->presentingViewController() ||
            vc->modalPresentationStyle() != PresentationStyle::OverFullScreen) {
            break;
        }
    }
    return beneath;
}

} // namespace

struct ViewController::PresentationTransition {
    std::shared_ptr<Animation> animation;
};

ViewController::ViewController(QString nibName) : m_nibName(std::move(nibName)) {}

ViewController::~ViewController() {
    if (m_transition) {
        std::shared_ptr<Animation> animation = std::move(m_transition->animation);
        m_transition.reset();
        if (animation) {
            animation->stop();
        }
    }
    for (const auto& child : m_children) {
        if (child && child->m_parent == this) {
            child->m_parent = nullptr;
        }
    }
    if (m_presented && m_presented->m_presenting == this) {
        m_presented->m_presenting = nullptr;
    }
    delete m_view.data();
}

QWidget* ViewController::view() {
    if (!m_view) {
        QWidget* view = loadView();
        if (!view) {
            log(QStringLiteral("%1: no view was built, using an empty one")
                    .arg(m_nibName.isEmpty() ? QString::fromUtf8(metaObject()->className()) : m_nibName));
            view = new QWidget;
        }
        m_view = view;
        new LayoutWatcher(this, view);
        viewDidLoad();
    }
    return m_view;
}

QWidget* ViewController::loadView() {
    return new QWidget;
}

void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}

std::vector<ViewController*> ViewController::appearanceChildren() const {
    std::vector<ViewController*> shown;
    if (!m_view) {
        return shown;
    }
    for (const auto& child : m_children) {
        if (child && child->m_view && m_view->isAncestorOf(child->m_view) &&
            child->m_view->isVisibleTo(m_view)) {
            shown.push_back(child.get());
        }
    }
    return shown;
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    if (isAppearing) {
        if (m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared) {
            return;
        }
        m_appearance = Appearance::Appearing;
    } else {
        if (m_appearance == Appearance::Disappearing || m_appearance == Appearance::Disappeared) {
            return;
        }
        m_appearance = Appearance::Disappearing;
    }
    m_appearingAnimated = animated;
    QPointer<ViewController> self(this);
    if (isAppearing) {
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
    if (!self) {
        return;
    }
    m_forwarded.clear();
    for (ViewController* child : appearanceChildren()) {
        m_forwarded.emplace_back(child);
    }
    const auto children = m_forwarded;
    for (const auto& child : children) {
        if (child) {
            child->beginAppearanceTransition(isAppearing, animated);
        }
    }
}

void ViewController::endAppearanceTransition() {
    const bool animated = m_appearingAnimated;
    bool appeared = false;
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        appeared = true;
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
    } else {
        return;
    }
    QPointer<ViewController> self(this);
    if (appeared) {
        viewDidAppear(animated);
    } else {
        viewDidDisappear(animated);
    }
    if (!self) {
        return;
    }
    // Those that got the will-call, then any that began showing since.
    std::vector<QPointer<ViewController>> children = std::move(m_forwarded);
    m_forwarded.clear();
    for (ViewController* child : appearanceChildren()) {
        if (std::find(children.begin(), children.end(), child) == children.end()) {
            children.emplace_back(child);
        }
    }
    for (const auto& child : children) {
        if (child) {
            child->endAppearanceTransition();
        }
    }
}

NavigationController* ViewController::navigationController() const {
    for (const ViewController* vc = this; vc; vc = vc->m_parent) {
        if (vc->m_navigation) {
            return vc->m_navigation;
        }
    }
    return nullptr;
}

ViewController* ViewController::presentationRoot() {
    ViewController* vc = this;
    while (vc->m_parent) {
        vc = vc->m_parent;
    }
    return vc;
}

void ViewController::finishRunningPresentation() {
    if (s_moving && s_moving->m_transition && s_moving->m_transition->animation) {
        std::shared_ptr<Animation> animation = s_moving->m_transition->animation;
        animation->finish();
    }
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
    if (!controller) {
        log(QStringLiteral("presentViewController: nothing to present"));
        return;
    }
    if (controller.get() == this || controller->m_presenting || controller->m_parent) {
        log(QStringLiteral("presentViewController: the controller is already shown elsewhere"));
        return;
    }
    finishRunningPresentation();
    ViewController* presenter = presentationRoot();
    while (presenter->m_presented) {
        presenter = presenter->m_presented.get();
    }
    presenter->presentOver(presenter, std::move(controller), animated, std::move(completion));
}

void ViewController::presentOver(ViewController* presenter, std::shared_ptr<ViewController> controller,
                                 bool animated, std::function<void()> completion) {
    const bool fullScreen = controller->m_presentationStyle != PresentationStyle::OverFullScreen;
    controller->m_presenting = presenter;
    presenter->m_presented = controller;
    std::vector<QPointer<ViewController>> beneath;
    if (fullScreen) {
        beneath = visibleBeneath(presenter);
    }

    QWidget* view = controller->view();
    Window* window = windowOf(presenter->m_view);
    if (window) {
        window->addPresentationLayer(view);
    } else {
        // No main window (a bare screen): the presentation gets a window of its own.
        view->setParent(nullptr);
        view->resize(presenter->m_view ? presenter->m_view->size() : Window::defaultSize());
        view->show();
        animated = false;
    }

    controller->beginAppearanceTransition(true, animated);
    for (const auto& vc : beneath) {
        if (vc) {
            vc->beginAppearanceTransition(false, animated);
        }
    }

    std::weak_ptr<ViewController> moving = controller;
    auto done = [moving, beneath, fullScreen, completion = std::move(completion)] {
        auto vc = moving.lock();
        if (!vc) {
            return;
        }
        if (s_moving == vc.get()) {
            s_moving = nullptr;
        }
        vc->m_transition.reset();
        if (vc->m_view) {
            setOpacity(vc->m_view, 1.0);
            placeSliding(vc->m_view, 0.0);
        }
        vc->endAppearanceTransition();
        for (const auto& under : beneath) {
            if (under) {
                // Covered screens leave the window, so nothing beneath can be found or tapped.
                if (fullScreen && under->m_view) {
                    under->m_view->hide();
                }
                under->endAppearanceTransition();
            }
        }
        if (completion) {
            completion();
        }
    };

    if (!animated) {
        done();
        return;
    }
    animatePresentation(*controller, view, fullScreen, true, std::move(done));
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    finishRunningPresentation();
    ViewController* target = this;
    if (!m_presented && !m_presenting) {
        target = presentationRoot();
    }
    ViewController* presenter = target->m_presented ? target : target->m_presenting;
    if (!presenter || !presenter->m_presented) {
        if (completion) {
            completion();
        }
        return;
    }
    presenter->dismissPresented(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
    std::shared_ptr<ViewController> dismissed = m_presented;

    // Whatever the dismissed one presents goes with it, at once and from the top.
    std::vector<std::shared_ptr<ViewController>> above;
    for (auto vc = dismissed->m_presented; vc; vc = vc->m_presented) {
        above.push_back(vc);
    }
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
        const std::shared_ptr<ViewController>& vc = *it;
        vc->beginAppearanceTransition(false, false);
        vc->endAppearanceTransition();
        if (vc->m_view) {
            if (auto* window = qobject_cast<Window*>(vc->m_view->parentWidget())) {
                window->removePresentationLayer(vc->m_view);
            }
            vc->m_view->hide();
        }
        if (vc->m_presenting && vc->m_presenting->m_presented == vc) {
            vc->m_presenting->m_presented.reset();
        }
        vc->m_presenting = nullptr;
        releaseLater(vc);
    }

    const bool fullScreen = dismissed->m_presentationStyle != PresentationStyle::OverFullScreen;
    std::vector<QPointer<ViewController>> beneath;
    if (fullScreen) {
        beneath = visibleBeneath(this);
        for (const auto& vc : beneath) {
            if (vc && vc->m_view) {
                vc->m_view->show();
            }
        }
    }
    QWidget* view = dismissed->m_view;
    auto* window = view ? qobject_cast<Window*>(view->parentWidget()) : nullptr;
    if (window) {
        // It may have been covered by what it presented itself.
        view->show();
    } else {
        animated = false;
    }

    dismissed->beginAppearanceTransition(false, animated);
    for (const auto& vc : beneath) {
        if (vc) {
            vc->beginAppearanceTransition(true, animated);
        }
    }

    std::weak_ptr<ViewController> moving = dismissed;
    QPointer<ViewController> presenter(this);
    auto done = [moving, presenter, beneath, completion = std::move(completion)] {
        auto vc = moving.lock();
        if (!vc) {
            return;
        }
        if (s_moving == vc.get()) {
            s_moving = nullptr;
        }
        vc->m_transition.reset();
        if (vc->m_view) {
            setOpacity(vc->m_view, 1.0);
            if (auto* window = qobject_cast<Window*>(vc->m_view->parentWidget())) {
                window->removePresentationLayer(vc->m_view);
            }
            vc->m_view->hide();
        }
        // Unlinked first: a screen that reappears may present the next one at once.
        if (presenter && presenter->m_presented == vc) {
            presenter->m_presented.reset();
        }
        vc->m_presenting = nullptr;
        vc->endAppearanceTransition();
        for (const auto& under : beneath) {
            if (under) {
                under->endAppearanceTransition();
            }
        }
        releaseLater(vc);
        if (completion) {
            completion();
        }
    };

    if (!animated) {
        done();
        return;
    }
    animatePresentation(*dismissed, view, fullScreen, false, std::move(done));
}

void ViewController::animatePresentation(ViewController& moving, QWidget* view, bool fullScreen,
                                         bool appearing, std::function<void()> done) {
    QPointer<QWidget> target(view);
    Animation::Step step;
    // A full-screen presentation slides up from below; one over the screen fades.
    if (fullScreen) {
        step = [target, appearing](double p) {
            placeSliding(target, appearing ? 1.0 - easeOut(p) : easeOut(p));
        };
    } else {
        step = [target, appearing](double p) {
            setOpacity(target, appearing ? easeOut(p) : 1.0 - easeOut(p));
        };
    }
    step(0.0);
    moving.m_transition = std::make_unique<PresentationTransition>();
    s_moving = &moving;
    moving.m_transition->animation =
        Animation::start(presentationDuration(), std::move(step), [done = std::move(done)](bool) { done(); });
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
    if (!child || child.get() == this || child->m_parent == this) {
        return;
    }
    if (child->m_parent) {
        child->removeFromParentViewController();
        if (child->m_parent) {
            return;
        }
    }
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
    if (!m_parent) {
        return;
    }
    if (m_navigation && static_cast<ViewController*>(m_navigation) == m_parent) {
        log(QStringLiteral("removeFromParentViewController: a navigation stack member leaves by a pop"));
        return;
    }
    // The parent may hold the last reference: keep this alive until the next turn of the run loop.
    std::shared_ptr<ViewController> keep = weak_from_this().lock();
    auto& siblings = m_parent->m_children;
    siblings.erase(
        std::remove_if(siblings.begin(), siblings.end(),
                       [this](const std::shared_ptr<ViewController>& c) { return c.get() == this; }),
        siblings.end());
    m_parent = nullptr;
    releaseLater(std::move(keep));
}

} // namespace platform
