#include "platform/ui/NavigationController.h"

#include "platform/foundation/Animation.h"
#include "platform/foundation/DisplayChanges.h"
#include "platform/foundation/Easing.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/KeyboardFocus.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace platform {

namespace {

// Set on a screen whose picture had no transparent pixel: it paints all of itself.
const char* const kOpaquePicture = "platformSlideOpaquePicture";

// The screen beneath moves a third of the way, as on the phone.
constexpr double kParallax = 0.3;
int pixelsAt(const QWidget* container, double offset) {
    return static_cast<int>(std::lround(container->width() * offset));
}

void placeAt(ViewController* controller, QWidget* container, double offset) {
    if (!controller || !controller->isViewLoaded() || !container) {
        return;
    }
    controller->view()->setGeometry(container->rect().translated(pixelsAt(container, offset), 0));
}

// Stands in for the two screens while they slide. Each is drawn once into a picture, and again only
// after something may have changed what it shows, so a frame moves two pictures instead of painting
// every widget of both screens. The screens still move beneath it, where it covers them from painting.
class SlidePictures : public QWidget {
public:
    // `shown`, when not null, is what the window showed of `shownView` as the slide began.
    SlidePictures(QWidget* container, QWidget* below, QWidget* above, QWidget* shownView = nullptr,
                  QPixmap shown = {})
        : QWidget(container) {
        setObjectName(QStringLiteral("slidePictures"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        m_pictures[0].view = below;
        m_pictures[1].view = above;
        setGeometry(container->rect());
        drawAll(shownView, std::move(shown));
        raise();
        show();
        s_listening = this;
        DisplayChanges::setRectListener(
            [self = QPointer<SlidePictures>(this)](QWidget* widget, const QRect& rect) {
                if (self) {
                    self->drawPart(widget, rect);
                }
            });
    }
    ~SlidePictures() override {
        if (s_listening == this) {
            DisplayChanges::setRectListener({});
            s_listening = nullptr;
        }
    }

    // A screen's picture as the window shows it now, when nothing else covers it there and it is known
    // to paint all its pixels, which spares drawing it again: null otherwise. Before the slide moves it.
    static QPixmap grabShown(QWidget* container, QWidget* view) {
        if (!container || !view || !view->property(kOpaquePicture).toBool() ||
            view->parentWidget() != container || !view->isVisible() ||
            view->geometry() != container->rect()) {
            return {};
        }
        // Nothing else shows over it, in the container or stacked above it on the way to the window.
        for (QWidget* w = view; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
            QWidget* parent = w->parentWidget();
            const QRect area(container->mapTo(parent, QPoint(0, 0)), container->size());
            bool above = false;
            for (QObject* child : parent->children()) {
                auto* sibling = qobject_cast<QWidget*>(child);
                if (sibling == w) {
                    above = true;
                } else if (above && sibling && !sibling->isWindow() && sibling->isVisible() &&
                           sibling->geometry().intersects(area)) {
                    return {};
                }
            }
        }
        QWidget* window = container->window();
        if (!window->windowHandle() || !window->windowHandle()->isExposed() || !window->backingStore()) {
            return {};
        }
        // What waits to be laid out or painted goes on screen first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
        QPaintDevice* device = window->backingStore()->paintDevice();
        if (!device || device->devType() != QInternal::Image) {
            return {};
        }
        const auto* shown = static_cast<const QImage*>(device);
        const qreal ratio = shown->devicePixelRatio();
        if (!qFuzzyCompare(ratio, container->devicePixelRatioF())) {
            return {};
        }
        const QRect area(container->mapTo(window, QPoint(0, 0)) * ratio, container->size() * ratio);
        if (!shown->rect().contains(area)) {
            return {};
        }
        QImage image = shown->copy(area);
        if (image.format() == QImage::Format_ARGB32_Premultiplied ||
            image.format() == QImage::Format_ARGB32) {
            // A window paints every pixel: opaque, as RGB32 holds it.
            image.reinterpretAsFormat(QImage::Format_RGB32);
        } else if (image.format() != QImage::Format_RGB32) {
            image.convertTo(QImage::Format_RGB32);
        }
        image.setDevicePixelRatio(ratio);
        return QPixmap::fromImage(std::move(image));
    }

    void drawAll(QWidget* shownView = nullptr, QPixmap shown = {}) {
        m_seen = DisplayChanges::count();
        // What the first paint would lay out first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const qreal ratio = devicePixelRatioF();
        for (Picture& picture : m_pictures) {
            if (!picture.view) {
                continue;
            }
            if (picture.view == shownView && !shown.isNull() &&
                shown.size() == picture.view->size() * ratio) {
                picture.pixmap = std::move(shown);
                picture.opaque = true;
                continue;
            }
            QImage image(picture.view->size() * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            picture.view->render(&image, QPoint(), QRegion(),
                                 QWidget::DrawWindowBackground | QWidget::DrawChildren);
            // A screen that paints every pixel of itself is kept without alpha: copied, not blended, at
            // every frame.
            picture.opaque = isOpaque(image);
            picture.view->setProperty(kOpaquePicture, picture.opaque);
            if (picture.opaque) {
                // Opaque premultiplied pixels are already what RGB32 holds: no copy.
                image.reinterpretAsFormat(QImage::Format_RGB32);
            }
            picture.pixmap = QPixmap::fromImage(std::move(image));
        }
        // What shows through a screen that leaves pixels unpainted; not needed when none does.
        m_backdrop = allOpaque() ? QPixmap() : drawBackdrop(ratio);
        changed();
    }

    // Called once the screens stand where the slide ends: after the frame that shows them there is
    // painted, `atRest` runs (again after each later frame, until the slide takes the screens back).
    void showAtRest(std::function<void()> atRest) {
        m_atRest = std::move(atRest);
        changed();
    }

    // Whether the window shows, pixel for pixel, what the screens paint where they stand now: the
    // last frame is painted, nothing changed since, and an opaque picture covers all that shows.
    bool showsWhatScreensPaint() const {
        if (m_pending || DisplayChanges::count() != m_seen) {
            return false;
        }
        for (auto it = m_pictures.rbegin(); it != m_pictures.rend(); ++it) {
            if (!it->view || it->pixmap.isNull()) {
                continue;
            }
            const QRect frame = it->view->geometry();
            if (frame.contains(rect())) {
                return it->opaque;
            }
            if (frame.intersects(rect())) {
                return false;
            }
        }
        return false;
    }

    void changed() {
        m_pending = true;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (DisplayChanges::count() != m_seen) {
            drawAll();
        }
        m_pending = false;
        if (m_atRest) {
            // After this frame has reached the window.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_atRest) {
                        m_atRest();
                    }
                },
                Qt::QueuedConnection);
        }
        QPainter painter(this);
        if (!allOpaque()) {
            painter.drawPixmap(0, 0, m_backdrop);
            for (const Picture& picture : m_pictures) {
                if (picture.view && !picture.pixmap.isNull()) {
                    painter.drawPixmap(picture.view->pos(), picture.pixmap);
                }
            }
            return;
        }
        // Each pixel once: the upper picture, what it leaves of the lower, the backdrop in what is left.
        QRegion left(rect());
        for (auto it = m_pictures.rbegin(); it != m_pictures.rend(); ++it) {
            if (it->view && !it->pixmap.isNull()) {
                painter.setClipRegion(left);
                painter.drawPixmap(it->view->pos(), it->pixmap);
                left -= it->view->geometry();
            }
        }
        if (!left.isEmpty()) {
            painter.setClipRegion(left);
            painter.drawPixmap(0, 0, m_backdrop);
        }
    }

private:
    struct Picture {
        QPointer<QWidget> view;
        QPixmap pixmap;
        bool opaque = false;
    };

