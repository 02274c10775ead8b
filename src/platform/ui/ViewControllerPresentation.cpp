// Modal presentation and dismissal of view controllers: the view slides up from below (full screen) or
// fades in over the screen, and both directions end in the one finishing step, finishTransition().
#include "platform/foundation/Animation.h"
#include "platform/foundation/Easing.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The controller whose presentation or dismissal is sliding; only one runs at a time.
QPointer<ViewController> s_moving;

// Uses the Window the view is in. Without one it takes the first visible Window among the
// top-level widgets, then the first hidden one, and gives nullptr when there is none, which makes
// presentOver() show the view as a window of its own.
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
    // A view without a parent is a window of its own and keeps its place; a view deleted during
    // the slide arrives here as nullptr.
    if (!view || !view->parentWidget()) {
        return;
    }
    auto* window = qobject_cast<Window*>(view->parentWidget());
    const QRect full = window ? window->contentRect() : view->parentWidget()->rect();
    // With a content height of 844, offset 0.25 puts the top edge 211 pixels down and offset 1
    // puts it 844 down, just out of sight.
    view->setGeometry(full.translated(0, static_cast<int>(std::lround(full.height() * offset))));
}

void setOpacity(QWidget* view, double opacity) {
    if (!view) {
        return;
    }
    // Full opacity removes the effect instead of setting it to 1, so a view at rest is painted
    // directly. Qt deletes the old effect when another, or nullptr, is set.
    if (opacity >= 1.0) {
        view->setGraphicsEffect(nullptr);
        return;
    }
    // The effect made for the first step of a fade is reused by the later ones.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(std::clamp(opacity, 0.0, 1.0));
}

