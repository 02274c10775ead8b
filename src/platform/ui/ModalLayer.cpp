#include "platform/ui/ModalLayer.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/NavigationController.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {

// Stands in for what a layer covers: a picture of it, taking every touch meant for it.
class Cover : public QWidget {
public:
    Cover(QWidget* parent, std::vector<QPointer<QWidget>>& covered) : QWidget(parent), m_covered(covered) {
        setObjectName(QStringLiteral("modalCover"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }

    // Hides `widget` into the picture. Its layout keeps placing it, so the picture follows a resize.
    void take(QWidget* widget) {
        QSizePolicy policy = widget->sizePolicy();
        m_keptPlace.emplace_back(widget, policy.retainSizeWhenHidden());
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
        widget->hide();
        if (std::find(m_covered.begin(), m_covered.end(), widget) == m_covered.end()) {
            m_covered.emplace_back(widget);
        }
    }
    // A sibling beneath that was hidden when the layer came up, shown later, is covered as it shows.
    void watch(QWidget* sibling) {
        m_watched.emplace_back(sibling);
        sibling->installEventFilter(this);
    }
    ~Cover() override {
        cancelPreviousPerformRequests(this);
        for (const auto& [widget, retained] : m_keptPlace) {
            if (widget) {
                QSizePolicy policy = widget->sizePolicy();
                policy.setRetainSizeWhenHidden(retained);
                widget->setSizePolicy(policy);
            }
        }
        for (const auto& widget : m_watched) {
            if (widget) {
                widget->removeEventFilter(this);
            }
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The covered widgets are hidden but still render: the picture follows the window's size.
        QWidget* window = parentWidget()->window();
        const QPoint origin = mapTo(window, QPoint(0, 0));
        std::vector<QWidget*> chain;
        for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            chain.insert(chain.begin(), w);
        }
        for (QWidget* ancestor : chain) {
            const QPoint at = ancestor->mapTo(window, QPoint(0, 0)) - origin;
            ancestor->render(&painter, at, QRegion(), QWidget::DrawWindowBackground);
            for (const auto& covered : m_covered) {
                if (covered && covered->parentWidget() == ancestor) {
                    covered->render(&painter, covered->mapTo(window, QPoint(0, 0)) - origin, QRegion(),
                                    QWidget::DrawChildren);
                }
            }
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            // Once the parent's layout has placed them at the new size.
            performAfterDelay(this, Seconds(0), [this] { layOutCovered(); });
        } else if (event->type() == QEvent::Show && watched != parentWidget()) {
            // Hidden once the show that is under way has finished.
            QPointer<QWidget> shown = static_cast<QWidget*>(watched);
            performAfterDelay(this, Seconds(0), [this, shown] {
                if (shown && !shown->isHidden()) {
                    take(shown);
                    update();
                }
            });
        }
        return false;
    }
    // Qt lays out no hidden widget, so what is covered is placed here as if it showed.
    void layOutCovered() {
        for (const auto& covered : m_covered) {
            if (covered) {
                layOutAsShown(covered);
            }
        }
        update();
    }
    static void layOutAsShown(QWidget* widget) {
        if (QLayout* layout = widget->layout()) {
            layout->activate();
            layout->setGeometry(widget->testAttribute(Qt::WA_LayoutOnEntireRect) ? widget->rect()
                                                                                 : widget->contentsRect());
        }
        for (QObject* child : widget->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && !w->isWindow() && !w->isHidden()) {
                layOutAsShown(w);
            }
        }
    }
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}

private:
    // The scope's list: what is shown again when the layer goes.
    std::vector<QPointer<QWidget>>& m_covered;
    std::vector<std::pair<QPointer<QWidget>, bool>> m_keptPlace;
    std::vector<QPointer<QWidget>> m_watched;
};

struct Scope {
    QPointer<QWidget> layer;
    QPointer<QWidget> previousFocus;
    std::vector<QPointer<QWidget>> hidden;
    QPointer<Cover> cover;
    QObject* guard = nullptr;
    bool focused = false;
};

