/*
 * Moves the keyboard focus and turns keys into button clicks across the application. Views carry
 * their first control, cancel button and back button as dynamic properties; the setters write
 * them, and an event filter on the application object reads the two buttons when Escape, a back
 * key or the mouse's back button arrives. The filter also keeps input from widgets that ModalLayer
 * reports as covered, holds Tab inside the top layer and looks after the focus when its control
 * hides. install() must run before the filter works: setCancelButton and setBackButton call it,
 * setFirstFocus does not.
 */
#include "platform/ui/KeyboardFocus.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/ModalLayer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace platform {

namespace {

const char* const kFirstFocus = "wtFirstFocus";
const char* const kCancelButton = "wtCancelButton";
const char* const kBackButton = "wtBackButton";

// The result is null when the property was not set and also once the button has been deleted,
// since the property holds a QPointer.
QAbstractButton* registered(const QWidget* view, const char* name) {
    return view ? view->property(name).value<QPointer<QAbstractButton>>().data() : nullptr;
}

bool canPress(const QAbstractButton* button) {
    return button && button->isVisible() && button->isEnabled() && !ModalLayer::isCovered(button);
}

// The button registered under `name` on the nearest view around `widget` that can be pressed now. With
// no control focused the window itself gets the keys: then the topmost such view of its front layer.
QAbstractButton* nearestRegistered(QWidget* widget, const char* name) {
    // The climb ends after the window itself, so a dialog does not press a button of the window
    // that owns it. A registered button that is hidden, disabled or covered does not end the
    // search; the next view outward is tried.
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (QAbstractButton* button = registered(w, name); canPress(button)) {
            return button;
        }
    }
    if (!widget->isWindow()) {
        return nullptr;
    }
    QWidget* front = ModalLayer::top(widget) ? ModalLayer::top(widget) : widget;
    QList<QWidget*> views = front->findChildren<QWidget*>();
    views.prepend(front);
    // findChildren lists a parent before its children and siblings from back to front, so the walk
    // backwards meets the topmost views first and `front` itself last.
    for (auto it = views.crbegin(); it != views.crend(); ++it) {
        if (QAbstractButton* button = registered(*it, name); (*it)->isVisible() && canPress(button)) {
            return button;
        }
    }
    return nullptr;
}

// Tells whether a button was clicked; when none was, the caller lets the event go on.
bool pressRegistered(QWidget* widget, const char* name) {
    QAbstractButton* button = nearestRegistered(widget, name);
    if (!button) {
        return false;
    }
    button->click();
    return true;
}

// Widgets that take the focus by click only are left out, as they lack the TabFocus bit.
bool canTakeFocus(const QWidget* w) {
    return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

std::vector<QWidget*> focusablesInside(QWidget* root) {
    std::vector<QWidget*> found;
    if (!root) {
        return found;
    }
    // The focus chain runs round the whole window; a bound keeps a broken chain from looping.
    const qsizetype bound = root->window()->findChildren<QWidget*>().size() + 2;
    // Starting just after the root gives the controls in Tab order and leaves the root itself out.
    QWidget* w = root->nextInFocusChain();
    for (qsizetype i = 0; w && w != root && i < bound; ++i, w = w->nextInFocusChain()) {
        if (root->isAncestorOf(w) && canTakeFocus(w)) {
            found.push_back(w);
        }
    }
    return found;
}

// The application-wide keyboard rules.
class FocusRules : public QObject {
protected:
    // Runs before the widget gets the event, and returning true keeps it from the widget. A key
    // the focused widget ignores is passed to its parents and comes through here again for them,
    // so keyPress must not take `widget` for the focused one.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(widget, static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
            if (ModalLayer::isCovered(widget)) {
                return true;
            }
            // The mouse's back button, as in every desktop application.
            return static_cast<QMouseEvent*>(event)->button() == Qt::BackButton &&
                   pressRegistered(widget, kBackButton);
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return ModalLayer::isCovered(widget);
        case QEvent::Hide:
            // Hide and Show are only watched: returning false lets the widget handle its own
            // event.
            parkIfFocused(widget);
            return false;
        case QEvent::Show:
            returnIfParked(widget);
            return false;
        default:
            return false;
        }
    }

