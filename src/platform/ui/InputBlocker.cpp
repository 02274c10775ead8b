/*
 * Swallows input events meant for windows that are on hold. hold() adds an entry for the widget's
 * window to one application-wide event filter and returns a shared pointer whose deleter takes an
 * entry out again. Copies of a Hold share that one entry, so the window is released when the last
 * copy goes.
 */
#include "platform/ui/InputBlocker.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

class Filter : public QObject {
public:
    static Filter& instance() {
        // Lives as long as the application object; a new one gets a new filter.
        static QPointer<Filter> filter;
        if (!filter) {
            filter = new Filter;
            filter->setParent(qApp);
            qApp->installEventFilter(filter);
        }
        return *filter;
    }

    void add(QWidget* window) { m_windows.emplace_back(window); }
    void remove(QWidget* window) {
        // Takes out a single entry. For a destroyed window both the stored pointers and the
        // argument have become null, so a released hold still finds a dead entry to remove.
        const auto it = std::find(m_windows.begin(), m_windows.end(), window);
        if (it != m_windows.end()) {
            m_windows.erase(it);
        }
    }
    bool blocks(const QWidget* window) const {
        return std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_windows.empty() || !isInput(event->type()) || !watched->isWidgetType()) {
            return false;
        }
        // True stops the event here. window() gives the nearest top-level widget, so a dialog is
        // not blocked along with the window that owns it.
        return blocks(static_cast<QWidget*>(watched)->window());
    }

private:
    // One entry per hold; a window held twice stays blocked until both are released.
    std::vector<QPointer<QWidget>> m_windows;
};

} // namespace

InputBlocker::Hold InputBlocker::hold(QWidget* widget) {
    if (!widget || !qApp) {
        return {};
    }
    QPointer<QWidget> window(widget->window());
    Filter::instance().add(window);
    // shared_ptr runs its deleter even for a null pointer, but such a Hold tests false, so its
    // truth value does not tell whether input is blocked.
    return Hold(static_cast<void*>(nullptr), [window](void*) {
        if (qApp) {
            Filter::instance().remove(window);
        }
    });
}

bool InputBlocker::isBlocked(const QWidget* widget) {
    return widget && qApp && Filter::instance().blocks(widget->window());
}

} // namespace platform
