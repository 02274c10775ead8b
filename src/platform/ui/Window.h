#pragma once

#include "platform/foundation/Device.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class ViewController;

// The one main window: shows its root controller's view, full-screen presentations over it, and reports
// activation, minimising and closing to the application's life cycle.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    void setRootViewController(std::shared_ptr<ViewController> controller);
    ViewController* rootViewController() const { return m_root.get(); }
    void makeKeyAndVisible();
    bool isKeyWindow() const { return m_key; }

    // Presentation layers, bottom to top (used by presented controllers). A modal layer holds the
    // keyboard and hides what it covers until it is removed (see ModalLayer).
    void addPresentationLayer(QWidget* view, bool modal = false);
    void removePresentationLayer(QWidget* view);

    // Runs `work` on the run loop once the window has painted for the first time (at once when it has),
    // for work that must not delay what the user first sees.
    void performAfterFirstPaint(std::function<void()> work);
    // Runs `work` once, right before the window first shows and lays out its screen (the launch waits
    // there for work it began on another thread).
    void performBeforeFirstShow(std::function<void()> work);
    bool hasPainted() const { return m_painted; }

    // The size a new window takes for the device's idiom.
    static QSize defaultSize();
    // The smallest window each form fits in without cutting anything off.
    static QSize minimumSizeFor(UserInterfaceIdiom idiom);
    // Where screens go: the whole window, or for the phone form on a wide window a readable column in
    // its middle. Alerts and sheets still dim the whole window.
    QRect contentRect() const;
    static constexpr int kReadableColumnWidth = 560;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layoutLayers();

    std::shared_ptr<ViewController> m_root;
    std::vector<QPointer<QWidget>> m_layers;
    std::vector<QPointer<QWidget>> m_modalLayers;
    bool m_key = false;
    bool m_shownOnce = false;
    bool m_painted = false;
    std::vector<std::function<void()>> m_afterFirstPaint;
    std::function<void()> m_beforeFirstShow;
};

} // namespace platform
