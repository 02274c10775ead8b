/*
 * Shows a title, a message and a button per action on a modal card, and hands the tapped action's
 * handler to the dismissal. An action and its button share one index in m_actions and m_buttons.
 * Actions present when the view loads get their buttons in loadView(), later ones straight from
 * addAction(). The cancel button and first focus are worked out again by assignKeys() as the view
 * loads, a button is added to it or a choice changes.
 */
#include "platform/ui/AlertController.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/ModalCard.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

namespace platform {

namespace {

QString cardStyle() {
    // These selectors match the actionStyle property that addButton() sets; a button of any other
    // style carries no such property and keeps the shared card look.
    return modalCardStyle(QStringLiteral("alert")) + QStringLiteral(R"(
QPushButton[actionStyle="cancel"] { font-weight: 600; }
QPushButton[actionStyle="destructive"] { color: #ff3b30; }
)");
}

QFrame* separator(Qt::Orientation orientation) {
    return modalSeparator(QStringLiteral("alert"), orientation);
}

} // namespace

std::shared_ptr<AlertController> AlertController::create(const QString& title, const QString& message,
                                                         Style style) {
    // Shared ownership matters here: tapAction() can only prolong the controller's life through
    // weak_from_this() if a shared_ptr holds it.
    return std::make_shared<AlertController>(title, message, style);
}

AlertController::AlertController(QString title, QString message, Style style)
    : m_title(std::move(title)), m_message(std::move(message)), m_style(style) {
    setModalPresentationStyle(PresentationStyle::OverFullScreen);
}

void AlertController::addAction(const QString& title, ActionStyle style, std::function<void()> handler) {
    m_actions.push_back({title, style, std::move(handler)});
    // Before loadView() there is no button box, so the action is only recorded and gets its button
    // there.
    if (m_buttonBox) {
        addButton(m_actions.size() - 1);
    }
}

void AlertController::viewDidLoad() {
    assignKeys();
}

void AlertController::setCancelAction(std::size_t index) {
    m_cancelAction = index;
    assignKeys();
}

// An explicit choice wins, then the first action of Cancel style, then a lone action. An explicit
// index with no action yet is passed over, not an error, and counts once that action is added.
// With a destructive action at 0 and a cancel one at 1 the answer is 1; two default actions give
// none.
std::optional<std::size_t> AlertController::cancelAction() const {
    if (m_cancelAction && *m_cancelAction < m_actions.size()) {
        return m_cancelAction;
    }
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_actions[i].style == ActionStyle::Cancel) {
            return i;
        }
    }
    // A lone button only acknowledges.
    if (m_actions.size() == 1) {
        return 0;
    }
    return std::nullopt;
}

void AlertController::setFirstFocusAction(std::size_t index) {
    m_firstFocusAction = index;
    assignKeys();
}

QPushButton* AlertController::button(std::size_t index) const {
    return index < m_buttons.size() ? m_buttons[index].data() : nullptr;
}

// Choices made before the view is loaded are only stored; viewDidLoad() applies them. Running
// again after each late button matters, because a new action can change the answer: a lone button
// stops being the cancel one when a second default action joins it.
void AlertController::assignKeys() {
    if (!isViewLoaded()) {
        return;
    }
    const std::optional<std::size_t> cancel = cancelAction();
    KeyboardFocus::setCancelButton(view(), cancel ? button(*cancel) : nullptr);
    if (m_firstFocusAction) {
        setFirstFocus(button(*m_firstFocusAction));
    }
}