// What shows beneath a presented controller: its presenter and, through over-full-screen layers, theirs.
std::vector<QPointer<ViewController>> visibleBeneath(ViewController* presenter) {
    // If sheet A lies over the root and presents a full-screen B, the result is A and the root. If
    // A is full screen itself, the result is A alone, because the root was covered when A came up.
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

void ViewController::finishRunningPresentation() {
    if (s_moving && s_moving->m_presentationAnimation) {
        // A reference of its own keeps the animation alive through finish(), because
        // finishTransition() resets the member.
        std::shared_ptr<Animation> animation = s_moving->m_presentationAnimation;
        animation->finish();
    }
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
    if (!controller) {
        log(QStringLiteral("presentViewController: nothing to present"));
        return;
    }
    // A controller has one place at a time: it can't present itself, be presented twice, or be
    // presented while it is a child. A refused call returns without running completion.
    if (controller.get() == this || controller->m_presenting || controller->m_parent) {
        log(QStringLiteral("presentViewController: the controller is already shown elsewhere"));
        return;
    }
    // The running transition ends before the chain is walked, since a dismissal changes the
    // m_presented links when it finishes.
    finishRunningPresentation();
    // The new controller goes on top of the stack whichever screen asks: with root, A and B
    // stacked, a call on the root makes B the presenter.
    ViewController* presenter = presentationRoot();
    while (presenter->m_presented) {
        presenter = presenter->m_presented.get();
    }
    // A screen presenting as it loads is not in its window yet, and would be stacked over what it
    // presents: that waits until the screen is in place.
    if (presenter->m_placing) {
        // The waiting call owns the controller to present but only watches the presenter, so it
        // does nothing if the presenter is gone by then. It goes through presentViewController()
        // again, which repeats the checks and looks for the topmost screen anew.
        QPointer<ViewController> placing(presenter);
        presenter->m_afterPlacing.emplace_back([placing, controller = std::move(controller), animated,
                                                completion = std::move(completion)]() mutable {
            if (placing) {
                placing->presentViewController(std::move(controller), animated, std::move(completion));
            }
        });
        return;
    }
    presenter->presentOver(presenter, std::move(controller), animated, std::move(completion));
}

void ViewController::presentOver(ViewController* presenter, std::shared_ptr<ViewController> controller,
                                 bool animated, std::function<void()> completion) {
    const bool fullScreen = controller->m_presentationStyle != PresentationStyle::OverFullScreen;
    // Both links are set before the view loads, so a screen that presents while loading is already
    // part of the chain. The presenter owns the presented controller; the link back is a plain
    // pointer that dismissal must clear.
    controller->m_presenting = presenter;
    presenter->m_presented = controller;
    std::vector<QPointer<ViewController>> beneath;
    if (fullScreen) {
        // Only a full-screen presentation fills this list. Under an alert or a sheet it stays
        // empty, so the screens beneath hear no appearance calls.
        beneath = visibleBeneath(presenter);
    }

    // Must be set before view() is called, because loading may itself present something, and that
    // request has to be queued.
    controller->m_placing = true;
    QWidget* view = controller->view();
    Window* window = windowOf(presenter->m_view);
    if (window) {
        window->addPresentationLayer(view, !fullScreen);
    } else {
        // No main window (a bare screen): the presentation gets a window of its own.
        view->setParent(nullptr);
        view->resize(presenter->m_view ? presenter->m_view->size() : Window::defaultSize());
        view->show();
        // A view without a parent can't be moved by placeSliding(), so the presentation completes
        // at once.
        animated = false;
    }

    // Will-calls go to the arriving screen first, then to those it covers; finishTransition()
    // sends the did-calls in the same order.
    controller->beginAppearanceTransition(true, animated);
    for (const auto& vc : beneath) {
        if (vc) {
            vc->beginAppearanceTransition(false, animated);
        }
    }

    // The controller holds its animation and the animation holds this callback, so a strong
    // reference here would form a cycle. If the controller is gone, the callback stops and
    // completion isn't run.
    std::weak_ptr<ViewController> moving = controller;
    auto done = [moving, beneath, fullScreen, completion = std::move(completion)] {
        auto vc = moving.lock();
        if (!vc) {
            return;
        }
        // Covered screens leave the window, so nothing beneath can be found or tapped.
        finishTransition(*vc, beneath, fullScreen,
                         [](ViewController& shown) { placeSliding(shown.m_view, 0.0); });
        // m_placing is still set here, so a presentation started by completion or by a did-appear
        // call is queued and runs just below.
        if (completion) {
            completion();
        }
        vc->m_placing = false;
        // The list is moved out first because the calls may queue new work. With X and Y waiting,
        // X goes over this screen and Y then goes over X.
        const std::vector<std::function<void()>> waiting = std::move(vc->m_afterPlacing);
        vc->m_afterPlacing.clear();
        for (const auto& present : waiting) {
            present();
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
    // A controller that neither presents nor is presented, such as a child in a container, passes
    // the request to its presentation root.
    if (!m_presented && !m_presenting) {
        target = presentationRoot();
    }
    // Having presented something takes precedence: with root, A and B stacked, a call on A
    // dismisses B and leaves A in place.
    ViewController* presenter = target->m_presented ? target : target->m_presenting;
    // With nothing to dismiss, completion still runs, before this call returns.
    if (!presenter || !presenter->m_presented) {
        if (completion) {
            completion();
        }
        return;
    }
    presenter->dismissPresented(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
    // Keeps the controller alive when m_presented, the link that owns it, is reset on the way.
    std::shared_ptr<ViewController> dismissed = m_presented;

    // Whatever the dismissed one presents goes with it, at once and from the top.
    std::vector<std::shared_ptr<ViewController>> above;
    for (auto vc = dismissed->m_presented; vc; vc = vc->m_presented) {
        above.push_back(vc);
    }
    // Dismissing A from the stack A, B, C collects B and C, then removes C before B. The vector
    // keeps each one alive while its links are cut.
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
        // The last reference is handed over instead of dropped here, as the dismissal may have
        // been called from one of the controller's own methods.
        releaseLater(vc);
    }

    const bool fullScreen = dismissed->m_presentationStyle != PresentationStyle::OverFullScreen;
    std::vector<QPointer<ViewController>> beneath;
    if (fullScreen) {
        // These are the screens hidden when the presentation ended. They are shown before the
        // slide starts, so the departing view uncovers them as it moves down.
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
        // No view, or a view in a window of its own: there is nothing to slide or fade inside a
        // Window.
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
        // The settling step runs before the did-calls, so by then the view is hidden and both
        // links are cut. Nothing beneath is hidden, since those screens are coming back.
        finishTransition(*vc, beneath, false, [presenter](ViewController& gone) {
            if (gone.m_view) {
                if (auto* layerOwner = qobject_cast<Window*>(gone.m_view->parentWidget())) {
                    layerOwner->removePresentationLayer(gone.m_view);
                }
                gone.m_view->hide();
            }
            // Unlinked first: a screen that reappears may present the next one at once.
            if (presenter && presenter->m_presented.get() == &gone) {
                presenter->m_presented.reset();
            }
            gone.m_presenting = nullptr;
        });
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
    // The view may be deleted while the animation runs; both helpers accept the nullptr this then
    // gives.
    QPointer<QWidget> target(view);
    Animation::Step step;
    // A full-screen presentation slides up from below; one over the screen fades.
    const double lead = Animation::kFrameLead / presentationDuration().count();
    if (fullScreen) {
        step = [target, appearing, lead](double p) {
            // The lead is a fraction of the duration added to the progress, so each frame is drawn
            // slightly ahead. The sum is capped at 1 to keep the curve in its range.
            const double e = Easing::at(Easing::Presentation, std::min(1.0, p + lead));
            // At an eased value of 0.25 an arriving view is still 0.75 of its height down, while a
            // leaving one has moved 0.25.
            placeSliding(target, appearing ? 1.0 - e : e);
        };
    } else {
        step = [target, appearing, lead](double p) {
            const double e = Easing::at(Easing::Presentation, std::min(1.0, p + lead));
            setOpacity(target, appearing ? e : 1.0 - e);
        };
    }
    // The layer was added at its final place and fully opaque, so the first step is applied now,
    // before a frame can show it there.
    step(0.0);
    s_moving = &moving;
    moving.m_presentationInput = InputBlocker::hold(view);
    // The flag the animation passes is ignored: the finishing step has to run whatever it says, or
    // input would stay held and the did-calls would be missing.
    moving.m_presentationAnimation =
        Animation::start(presentationDuration(), std::move(step), [done = std::move(done)](bool) { done(); });
}

void ViewController::finishTransition(ViewController& moving,
                                      const std::vector<QPointer<ViewController>>& beneath, bool hideBeneath,
                                      const std::function<void(ViewController&)>& settle) {
    // Cleared before the did-calls, which may present or dismiss and so look for a running
    // transition. A transition without animation never set it.
    if (s_moving == &moving) {
        s_moving = nullptr;
    }
    moving.m_presentationAnimation.reset();
    moving.m_presentationInput.reset();
    if (moving.m_view) {
        // A fade-out ends at opacity 0, so the effect is removed for the view's next use; settle()
        // hides the view in the same pass.
        setOpacity(moving.m_view, 1.0);
    }
    settle(moving);
    moving.endAppearanceTransition();
    // Each controller is checked again because a did-call before it may have destroyed it.
    for (const auto& under : beneath) {
        if (under) {
            if (hideBeneath && under->m_view) {
                under->m_view->hide();
            }
            under->endAppearanceTransition();
        }
    }
}

} // namespace platform