// Hides everything stacked below the layer and below each of its ancestors behind a picture of it.
void coverBeneath(Scope& scope) {
    QWidget* layer = scope.layer;
    if (!layer || scope.cover || !layer->parentWidget()) {
        return;
    }
    std::vector<QWidget*> shown;
    std::vector<QWidget*> hidden;
    for (QWidget* node = layer; node && !node->isWindow(); node = node->parentWidget()) {
        QWidget* parent = node->parentWidget();
        if (!parent) {
            break;
        }
        for (QObject* child : parent->children()) {
            if (child == node) {
                break;
            }
            auto* sibling = qobject_cast<QWidget*>(child);
            if (sibling && !sibling->isWindow()) {
                (sibling->isHidden() ? hidden : shown).push_back(sibling);
            }
        }
    }
    scope.cover = new Cover(layer->parentWidget(), scope.hidden);
    scope.cover->stackUnder(layer);
    scope.cover->show();
    for (QWidget* w : shown) {
        scope.cover->take(w);
    }
    for (QWidget* w : hidden) {
        scope.cover->watch(w);
    }
}

std::vector<std::unique_ptr<Scope>>& scopes() {
    static std::vector<std::unique_ptr<Scope>> all;
    return all;
}

// Drops the scopes of layers or windows that went, showing again what they covered.
void forgetGone() {
    auto& all = scopes();
    for (auto it = all.begin(); it != all.end();) {
        if ((*it)->layer) {
            ++it;
            continue;
        }
        delete (*it)->cover.data();
        for (const auto& w : (*it)->hidden) {
            if (w) {
                w->show();
            }
        }
        it = all.erase(it);
    }
}

Scope* scopeOf(const QWidget* layer) {
    for (const auto& s : scopes()) {
        if (s->layer == layer) {
            return s.get();
        }
    }
    return nullptr;
}

// Over screens still sliding, the picture is taken once they have come to rest: taken now, it would
// keep them where they stood mid-slide.
void coverWhenAtRest(Scope& scope) {
    const bool later = NavigationController::afterSlide(scope.layer, [layer = scope.layer] {
        if (Scope* waiting = layer ? scopeOf(layer) : nullptr) {
            coverBeneath(*waiting);
        }
    });
    if (!later) {
        coverBeneath(scope);
    }
}

// The layer's first focus, else its first focusable control, else the layer itself.
void focusInto(QWidget* layer) {
    if (KeyboardFocus::focusFirst(layer)) {
        return;
    }
    if (QWidget* first = KeyboardFocus::firstFocusable(layer)) {
        first->setFocus(Qt::OtherFocusReason);
    } else {
        layer->setFocus(Qt::OtherFocusReason);
    }
}

// Lives on the layer while it is modal: gives it the focus once it shows, and ends the modality when the
// layer goes without an end().
class Guard : public QObject {
public:
    explicit Guard(QWidget* layer) : QObject(layer), m_layer(layer) { layer->installEventFilter(this); }
    ~Guard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_layer;
};

// Makes a layer that shows and hides itself modal while it is shown.
class ShownWatcher : public QObject {
public:
    explicit ShownWatcher(QWidget* layer) : QObject(layer) { layer->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent()) {
            if (event->type() == QEvent::Show) {
                ModalLayer::begin(static_cast<QWidget*>(watched));
            } else if (event->type() == QEvent::Hide) {
                ModalLayer::end(static_cast<QWidget*>(watched));
            }
        }
        return false;
    }
};