    bool allOpaque() const {
        return std::all_of(m_pictures.begin(), m_pictures.end(),
                           [](const Picture& p) { return !p.view || p.pixmap.isNull() || p.opaque; });
    }

    QPixmap drawBackdrop(qreal ratio) {
        QPixmap backdrop(size() * ratio);
        backdrop.setDevicePixelRatio(ratio);
        backdrop.fill(Qt::transparent);
        QPainter painter(&backdrop);
        QWidget* container = parentWidget();
        QWidget* window = container->window();
        const QPoint origin = container->mapTo(window, QPoint(0, 0));
        std::vector<QWidget*> chain;
        for (QWidget* w = container; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            chain.insert(chain.begin(), w);
        }
        for (QWidget* ancestor : chain) {
            const QPoint at = ancestor->mapTo(window, QPoint(0, 0)) - origin;
            ancestor->render(&painter, at, QRegion(QRect(-at, size())), QWidget::DrawWindowBackground);
        }
        return backdrop;
    }

    static bool isOpaque(const QImage& image) {
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(row[x]) != 255) {
                    return false;
                }
            }
        }
        return true;
    }

    // Only the part that changed is drawn again, on what the picture shows already.
    void drawPart(QWidget* widget, const QRect& rect) {
        for (Picture& picture : m_pictures) {
            QWidget* view = picture.view;
            if (!view || picture.pixmap.isNull() || (widget != view && !view->isAncestorOf(widget))) {
                continue;
            }
            const QRect part = QRect(widget->mapTo(view, rect.topLeft()), rect.size()) & view->rect();
            if (part.isEmpty()) {
                return;
            }
            {
                QPainter painter(&picture.pixmap);
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.fillRect(part, Qt::transparent);
            }
            view->render(&picture.pixmap, part.topLeft(), QRegion(part),
                         QWidget::DrawWindowBackground | QWidget::DrawChildren);
            changed();
            return;
        }
    }

    // The pictures that hear of changed parts: the latest slide's.
    static inline SlidePictures* s_listening = nullptr;

    std::array<Picture, 2> m_pictures;
    QPixmap m_backdrop;
    std::uint64_t m_seen = 0;
    // A change not yet painted.
    bool m_pending = false;
    std::function<void()> m_atRest;
};

} // namespace