QWidget* AlertController::loadView() {
    auto* backdrop = new ModalBackdrop;
    auto* outer = new QVBoxLayout(backdrop);
    outer->setContentsMargins(16, 16, 16, m_style == Style::ActionSheet ? 24 : 16);

    QVBoxLayout* column = nullptr;
    QFrame* card = makeModalCard(QStringLiteral("alert"), m_style == Style::ActionSheet ? 358 : 280,
                                 cardStyle(), &column);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(16, 20, 16, 18);
    texts->setSpacing(6);
    auto* title = new QLabel(m_title);
    title->setObjectName(QStringLiteral("alertTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setVisible(!m_title.isEmpty());
    auto* message = new QLabel(m_message);
    message->setObjectName(QStringLiteral("alertMessage"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setVisible(!m_message.isEmpty());
    texts->addWidget(title);
    texts->addWidget(message);
    // A screen reader announces the alert as a dialog with its title and message.
    Accessibility::setRole(card, QAccessible::Dialog);
    // Without a title the message becomes the name, and the description stays empty so that the
    // same text is not given twice.
    card->setAccessibleName(m_title.isEmpty() ? m_message : m_title);
    card->setAccessibleDescription(m_title.isEmpty() ? QString() : m_message);
    column->addLayout(texts);

    auto* buttons = new QWidget;
    // Two buttons of an alert sit side by side, more go in a column.
    const bool sideBySide = m_style == Style::Alert && m_actions.size() == 2;
    // The direction is settled from the actions known at load. An action added later joins the
    // existing row or column.
    auto* buttonLayout =
        new QBoxLayout(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(0);
    column->addWidget(buttons);
    // Set before the loop, since addButton() finds its layout through m_buttonBox.
    m_buttonBox = buttons;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        addButton(i);
    }

    placeModalCard(outer, card, m_style == Style::Alert);
    return backdrop;
}

// Puts a separator before each button. Two actions in a row give a horizontal line above the row,
// button 0, a vertical line, then button 1.
void AlertController::addButton(std::size_t index) {
    auto* layout = static_cast<QBoxLayout*>(m_buttonBox->layout());
    QFrame* line = nullptr;
    if (layout->direction() == QBoxLayout::LeftToRight) {
        if (index == 0) {
            // A row of buttons starts under one full-width line.
            line = separator(Qt::Horizontal);
            // The line goes into the card's own column, between texts and buttons; inside the row
            // it would take a place beside them. This needs the box to be in the card already.
            static_cast<QBoxLayout*>(m_buttonBox->parentWidget()->layout())->insertWidget(1, line);
        } else {
            line = separator(Qt::Vertical);
            layout->addWidget(line);
        }
    } else {
        line = separator(Qt::Horizontal);
        layout->addWidget(line);
    }
    const Action& action = m_actions[index];
    auto* button = new QPushButton(action.title);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Qt matches property selectors when it polishes a widget, so the property is set before the
    // button is shown.
    if (action.style == ActionStyle::Cancel) {
        button->setProperty("actionStyle", QStringLiteral("cancel"));
    } else if (action.style == ActionStyle::Destructive) {
        button->setProperty("actionStyle", QStringLiteral("destructive"));
    }
    // The index is captured, not a reference to the action, because a later push_back may move the
    // elements of m_actions.
    connect(button, &QPushButton::clicked, this, [this, index] { tapAction(index); });
    layout->addWidget(button, 1);
    if (m_buttons.size() <= index) {
        m_buttons.resize(index + 1);
    }
    m_buttons[index] = button;
    // A layout shows late additions to a visible card only on a later turn; show them now.
    line->show();
    button->show();
    if (isViewLoaded()) {
        assignKeys();
    }
}

// Only the first tap counts: m_tapped stays set, so a second click during the dismissal cannot run
// another handler.
void AlertController::tapAction(std::size_t index) {
    if (m_tapped || index >= m_actions.size()) {
        return;
    }
    m_tapped = true;
    if (m_buttonBox) {
        for (QPushButton* button : m_buttonBox->findChildren<QPushButton*>()) {
            button->setEnabled(false);
        }
    }
    // Copied so that the completion needs nothing from the controller, which may be gone when it
    // runs.
    std::function<void()> handler = m_actions[index].handler;
    // Not destroyed inside its own button's click, even when nobody presented it.
    if (auto self = weak_from_this().lock()) {
        releaseLater(std::move(self));
    }
    dismissViewController(true, [handler] {
        if (handler) {
            handler();
        }
    });
}

} // namespace platform
