#pragma once

#include "platform/foundation/Duration.h"
#include "platform/ui/InputBlocker.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;

namespace platform {

class Animation;
class NavigationController;

enum class PresentationStyle {
    FullScreen = 0,     // covers the presenter, which disappears
    OverFullScreen = 5, // lies over the presenter, which stays (alerts, sheets)
};

// A screen: owns its view, loaded on first use, and receives the appearance calls of its container.
// Controllers are held by std::shared_ptr; parent, presenter and navigation links are not owning.
class ViewController : public QObject, public std::enable_shared_from_this<ViewController> {
    Q_OBJECT
public:
    explicit ViewController(QString nibName = {});
    ~ViewController() override;

    QString nibName() const { return m_nibName; }
    QWidget* view();
    // The view, loaded as a child of `container` (hidden until the container shows it) when it is not
    // loaded yet: under a style sheet a view styled on its own is styled all over again when it moves in.
    QWidget* viewIn(QWidget* container);
    bool isViewLoaded() const { return m_view != nullptr; }

    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    virtual void viewDidLayoutSubviews() {}

    NavigationController* navigationController() const;

    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // On a presenter, dismisses what it presented; on a presented controller, dismisses itself.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return m_presented.get(); }
    ViewController* presentingViewController() const { return m_presenting; }
    PresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(PresentationStyle style) { m_presentationStyle = style; }

    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    ViewController* parentViewController() const { return m_parent; }

    // Containment: `child` becomes a child controller and its view is put into `pane` (a widget of this
    // controller's view), filling the pane and following its size. A child added to a controller that is
    // in view, or coming into view, hears will/did appear; then it is told it moved to this parent.
    void addChildView(std::shared_ptr<ViewController> child, QWidget* pane);
    // The other way: a child in view hears will/did disappear while its view is taken out of its pane,
    // then it leaves the child list (and lives until the next turn of the run loop).
    void removeChildView(ViewController* child);
    // Called on a child once addChildView has put it into its parent's pane.
    virtual void didMoveToParentViewController(ViewController* parent);

    // The control that takes the keyboard focus each time the screen appears (see KeyboardFocus).
    void setFirstFocus(QWidget* control);
    QWidget* firstFocus() const;
    // The screen's Back button, which Alt+Left and the mouse's back button press while it shows.
    void setBackButton(QAbstractButton* button);

    // Whether the view is in the window and has appeared.
    bool isVisible() const { return m_appearance == Appearance::Appeared; }

    // For containers that show a child's view themselves: the will-call now, the did-call at the end.
    // Each call reaches the controller and then its appearance children once; a repeated begin in the
    // same direction does nothing.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();

    // How long a presentation slides.
    static constexpr Seconds presentationDuration() { return Seconds(0.3); }

protected:
    // Builds the view; screens override it to set up their form. The default makes a plain widget.
    virtual QWidget* loadView();
    // While loadView() runs: where the view will be shown (see viewIn), or nullptr. A view made as its
    // child is styled where it stays, instead of again when it moves in.
    QWidget* viewContainer() const { return m_viewContainer; }

    // Containers forward appearance calls to the children that show.
    virtual std::vector<ViewController*> appearanceChildren() const;

private:
    friend class NavigationController;
    friend class Window;

    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    ViewController* presentationRoot();
    static void finishRunningPresentation();
    // Slides or fades a presented view in or out on the clock, then calls done.
    static void animatePresentation(ViewController& moving, QWidget* view, bool fullScreen, bool appearing,
                                    std::function<void()> done);
    void presentOver(ViewController* presenter, std::shared_ptr<ViewController> controller, bool animated,
                     std::function<void()> completion);
    void dismissPresented(bool animated, std::function<void()> completion);
    // The end of a presentation or a dismissal alike: the moving controller stops moving and is opaque,
    // settle() puts its view where it ends, then it and the screens beneath (hidden first when covered)
    // hear their did-calls.
    static void finishTransition(ViewController& moving, const std::vector<QPointer<ViewController>>& beneath,
                                 bool hideBeneath, const std::function<void(ViewController&)>& settle);

    QString m_nibName;
    QPointer<QWidget> m_view;
    QWidget* m_viewContainer = nullptr;
    ViewController* m_parent = nullptr;
    ViewController* m_presenting = nullptr;
    std::shared_ptr<ViewController> m_presented;
    std::vector<std::shared_ptr<ViewController>> m_children;
    PresentationStyle m_presentationStyle = PresentationStyle::FullScreen;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearingAnimated = false;
    std::vector<QPointer<ViewController>> m_forwarded;
    NavigationController* m_navigation = nullptr;
    // The running slide or fade of this controller's presentation or dismissal.
    std::shared_ptr<Animation> m_presentationAnimation;
    // Input to the window is dropped while it runs.
    InputBlocker::Hold m_presentationInput;
    // From loading the view until its presentation ends; what it presents meanwhile waits, run after.
    bool m_placing = false;
    std::vector<std::function<void()>> m_afterPlacing;
};

} // namespace platform