struct NavigationController::Transition {
    std::shared_ptr<ViewController> from;
    std::shared_ptr<ViewController> to;
    bool push = true;
    bool visible = false;
    std::vector<std::shared_ptr<ViewController>> released;
    std::shared_ptr<Animation> animation;
    InputBlocker::Hold input;
    QPointer<SlidePictures> pictures;
};

namespace {

// The navigation stacks whose screens slide now.
std::vector<QPointer<NavigationController>>& sliding() {
    static std::vector<QPointer<NavigationController>> all;
    return all;
}

void stopSliding(NavigationController* navigation) {
    auto& all = sliding();
    all.erase(std::remove_if(
                  all.begin(), all.end(),
                  [navigation](const QPointer<NavigationController>& n) { return !n || n == navigation; }),
              all.end());
}

} // namespace

bool NavigationController::afterSlide(const QWidget* widget, std::function<void()> fn) {
    if (!widget) {
        return false;
    }
    for (const auto& navigation : sliding()) {
        if (navigation && navigation->m_sliding && navigation->m_view &&
            navigation->m_view->window() == widget->window()) {
            navigation->m_afterSlide.push_back(std::move(fn));
            return true;
        }
    }
    return false;
}

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (!root) {
        log(QStringLiteral("NavigationController: no root screen"));
        return;
    }
    adopt(root);
    m_stack.push_back(std::move(root));
    stackChanged();
}

NavigationController::~NavigationController() {
    stopSliding(this);
    if (m_transition) {
        std::unique_ptr<Transition> running = std::move(m_transition);
        delete running->pictures.data();
        if (running->animation) {
            running->animation->stop();
        }
        for (const auto& vc : running->released) {
            release(vc);
        }
    }
    if (m_view) {
        m_view->removeEventFilter(this);
    }
    for (const auto& vc : m_stack) {
        release(vc);
    }
    m_children.clear();
}

