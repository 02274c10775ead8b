/*
 * Runs a screen's life: builds its view on first use, hosts child controllers in panes, and passes
 * appearance calls down the tree. Each transition is a pair, beginAppearanceTransition and then
 * endAppearanceTransition; between the two, m_forwarded remembers the children that got the first
 * call, so that they also get the second. A parent shares ownership of its children, while a
 * child's pointer back to its parent is plain and has to be cleared when either leaves. The
 * overridable handlers may destroy a controller, so guarded pointers are checked after calling
 * them.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Animation.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/ModalLayer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Style.h"

#include <QEvent>

#include <algorithm>

namespace platform {

namespace {

// Reports a resize of a controller's view as a finished layout.
class LayoutWatcher : public QObject {
public:
    // A child of the view, so it goes when the view goes; the controller may go sooner and is held
    // by a guarded pointer.
    LayoutWatcher(ViewController* controller, QWidget* view) : QObject(view), m_controller(controller) {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == parent() && m_controller) {
            m_controller->viewDidLayoutSubviews();
        }
        // The event goes on to the view. As a filter runs first, viewDidLayoutSubviews is called
        // before the view's own resizeEvent.
        return false;
    }

private:
    QPointer<ViewController> m_controller;
};

// Keeps a hosted view filling its pane: the pane's size can change after the child was added (a window
// resized on the desktop), and nothing else would resize the child.
class PaneFiller : public QObject {
public:
    // Belongs to the hosted view but listens to the pane. The geometry is set here as well, since
    // the pane sends no resize event until its size next changes.
    PaneFiller(QWidget* child, QWidget* pane) : QObject(child), m_child(child), m_pane(pane) {
        pane->installEventFilter(this);
        child->setGeometry(pane->rect());
    }
    // Stops keeping the view in its old pane.
    static void release(QWidget* child) {
        // A copy, because deleting a filler takes it out of the view's own list of children during
        // the loop.
        const QObjectList children = child->children();
        for (QObject* object : children) {
            delete dynamic_cast<PaneFiller*>(object);
        }
    }
    ~PaneFiller() override {
        if (m_pane) {
            m_pane->removeEventFilter(this);
        }
    }

protected:
    // The parent is compared too, so a view that has since moved elsewhere is not resized to a
    // pane it has left.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_pane && event->type() == QEvent::Resize && m_child &&
            m_child->parentWidget() == m_pane) {
            m_child->setGeometry(m_pane->rect());
        }
        return false;
    }

private:
    QPointer<QWidget> m_child;
    QPointer<QWidget> m_pane;
};

} // namespace

ViewController::ViewController(QString nibName) : m_nibName(std::move(nibName)) {}

ViewController::~ViewController() {
    if (m_presentationAnimation) {
        // Moved out first, so the member is already empty whatever stopping the animation sets
        // off.
        std::shared_ptr<Animation> animation = std::move(m_presentationAnimation);
        animation->stop();
    }
    // A child may outlive this controller through another shared pointer; its plain pointer back
    // must not be left dangling. One that already has another parent is left alone.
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
    return viewIn(nullptr);
}

// The container matters only to the call that loads the view; later calls return the view wherever
// it now sits.
QWidget* ViewController::viewIn(QWidget* container) {
    if (!m_view) {
        // Its rules in place before its widgets are built and polished.
        screenWillLoad(m_nibName);
        m_viewContainer = container;
        // An override must not call view() here: m_view is still unset, so that would start
        // loading again. The container is known only during this call.
        QWidget* view = loadView();
        m_viewContainer = nullptr;
        if (!view) {
            log(QStringLiteral("%1: no view was built, using an empty one")
                    .arg(m_nibName.isEmpty() ? QString::fromUtf8(metaObject()->className()) : m_nibName));
            view = new QWidget;
        }
        // Before its rows and cells are made and styled in viewDidLoad.
        if (container && view->parentWidget() != container) {
            view->setParent(container);
        }
        // Set before viewDidLoad, so that a call to view() from there returns this view instead of
        // loading another.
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

// The children whose views are loaded, lie inside this view and are not hidden within it.
// Visibility is judged relative to this view, so it also works before the window is on screen. The
// pointers are plain; callers guard them before any handler runs.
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

// A repeated call in the same direction is dropped, but a turn halfway is taken: Appearing may
// become Disappearing, and the end call then reports only viewDidDisappear.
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
    // Kept for the did-call, which has to report the same value.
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
    // Collected after the will-call, so children added in it are found here. One that was already
    // begun by addChildView ignores the second begin.
    m_forwarded.clear();
    for (ViewController* child : appearanceChildren()) {
        m_forwarded.emplace_back(child);
    }
    // Walks a copy, because a child's handler may add another child here and so grow m_forwarded
    // during the loop.
    const auto children = m_forwarded;
    for (const auto& child : children) {
        if (child) {
            child->beginAppearanceTransition(isAppearing, animated);
        }
    }
}

// Does nothing unless a transition is open, so an extra call is harmless.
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
    if (appeared && m_view) {
        KeyboardFocus::focusFirst(m_view);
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
            // A child with no open transition ignores this, such as one added in viewDidAppear
            // that has already had both its calls.
            child->endAppearanceTransition();
        }
    }
}

// Loads the view if it is not loaded yet, whereas firstFocus only looks at a view that exists.
void ViewController::setFirstFocus(QWidget* control) {
    KeyboardFocus::setFirstFocus(view(), control);
}

void ViewController::setBackButton(QAbstractButton* button) {
    KeyboardFocus::setBackButton(view(), button);
}

QWidget* ViewController::firstFocus() const {
    return KeyboardFocus::firstFocus(m_view);
}

// The nearest one wins: this controller's own, then its parent's, and so on up.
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

// Shares ownership of the child and gives it one parent at a time. A child already here is left as
// it is, without a second entry.
void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
    if (!child || child.get() == this || child->m_parent == this) {
        return;
    }
    if (child->m_parent) {
        child->removeFromParentViewController();
        // Still set when the old parent would not let it go, as with a member of a navigation
        // stack; the child then stays there.
        if (child->m_parent) {
            return;
        }
    }
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

void ViewController::addChildView(std::shared_ptr<ViewController> child, QWidget* pane) {
    if (!child || !pane || child.get() == this) {
        return;
    }
    ViewController* added = child.get();
    addChildViewController(std::move(child));
    // Also passes for a child that was here before, so calling this again moves its view to
    // another pane.
    if (added->m_parent != this) {
        return;
    }
    QWidget* childView = added->view();
    // The old filler has to go before the new one is made, or the view would gather one for each
    // pane it has been in.
    PaneFiller::release(childView);
    childView->setParent(pane);
    new PaneFiller(childView, pane);
    QPointer<ViewController> watch(added);
    // In a pane already on screen the child gets its whole transition now, with its view shown
    // between the two calls. While this controller is still appearing, the child gets only the
    // will-call. Otherwise its view is just shown, and it hears its calls when this controller
    // next appears.
    const bool inView = m_appearance == Appearance::Appeared && pane->isVisibleTo(m_view);
    const bool comingIntoView = m_appearance == Appearance::Appearing && pane->isVisibleTo(m_view);
    if (inView) {
        added->beginAppearanceTransition(true, false);
        if (!watch) {
            return;
        }
        childView->show();
        added->endAppearanceTransition();
    } else {
        childView->show();
        if (comingIntoView) {
            // It hears its did-call when this controller ends its own transition.
            added->beginAppearanceTransition(true, m_appearingAnimated);
            m_forwarded.emplace_back(added);
        }
    }
    if (watch) {
        watch->didMoveToParentViewController(this);
    }
}

// The child hears that it will disappear while its view is still in place, and that it did once
// the view is out. It leaves m_children last, so this controller's share keeps it alive through
// both calls.
void ViewController::removeChildView(ViewController* child) {
    if (!child || child->m_parent != this) {
        return;
    }
    QPointer<ViewController> watch(child);
    const bool shown =
        child->m_appearance == Appearance::Appeared || child->m_appearance == Appearance::Appearing;
    if (shown) {
        child->beginAppearanceTransition(false, false);
    }
    if (!watch) {
        return;
    }
    if (QWidget* childView = child->m_view) {
        PaneFiller::release(childView);
        childView->hide();
        // Without a parent widget the view still belongs to its controller, whose destructor
        // deletes it.
        childView->setParent(nullptr);
    }
    if (shown) {
        child->endAppearanceTransition();
    }
    if (watch) {
        watch->removeFromParentViewController();
    }
}

void ViewController::didMoveToParentViewController(ViewController*) {}

// Refuses a member of a navigation stack and leaves m_parent set, which is how
// addChildViewController learns of the refusal.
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
    // Follows the erase, which may have dropped the parent's last reference; this write relies on
    // the one held in keep.
    m_parent = nullptr;
    releaseLater(std::move(keep));
}

} // namespace platform