// `layerGoing`: the layer is being destroyed, and only what it covered is put back.
void finish(Scope& scope, QWidget* layer, bool layerGoing) {
    QWidget* focused = QApplication::focusWidget();
    const bool focusInside = !focused || focused == layer || layer->isAncestorOf(focused);
    // The cover goes first: it gives back the covered widgets' size policies.
    delete scope.cover.data();
    for (const auto& w : scope.hidden) {
        if (w) {
            w->show();
        }
    }
    if (layerGoing) {
        return;
    }
    QAccessibleEvent changed(layer, QAccessible::DialogEnd);
    QAccessible::updateAccessibility(&changed);
    if (!focusInside) {
        return;
    }
    QWidget* window = layer->window();
    // The focus goes back beneath; a layer still up beneath keeps it inside itself.
    QWidget* back = scope.previousFocus;
    if (QWidget* stillUp = ModalLayer::top(window)) {
        if (back && stillUp->isAncestorOf(back) && back->isVisible() && back->isEnabled()) {
            back->setFocus(Qt::OtherFocusReason);
        } else {
            focusInto(stillUp);
        }
    } else if (back && back->isVisible() && back->isEnabled()) {
        back->setFocus(Qt::OtherFocusReason);
    } else {
        KeyboardFocus::focusTopmostFirst(window);
    }
}

Guard::~Guard() {
    auto& all = scopes();
    auto it = std::find_if(all.begin(), all.end(), [this](const auto& s) { return s->guard == this; });
    if (it == all.end()) {
        return;
    }
    std::unique_ptr<Scope> scope = std::move(*it);
    all.erase(it);
    finish(*scope, m_layer, true);
}

bool Guard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched == m_layer) {
        Scope* scope = scopeOf(m_layer);
        if (scope) {
            coverWhenAtRest(*scope);
        }
        if (scope && !scope->focused) {
            scope->focused = true;
            focusInto(m_layer);
        }
    }
    return false;
}

} // namespace

void ModalLayer::attach(QWidget* layer) {
    if (layer) {
        new ShownWatcher(layer);
        if (layer->isVisible()) {
            begin(layer);
        }
    }
}

void ModalLayer::begin(QWidget* layer) {
    forgetGone();
    if (!layer || scopeOf(layer) || !layer->parentWidget()) {
        return;
    }
    KeyboardFocus::install();
    auto scope = std::make_unique<Scope>();
    scope->layer = layer;
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != layer->window()) {
        focused = layer->window()->focusWidget();
    }
    if (focused && !layer->isAncestorOf(focused) && focused != layer) {
        scope->previousFocus = focused;
    }

    // A layer begun on a screen that has not shown yet covers it once it shows: what lies beneath
    // has been laid out by then, and its picture is the screen as it will be.
    if (layer->parentWidget()->isVisible()) {
        coverWhenAtRest(*scope);
    }
    scope->guard = new Guard(layer);
    Scope* raw = scope.get();
    scopes().push_back(std::move(scope));
    if (layer->isVisible()) {
        raw->focused = true;
        focusInto(layer);
    }
    QAccessibleEvent changed(layer, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&changed);
}

void ModalLayer::end(QWidget* layer) {
    forgetGone();
    auto& all = scopes();
    auto it = std::find_if(all.begin(), all.end(), [layer](const auto& s) { return s->layer == layer; });
    if (it == all.end()) {
        return;
    }
    std::unique_ptr<Scope> scope = std::move(*it);
    all.erase(it);
    finish(*scope, layer, false);
    delete scope->guard;
}

bool ModalLayer::isActive(const QWidget* layer) {
    return scopeOf(layer) != nullptr;
}

QWidget* ModalLayer::top(const QWidget* widget) {
    if (!widget) {
        return nullptr;
    }
    const QWidget* window = widget->window();
    const auto& all = scopes();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if ((*it)->layer && (*it)->layer->window() == window) {
            return (*it)->layer;
        }
    }
    return nullptr;
}

bool ModalLayer::isCovered(const QWidget* widget) {
    QWidget* layer = top(widget);
    if (!layer || widget == layer || layer->isAncestorOf(widget)) {
        return false;
    }
    // The layer's own ancestors (the window among them) hold it; they are not beneath it.
    return !widget->isAncestorOf(layer);
}

} // namespace platform