void NavigationController::adopt(const std::shared_ptr<ViewController>& controller) {
    if (controller->m_parent && controller->m_parent != this) {
        auto& siblings = controller->m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), controller), siblings.end());
    }
    controller->m_parent = this;
    controller->m_navigation = this;
}

void NavigationController::release(const std::shared_ptr<ViewController>& controller) {
    if (!controller) {
        return;
    }
    if (controller->m_navigation == this) {
        controller->m_navigation = nullptr;
    }
    if (controller->m_parent == this) {
        controller->m_parent = nullptr;
    }
}

void NavigationController::stackChanged() {
    m_children = m_stack;
}

QWidget* NavigationController::loadView() {
    auto* container = new QWidget;
    container->installEventFilter(this);
    if (ViewController* top = topViewController()) {
        top->view()->setParent(container);
    }
    return container;
}

bool NavigationController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::Resize) {
        if (!m_transition) {
            layoutTop();
        } else if (m_transition->pictures) {
            m_transition->pictures->setGeometry(m_view->rect());
            m_transition->pictures->drawAll();
        }
    }
    return ViewController::eventFilter(watched, event);
}

std::vector<ViewController*> NavigationController::appearanceChildren() const {
    if (ViewController* top = topViewController()) {
        return {top};
    }
    return {};
}

ViewController* NavigationController::topViewController() const {
    return m_stack.empty() ? nullptr : m_stack.back().get();
}

ViewController* NavigationController::visibleViewController() const {
    auto topmost = [](ViewController* vc) {
        while (vc && vc->presentedViewController()) {
            vc = vc->presentedViewController();
        }
        return vc;
    };
    if (presentedViewController()) {
        return topmost(presentedViewController());
    }
    return topmost(topViewController());
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    m_barHidden = hidden;
}

void NavigationController::layoutTop() {
    if (!m_view) {
        return;
    }
    ViewController* top = topViewController();
    // A focus inside a view about to hide would pass down the chain on its way out, to the new top's
    // first control in line (its Back button), and screen readers would read that stop as well: it goes
    // to the new top's first focus at once.
    QWidget* focused = QApplication::focusWidget();
    const bool focusLeaves = focused && std::any_of(m_stack.begin(), m_stack.end(), [&](const auto& vc) {
                                 return vc.get() != top && vc->isViewLoaded() &&
                                        vc->m_view->parentWidget() == m_view &&
                                        vc->m_view->isAncestorOf(focused);
                             });
    if (top && focusLeaves && top->isViewLoaded() && top->m_view->isVisible()) {
        KeyboardFocus::focusFirst(top->m_view);
    }
    for (const auto& vc : m_stack) {
        if (vc.get() != top && vc->isViewLoaded() && vc->m_view->parentWidget() == m_view) {
            vc->m_view->hide();
        }
    }
    if (!top) {
        return;
    }
    QWidget* view = top->view();
    if (view->parentWidget() != m_view) {
        view->setParent(m_view);
    }
    view->setGeometry(m_view->rect());
    view->show();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    if (!controller) {
        log(QStringLiteral("pushViewController: nothing to push"));
        return;
    }
    if (std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end()) {
        log(QStringLiteral("pushViewController: the screen is already on the stack"));
        return;
    }
    if (controller.get() == this || dynamic_cast<NavigationController*>(controller.get())) {
        log(QStringLiteral("pushViewController: a navigation stack cannot be pushed"));
        return;
    }
    if (controller->m_presenting) {
        log(QStringLiteral("pushViewController: the screen is presented elsewhere"));
        return;
    }
    finishTransition();
    std::shared_ptr<ViewController> from = m_stack.empty() ? nullptr : m_stack.back();
    adopt(controller);
    m_stack.push_back(controller);
    stackChanged();
    if (!isViewLoaded()) {
        return;
    }
    transition(std::move(from), std::move(controller), true, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    finishTransition();
    if (m_stack.size() < 2) {
        return nullptr;
    }
    std::shared_ptr<ViewController> from = m_stack.back();
    m_stack.pop_back();
    stackChanged();
    if (!isViewLoaded()) {
        release(from);
        releaseLater(from);
        return from;
    }
    transition(from, m_stack.back(), false, animated, {from});
    return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    if (m_stack.empty()) {
        return {};
    }
    return popToViewController(m_stack.front().get(), animated);
}

std::vector<std::shared_ptr<ViewController>>
NavigationController::popToViewController(ViewController* controller, bool animated) {
    auto it =
        std::find_if(m_stack.begin(), m_stack.end(), [controller](const std::shared_ptr<ViewController>& vc) {
            return vc.get() == controller;
        });
    if (it == m_stack.end()) {
        log(QStringLiteral("popToViewController: the screen is not on the stack"));
        return {};
    }
    if (it + 1 == m_stack.end()) {
        return {};
    }
    finishTransition();
    // Finishing may have changed the stack through a callback.
    it =
        std::find_if(m_stack.begin(), m_stack.end(), [controller](const std::shared_ptr<ViewController>& vc) {
            return vc.get() == controller;
        });
    if (it == m_stack.end() || it + 1 == m_stack.end()) {
        return {};
    }
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, m_stack.end());
    m_stack.erase(it + 1, m_stack.end());
    stackChanged();
    if (!isViewLoaded()) {
        for (const auto& vc : popped) {
            release(vc);
            releaseLater(vc);
        }
        return popped;
    }
    transition(popped.back(), m_stack.back(), false, animated, popped);
    return popped;
}

