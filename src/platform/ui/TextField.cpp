#include "platform/ui/TextField.h"

#include "platform/ui/Style.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QValidator>

#include <algorithm>

namespace platform {

// QLineEdit passes every edit, whatever its source, through its validator before it shows; an Invalid
// answer undoes it. That is the one place where no edit can slip past the delegate.
class TextField::EditCheck : public QValidator {
public:
    explicit EditCheck(TextField* field) : QValidator(field), m_field(field) {}
    State validate(QString& input, int&) const override {
        return m_field->allowsChange(input) ? Acceptable : Invalid;
    }

private:
    TextField* m_field;
};

TextField::TextField(QWidget* parent) : QLineEdit(parent), m_check(new EditCheck(this)) {
    setValidator(m_check);
    // Keeps the accepted text in step also with what the validator was not asked about. A text the check
    // refused that shows all the same came from QLineEdit::setText behind this class's back (a screen
    // reader's text): it is undone, as a refused typed edit is.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_refused && text == *m_refused && text != m_accepted) {
            m_refused.reset();
            setText(m_accepted);
            return;
        }
        m_refused.reset();
        m_accepted = text;
    });
}

TextField::~TextField() = default;

void TextField::setDelegate(TextFieldDelegate* delegate) {
    m_delegate = delegate;
}

TextFieldDelegate* TextField::delegate() const {
    return m_delegate.get();
}

void TextField::setText(const QString& text) {
    m_settingText = true;
    QLineEdit::setText(text);
    m_settingText = false;
    m_accepted = QLineEdit::text();
}

QString TextField::text() const {
    return m_checking ? m_accepted : QLineEdit::text();
}

bool TextField::allowsChange(const QString& candidate) {
    if (m_settingText || candidate == m_accepted) {
        return true;
    }
    // The edit is what lies between the common start and the common end of the two texts.
    const QString& current = m_accepted;
    const int shorter = static_cast<int>(std::min(current.size(), candidate.size()));
    int start = 0;
    while (start < shorter && current.at(start) == candidate.at(start)) {
        ++start;
    }
    int end = 0;
    while (end < shorter - start &&
           current.at(current.size() - 1 - end) == candidate.at(candidate.size() - 1 - end)) {
        ++end;
    }
    const int length = static_cast<int>(current.size()) - start - end;
    const QString replacement = candidate.mid(start, candidate.size() - start - end);
    if (TextFieldDelegate* checker = delegate()) {
        m_checking = true;
        const bool allowed = checker->shouldChangeCharactersInRange(*this, start, length, replacement);
        m_checking = false;
        if (!allowed) {
            m_refused = candidate;
            return false;
        }
    }
    m_accepted = candidate;
    return true;
}

void TextField::setKeyboardType(KeyboardType type) {
    m_keyboardType = type;
    Qt::InputMethodHints hints = inputMethodHints() & ~(Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly);
    if (type == KeyboardType::NumberPad) {
        hints |= Qt::ImhDigitsOnly;
    } else if (type == KeyboardType::DecimalPad) {
        hints |= Qt::ImhFormattedNumbersOnly;
    }
    setInputMethodHints(hints);
}

void TextField::becomeFirstResponder() {
    if (!isVisible()) {
        m_focusWhenShown = true;
        return;
    }
    setFocus(Qt::OtherFocusReason);
    QGuiApplication::inputMethod()->show();
}

void TextField::resignFirstResponder() {
    m_focusWhenShown = false;
    if (hasFocus()) {
        clearFocus();
        QGuiApplication::inputMethod()->hide();
    }
}

void TextField::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    if (m_focusWhenShown) {
        m_focusWhenShown = false;
        becomeFirstResponder();
    }
}

void TextField::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        drawFocusRing(painter, QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6);
    }
}

} // namespace platform
