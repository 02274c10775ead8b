/*
 * Shows a root controller's view with a stack of presentation layers above it, and turns Qt's
 * window events into appearance calls and application state changes. ViewController adds and
 * removes the layers; each resize lays out the root and the layers again, modal ones over the
 * whole window and the others in the content column. Work can be queued to run before the first
 * show or after the first paint. Showing, closing or replacing the root sends it paired begin and
 * end calls without animation.
 */
#include "platform/ui/Window.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/ModalLayer.h"
#include "platform/ui/ViewController.h"

#include <QCloseEvent>
#include <QEvent>

#include <algorithm>

namespace platform {

Window::Window(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Workout Trainer"));
    resize(defaultSize());
    setMinimumSize(minimumSizeFor(Device::userInterfaceIdiom()));
    // The margins beside the phone form's column are drawn from the style sheet.
    setAttribute(Qt::WA_StyledBackground, true);
    KeyboardFocus::install();
}

Window::~Window() {
    // Delayed calls made for this window use it when they run, so they are cancelled before
    // anything is taken apart.
    cancelPreviousPerformRequests(this);
    // The controllers own their views: hand them back before the window deletes its children.
    for (const auto& layer : m_layers) {
        if (layer) {
            layer->hide();
            layer->setParent(nullptr);
        }
    }
    m_layers.clear();
    // The view is handed back only if it is still in this window; it may have been moved to
    // another parent.
    if (m_root && m_root->m_view && m_root->m_view->parentWidget() == this) {
        m_root->m_view->hide();
        m_root->m_view->setParent(nullptr);
    }
    m_root.reset();
}

QSize Window::defaultSize() {
    return Device::isPad() ? QSize(1024, 768) : QSize(390, 844);
}

QSize Window::minimumSizeFor(UserInterfaceIdiom idiom) {
    return idiom == UserInterfaceIdiom::Pad ? QSize(768, 600) : QSize(360, 700);
}

// A phone window 200 pixels wider than kReadableColumnWidth gets a margin of 100 on each side; a
// narrower one, or a pad window, is used in full.
QRect Window::contentRect() const {
    if (Device::isPad() || width() <= kReadableColumnWidth) {
        return rect();
    }
    return QRect((width() - kReadableColumnWidth) / 2, 0, kReadableColumnWidth, height());
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    // Setting the same controller again must not make it disappear and appear.
    if (controller == m_root) {
        return;
    }
    // m_root is already empty while the old controller hears its disappearance calls.
    std::shared_ptr<ViewController> old = std::move(m_root);
    if (old) {
        old->beginAppearanceTransition(false, false);
        old->endAppearanceTransition();
        if (old->m_view && old->m_view->parentWidget() == this) {
            old->m_view->hide();
            old->m_view->setParent(nullptr);
        }
        releaseLater(std::move(old));
    }
    m_root = std::move(controller);
    if (!m_root) {
        return;
    }
    QWidget* view = m_root->view();
    view->setParent(this);
    view->setGeometry(contentRect());
    view->show();
    // The root view stays at the bottom, under layers that may already be showing.
    view->lower();
    // In a hidden window the appearance calls wait for showEvent().
    if (isVisible()) {
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

void Window::makeKeyAndVisible() {
    m_key = true;
    if (m_beforeFirstShow) {
        // Moved out and cleared before it runs, so it runs once and may itself register new work.
        // It comes before show(), while nothing is on screen yet.
        const std::function<void()> work = std::move(m_beforeFirstShow);
        m_beforeFirstShow = nullptr;
        work();
    }
    show();
    activateWindow();
}

void Window::addPresentationLayer(QWidget* view, bool modal) {
    if (!view) {
        return;
    }
    // A view added again moves to the top of the list instead of being listed twice; its modal
    // entry is rebuilt below in the same way.
    m_layers.erase(std::remove(m_layers.begin(), m_layers.end(), view), m_layers.end());
    m_layers.emplace_back(view);
    if (view->parentWidget() != this) {
        // Qt hides a widget when its parent changes, which is one reason for the show() at the
        // end.
        view->setParent(this);
    }
    m_modalLayers.erase(std::remove(m_modalLayers.begin(), m_modalLayers.end(), view), m_modalLayers.end());
    if (modal) {
        m_modalLayers.emplace_back(view);
    }
    view->setGeometry(modal ? rect() : contentRect());
    view->raise();
    if (modal) {
        ModalLayer::begin(view);
    }
    view->show();
}

void Window::removePresentationLayer(QWidget* view) {
    if (!view) {
        return;
    }
    // Only the list entries go and the view is hidden; it remains a child of this window.
    m_layers.erase(std::remove(m_layers.begin(), m_layers.end(), view), m_layers.end());
    m_modalLayers.erase(std::remove(m_modalLayers.begin(), m_modalLayers.end(), view), m_modalLayers.end());
    // What it covered shows and takes the focus back before it hides, so the focus never wanders.
    ModalLayer::end(view);
    view->hide();
}

void Window::layoutLayers() {
    if (m_root && m_root->m_view && m_root->m_view->parentWidget() == this) {
        m_root->m_view->setGeometry(contentRect());
    }
    // Entries whose view was deleted have become null and are dropped before the loop uses them.
    m_layers.erase(std::remove(m_layers.begin(), m_layers.end(), nullptr), m_layers.end());
    for (const auto& layer : m_layers) {
        const bool modal =
            std::find(m_modalLayers.begin(), m_modalLayers.end(), layer) != m_modalLayers.end();
        layer->setGeometry(modal ? rect() : contentRect());
    }
}

void Window::performBeforeFirstShow(std::function<void()> work) {
    // There is one slot: a second call replaces the work set by the first, unlike the list kept
    // for the first paint.
    m_beforeFirstShow = std::move(work);
}

void Window::performAfterFirstPaint(std::function<void()> work) {
    if (!work) {
        return;
    }
    // After the first paint the work still waits for a zero delay, so it doesn't run inside the
    // caller.
    if (m_painted) {
        performAfterDelay(this, Seconds(0), std::move(work));
        return;
    }
    m_afterFirstPaint.push_back(std::move(work));
}

bool Window::event(QEvent* event) {
    if (event->type() == QEvent::Paint && !m_painted) {
        // Set before windowDidPaint(), so work added from there is scheduled directly and not put
        // in the list walked below.
        m_painted = true;
        if (Application* app = Application::shared()) {
            app->windowDidPaint();
        }
        // After this paint is on screen, not inside it.
        for (auto& work : m_afterFirstPaint) {
            performAfterDelay(this, Seconds(0), std::move(work));
        }
        m_afterFirstPaint.clear();
    }
    Application* app = Application::shared();
    // Another window taking the keyboard is no reason to resign: the user may click elsewhere while
    // exercising. Minimising, hiding and closing are (changeEvent, hideEvent, closeEvent).
    if (app && event->type() == QEvent::WindowActivate) {
        app->becomeActive();
    }
    return QWidget::event(event);
}

void Window::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutLayers();
}

void Window::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only a change that leaves the window minimised counts; on restoring, WindowActivate makes
    // the application active again.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        if (Application* app = Application::shared()) {
            app->enterBackground();
        }
    }
}

void Window::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closing the window is leaving the screens it shows: they store what they store when left.
    if (m_root && isVisible()) {
        m_root->beginAppearanceTransition(false, false);
        m_root->endAppearanceTransition();
    }
    if (Application* app = Application::shared()) {
        app->terminate(0);
    }
}

void Window::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (Application* app = Application::shared()) {
        app->enterBackground();
    }
}

void Window::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window can be shown many times; if the root has already appeared, the repeated begin
    // does nothing.
    if (m_root) {
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Some platforms (offscreen, some compositors) never report activation; the application still
        // becomes active right after the launch, on the next turn of the run loop.
        performAfterDelay(this, Seconds(0), [this] {
            Application* app = Application::shared();
            // Checked when the delayed call runs: activation may have arrived meanwhile, or the
            // window may have been hidden or minimised, and then the state is left alone.
            if (app && app->state() == Application::State::Inactive && isVisible() && !isMinimized()) {
                app->becomeActive();
            }
        });
    }
}

} // namespace platform
