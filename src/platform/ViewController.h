#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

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

    // Whether the view is in the window and has appeared.
    bool isVisible() const { return m_appeared; }

protected:
    // Builds the view; screens override it to set up their form. The default makes a plain widget.
    virtual QWidget* loadView();

    // Containers forward appearance calls to the children that show.
    virtual std::vector<ViewController*> appearanceChildren() const;

private:
    friend class NavigationController;
    friend class Window;

    QString m_nibName;
    QPointer<QWidget> m_view;
    ViewController* m_parent = nullptr;
    ViewController* m_presenting = nullptr;
    std::shared_ptr<ViewController> m_presented;
    std::vector<std::shared_ptr<ViewController>> m_children;
    PresentationStyle m_presentationStyle = PresentationStyle::FullScreen;
    bool m_appeared = false;
    NavigationController* m_navigation = nullptr;
};

} // namespace platform
