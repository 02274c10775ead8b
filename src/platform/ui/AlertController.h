#pragma once

#include "platform/ui/ViewController.h"

#include <QPushButton>

#include <functional>
#include <optional>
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

    // The action Escape answers with: by default the Cancel-style one, or the only one there is.
    void setCancelAction(std::size_t index);
    std::optional<std::size_t> cancelAction() const;
    // The button that takes the keyboard when the alert shows (by default the first); an alert that
    // deletes gives it to its cancel, so that no one Return deletes.
    void setFirstFocusAction(std::size_t index);
    QPushButton* button(std::size_t index) const;

    // What a tap on the button at `index` does.
    void tapAction(std::size_t index);

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void addButton(std::size_t index);
    void assignKeys();

    QString m_title;
    QString m_message;
    Style m_style;
    std::vector<Action> m_actions;
    bool m_tapped = false;
    QPointer<QWidget> m_buttonBox;
    std::vector<QPointer<QPushButton>> m_buttons;
    std::optional<std::size_t> m_cancelAction;
    std::optional<std::size_t> m_firstFocusAction;
};

} // namespace platform
