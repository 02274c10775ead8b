#pragma once

#include "platform/ViewController.h"

#include <functional>
#include <vector>

namespace platform {

// An alert in the window: title, message and buttons, shown over its presenter. A tap on a button
// dismisses the alert and then, once it has faded out, runs the button's handler.
class AlertController : public ViewController {
    Q_OBJECT
public:
    enum class Style { Alert, ActionSheet };
    enum class ActionStyle { Default, Cancel, Destructive };
    struct Action {
        QString title;
        ActionStyle style;
        std::function<void()> handler;
    };

    static std::shared_ptr<AlertController> create(const QString& title, const QString& message,
                                                   Style style = Style::Alert);
    AlertController(QString title, QString message, Style style);

    void addAction(const QString& title, ActionStyle style, std::function<void()> handler = {});
    const std::vector<Action>& actions() const { return m_actions; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    Style style() const { return m_style; }

    // What a tap on the button at `index` does.
    void tapAction(std::size_t index);

protected:
    QWidget* loadView() override;

private:
    void addButton(std::size_t index);

    QString m_title;
    QString m_message;
    Style m_style;
    std::vector<Action> m_actions;
    bool m_tapped = false;
    QPointer<QWidget> m_buttonBox;
};

} // namespace platform