void NavigationController::transition(std::shared_ptr<ViewController> from,
                                      std::shared_ptr<ViewController> to, bool push, bool animated,
                                      std::vector<std::shared_ptr<ViewController>> released) {
    QWidget* container = m_view;
    const bool visible = m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing;
    animated = animated && visible && from && from != to;
    // What the window shows of the screen leaving, before anything changes: taken as its picture when
    // nothing may have changed it by the time the slide starts.
    QPixmap shown;
    std::uint64_t shownAt = 0;
    if (animated && from->isViewLoaded()) {
        shown = SlidePictures::grabShown(container, from->m_view);
        shownAt = DisplayChanges::count();
    }
    if (animated) {
        // Known as sliding from here on: the new screen's load or will-callback may already show what
        // waits for the slide to end.
        m_sliding = true;
        sliding().emplace_back(this);
    }

    QWidget* toView = to->viewIn(container);
    if (toView->parentWidget() != container) {
        toView->setParent(container);
    }
    toView->setGeometry(container->rect());
    toView->show();
    if (push || !from || !from->isViewLoaded()) {
        toView->raise();
    } else {
        from->m_view->raise();
    }

    auto* t = new Transition;
    t->from = from;
    t->to = to;
    t->push = push;
    t->visible = visible;
    t->released = std::move(released);
    m_transition.reset(t);

    if (visible) {
        if (from) {
            from->beginAppearanceTransition(false, animated);
        }
        to->beginAppearanceTransition(true, animated);
    }
    // A will-callback may have pushed or popped, which finished this transition already.
    if (m_transition.get() != t) {
        return;
    }
    if (!animated) {
        completeTransition();
        return;
    }
    QPointer<QWidget> box(container);
    ViewController* fromVc = from.get();
    ViewController* toVc = to.get();
    const double lead = Animation::kFrameLead / transitionDuration().count();
    auto step = [box, fromVc, toVc, push, t, lead, self = QPointer<NavigationController>(this)](double p) {
        if (!self || self->m_transition.get() != t || !box) {
            return;
        }
        const double e = Easing::at(Easing::Change, std::min(1.0, p + lead));
        // Where the screens stand, in whole pixels: the upper one's offset, then the lower one's.
        auto offsets = [&box, push](double eased) {
            return push ? std::pair(pixelsAt(box, 1.0 - eased), pixelsAt(box, -kParallax * eased))
                        : std::pair(pixelsAt(box, eased), pixelsAt(box, -kParallax * (1.0 - eased)));
        };
        if (push) {
            placeAt(toVc, box, 1.0 - e);
            placeAt(fromVc, box, -kParallax * e);
        } else {
            placeAt(fromVc, box, e);
            placeAt(toVc, box, -kParallax * (1.0 - e));
        }
        if (t->pictures) {
            if (offsets(e) == offsets(1.0)) {
                t->pictures->showAtRest([self, t] {
                    if (self && self->m_transition.get() == t) {
                        self->showScreens();
                    }
                });
            } else {
                t->pictures->changed();
            }
        }
    };
    step(0.0);
    QWidget* below = push ? (from->isViewLoaded() ? from->m_view.data() : nullptr) : toView;
    QWidget* above = push ? toView : (from->isViewLoaded() ? from->m_view.data() : nullptr);
    if (DisplayChanges::count() != shownAt) {
        shown = QPixmap();
    }
    t->pictures = new SlidePictures(container, below, above,
                                    from->isViewLoaded() ? from->m_view.data() : nullptr, std::move(shown));
    t->input = InputBlocker::hold(container);
    t->animation = Animation::start(transitionDuration(), std::move(step),
                                    [t, self = QPointer<NavigationController>(this)](bool) {
                                        if (self && self->m_transition.get() == t) {
                                            self->completeTransition();
                                        }
                                    });
    // Moving the screens changes nothing the pictures show.
    t->animation->setChangesReported(true);
}

