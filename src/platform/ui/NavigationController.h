#pragma once

#include "platform/foundation/Duration.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// A stack of screens. Push calls, in order: the new screen's viewDidLoad (first use), the old top's
// viewWillDisappear, the new top's viewWillAppear, then after the transition the old top's
// viewDidDisappear and the new top's viewDidAppear. Pop mirrors it. An animated transition runs on the
// clock for transitionDuration(); a new transition first finishes a running one.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(std::shared_ptr<ViewController> root);
    ~NavigationController() override;

    static constexpr Seconds transitionDuration() { return Seconds(0.35); }

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(ViewController* controller,
                                                                     bool animated);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_stack; }
    ViewController* topViewController() const;
    // The top screen, or what it presents.
    ViewController* visibleViewController() const;

    // Runs `fn` once the push or pop sliding in `widget`'s window has come to rest; false, and `fn` is
    // dropped, when nothing slides there.
    static bool afterSlide(const QWidget* widget, std::function<void()> fn);

    void setNavigationBarHidden(bool hidden, bool animated);
    bool isNavigationBarHidden() const { return m_barHidden; }

protected:
    QWidget* loadView() override;
    std::vector<ViewController*> appearanceChildren() const override;

private:
    struct Transition;
    void transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to, bool push,
                    bool animated, std::vector<std::shared_ptr<ViewController>> released);
    void finishTransition();
    void completeTransition();
    // Hands the window from the slide's pictures to the screens once they have come to rest.
    void showScreens();
    void adopt(const std::shared_ptr<ViewController>& controller);
    void release(const std::shared_ptr<ViewController>& controller);
    void stackChanged();
    void layoutTop();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::unique_ptr<Transition> m_transition;
    // From the start of an animated transition (before the new screen loads) to its end.
    bool m_sliding = false;
    std::vector<std::function<void()>> m_afterSlide;
    bool m_barHidden = false;
};

} // namespace platform