private:
    bool keyPress(QWidget* widget, QKeyEvent* key) {
        if (ModalLayer::isCovered(widget)) {
            return true;
        }
        // Shift is masked out because Shift+Tab carries it, and the keypad flag because the
        // keypad's Enter does. Ctrl, Alt and Meta stay, so Ctrl+Tab is not taken for Tab.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && modifiers == Qt::NoModifier) {
            // Qt's own Tab handling follows the focus chain of the whole window and would leave
            // the layer. Without a layer the key is left to Qt.
            if (QWidget* layer = ModalLayer::top(widget)) {
                const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
                KeyboardFocus::focusNextInside(layer, forward);
                return true;
            }
            return false;
        }
        // Auto-repeats are skipped, or a key held down would go on to close the next screen as
        // well.
        if (!key->isAutoRepeat()) {
            if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier &&
                pressRegistered(widget, kCancelButton)) {
                return true;
            }
            const bool back = (key->key() == Qt::Key_Left && modifiers == Qt::AltModifier) ||
                              (key->key() == Qt::Key_Back && modifiers == Qt::NoModifier);
            if (back && pressRegistered(widget, kBackButton)) {
                return true;
            }
        }
        const bool press = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                           key->key() == Qt::Key_Space || key->key() == Qt::Key_Select;
        if (press && modifiers == Qt::NoModifier && !key->isAutoRepeat() && widget->isEnabled()) {
            // The focus test keeps a parent from activating on a key that its focused child
            // ignored.
            if (auto* target = dynamic_cast<Activatable*>(widget); target && widget->hasFocus()) {
                target->activate();
                return true;
            }
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier &&
            !key->isAutoRepeat()) {
            // Space is left to the button's own key handling; Return is answered here, as a plain
            // button outside a dialog may ignore it.
            auto* button = qobject_cast<QAbstractButton*>(widget);
            if (button && button == QApplication::focusWidget() && button->isVisible() &&
                button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return false;
    }

    // A focused control that hides leaves the focus on its screen, never on the next control.
    void parkIfFocused(QWidget* widget) {
        // The Hide event comes before Qt passes the focus on, so the hiding widget still has it
        // here.
        if (widget->isWindow() || widget != QApplication::focusWidget()) {
            return;
        }
        QWidget* place = widget->parentWidget();
        // When a whole screen hides, the parent is no longer visible and the focus is left to Qt.
        if (!place || !place->isVisible() || !place->isEnabled()) {
            return;
        }
        m_parked = widget;
        m_place = place;
        // setFocus works whatever the parent's focus policy, which limits only Tab, clicks and the
        // wheel.
        place->setFocus(Qt::OtherFocusReason);
    }

    void returnIfParked(QWidget* widget) {
        if (widget != m_parked || !m_place) {
            return;
        }
        QWidget* focused = QApplication::focusWidget();
        // While the window is inactive no widget has the application focus, but the window
        // remembers its own focus widget. If the user has moved the focus elsewhere meanwhile, it
        // is not taken back.
        const bool stillResting =
            focused == m_place || (!focused && m_place->window()->focusWidget() == m_place);
        // Forgotten whether or not the focus returns, so only the first Show after parking counts.
        m_parked = nullptr;
        if (stillResting && canTakeFocus(widget) && !ModalLayer::isCovered(widget)) {
            widget->setFocus(Qt::OtherFocusReason);
        }
    }

    QPointer<QWidget> m_parked;
    QPointer<QWidget> m_place;
};

} // namespace

void KeyboardFocus::install() {
    static QPointer<FocusRules> rules;
    // Repeated calls do nothing while the filter lives. It goes with its application object, after
    // which the pointer is null and a new application can install another.
    if (rules || !QApplication::instance()) {
        return;
    }
    Accessibility::install();
    rules = new FocusRules;
    rules->setParent(QApplication::instance());
    QApplication::instance()->installEventFilter(rules);
}

void KeyboardFocus::setFirstFocus(QWidget* view, QWidget* control) {
    if (view) {
        view->setProperty(kFirstFocus, QVariant::fromValue(QPointer<QWidget>(control)));
    }
}

QWidget* KeyboardFocus::firstFocus(const QWidget* view) {
    return view ? view->property(kFirstFocus).value<QPointer<QWidget>>().data() : nullptr;
}

bool KeyboardFocus::focusFirst(QWidget* view) {
    QWidget* control = firstFocus(view);
    // On false the focus stays where it was; this covers a control that is unset, deleted, hidden,
    // disabled or covered.
    if (!canTakeFocus(control) || ModalLayer::isCovered(control)) {
        return false;
    }
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

bool KeyboardFocus::focusTopmostFirst(QWidget* root) {
    if (!root) {
        return false;
    }
    QList<QWidget*> views = root->findChildren<QWidget*>();
    views.prepend(root);
    // Walks from front to back with the root last, so the topmost view whose first control can
    // take the focus wins.
    for (auto it = views.crbegin(); it != views.crend(); ++it) {
        if ((*it)->isVisible() && focusFirst(*it)) {
            return true;
        }
    }
    return false;
}

void KeyboardFocus::setCancelButton(QWidget* view, QAbstractButton* button) {
    if (view) {
        install();
        // Passing a null button withdraws the registration, as the getter then reads null.
        view->setProperty(kCancelButton, QVariant::fromValue(QPointer<QAbstractButton>(button)));
    }
}

QAbstractButton* KeyboardFocus::cancelButton(const QWidget* view) {
    return registered(view, kCancelButton);
}

void KeyboardFocus::setBackButton(QWidget* view, QAbstractButton* button) {
    if (view) {
        install();
        view->setProperty(kBackButton, QVariant::fromValue(QPointer<QAbstractButton>(button)));
    }
}

QAbstractButton* KeyboardFocus::backButton(const QWidget* view) {
    return registered(view, kBackButton);
}

QWidget* KeyboardFocus::firstFocusable(QWidget* root) {
    const std::vector<QWidget*> all = focusablesInside(root);
    return all.empty() ? nullptr : all.front();
}

bool KeyboardFocus::focusNextInside(QWidget* root, bool forward) {
    const std::vector<QWidget*> all = focusablesInside(root);
    if (all.empty()) {
        return false;
    }
    const auto count = static_cast<std::ptrdiff_t>(all.size());
    std::ptrdiff_t index = -1;
    QWidget* focused = QApplication::focusWidget();
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        if (all[static_cast<std::size_t>(i)] == focused) {
            index = i;
        }
    }
    std::ptrdiff_t next = 0;
    if (index < 0) {
        // With the focus outside the root, Tab enters at the first control and Shift+Tab at the
        // last.
        next = forward ? 0 : count - 1;
    } else {
        // Adding count - 1 steps back without going negative: of 3 controls, index 0 backwards
        // gives (0 + 2) % 3 = 2, the last.
        next = (index + (forward ? 1 : count - 1)) % count;
    }
    // The Tab reasons make a line edit select its text, as an ordinary Tab does.
    all[static_cast<std::size_t>(next)]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace platform