void NavigationController::showScreens() {
    Transition* t = m_transition.get();
    if (!t || !t->pictures || !t->pictures->showsWhatScreensPaint()) {
        return;
    }
    // The window shows already what the screens paint where they have come to rest: they take over
    // without painting it all again. The slide still ends on time, with its callbacks.
    QWidget* covered = t->push && t->from && t->from->isViewLoaded() ? t->from->m_view.data() : nullptr;
    if (covered && !covered->updatesEnabled()) {
        covered = nullptr;
    }
    // Hidden with its updates off and taken out of the container before it goes, so that nothing beneath
    // is painted again.
    t->pictures->setUpdatesEnabled(false);
    t->pictures->hide();
    t->pictures->setParent(nullptr);
    delete t->pictures.data();
    if (covered) {
        covered->setUpdatesEnabled(false);
    }
    layoutTop();
    if (covered) {
        covered->setUpdatesEnabled(true);
    }
}

void NavigationController::finishTransition() {
    if (!m_transition) {
        return;
    }
    if (m_transition->animation && m_transition->animation->isRunning()) {
        std::shared_ptr<Animation> animation = m_transition->animation;
        animation->finish();
    }
    if (m_transition) {
        completeTransition();
    }
}

void NavigationController::completeTransition() {
    if (!m_transition) {
        return;
    }
    std::unique_ptr<Transition> t = std::move(m_transition);
    QPointer<NavigationController> self(this);
    stopSliding(this);
    m_sliding = false;
    std::vector<std::function<void()>> afterSlide = std::move(m_afterSlide);
    m_afterSlide.clear();
    delete t->pictures.data();
    layoutTop();
    if (t->visible) {
        if (t->from) {
            t->from->endAppearanceTransition();
        }
        if (!self) {
            return;
        }
        t->to->endAppearanceTransition();
    }
    for (const auto& vc : t->released) {
        if (self && std::find(m_stack.begin(), m_stack.end(), vc) != m_stack.end()) {
            continue;
        }
        if (self) {
            release(vc);
        }
        if (vc->isViewLoaded()) {
            vc->m_view->hide();
            vc->m_view->setParent(nullptr);
        }
        releaseLater(vc);
    }
    for (const auto& fn : afterSlide) {
        fn();
    }
}

} // namespace platform
