#pragma once

#include "platform/foundation/WeakDelegate.h"

#include <QLineEdit>

#include <optional>

namespace platform {

class TextField;

// Hears of a text field's edits before they happen.
class TextFieldDelegate : public WeakDelegateTarget {
public:
    virtual ~TextFieldDelegate() = default;
    // The edit would replace `length` characters from `start` of the current text with `replacement`
    // (typed, pasted, dropped, deleted or undone alike); false refuses it and the text stays as it was.
    virtual bool shouldChangeCharactersInRange(TextField& /*field*/, int /*start*/, int /*length*/,
                                               const QString& /*replacement*/) {
        return true;
    }
};

// The kind of on-screen keyboard a field asks for; a desktop keyboard is not limited by it.
enum class KeyboardType { Default, NumberPad, DecimalPad };

// A one-line text field whose every user edit its delegate may refuse. Text set by the program is not
// checked. Becoming first responder takes the keyboard focus and asks for the on-screen keyboard.
class TextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);
    ~TextField() override;

    // Not owned; reads as none once it is gone.
    void setDelegate(TextFieldDelegate* delegate);
    TextFieldDelegate* delegate() const;

    // Sets the text without asking the delegate.
    void setText(const QString& text);
    // While the delegate is asked about an edit, still the text before it, as the delegate expects.
    QString text() const;

    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type);

    // Takes the focus (at once, or as soon as the field shows) and raises the on-screen keyboard.
    void becomeFirstResponder();
    void resignFirstResponder();
    bool isFirstResponder() const { return hasFocus(); }

protected:
    void showEvent(QShowEvent* event) override;
    // The ring of every focused control, along the field's outline.
    void paintEvent(QPaintEvent* event) override;

private:
    class EditCheck;
    friend class EditCheck;

    // Whether the delegate lets the text become `candidate`.
    bool allowsChange(const QString& candidate);

    EditCheck* m_check;
    WeakDelegate<TextFieldDelegate> m_delegate;
    // The text as last accepted; a proposed text is compared with it to find the edit.
    QString m_accepted;
    // The last text the delegate refused, until the next change.
    std::optional<QString> m_refused;
    bool m_settingText = false;
    bool m_checking = false;
    bool m_focusWhenShown = false;
    KeyboardType m_keyboardType = KeyboardType::Default;
};

} // namespace platform
