#pragma once

#include "platform/foundation/WeakDelegate.h"
#include "platform/ui/ScreenForm.h"

#include <QWidget>

namespace Ui {
class SessionEndHowView;
}
class QFrame;
class QLabel;
class QPushButton;

// Hears the enjoy prompt's answer: 1 red, 2 orange, 3 green.
class SessionEndHowViewDelegate : public platform::WeakDelegateTarget {
public:
    virtual ~SessionEndHowViewDelegate() = default;
    virtual void onSessionEndHowViewbtnTap(int answer) = 0;
};

// The enjoy prompt: a shadowed card with a title and three coloured answers, laid over a whole screen.
class SessionEndHowView : public QWidget {
    Q_OBJECT
public:
    explicit SessionEndHowView(QWidget* parent = nullptr);
    ~SessionEndHowView() override;

    void setValues();
    // Rounds the view's corners and gives it a soft shadow below.
    static void applyShadow(QWidget* view);
    void doApplyShadow();

    void btnClickRed();
    void btnClickOrange();
    void btnClickGreen();
    void doOnBtnTap(int answer);

    // Not owned; reads as none once it is gone.
    void setDelegate(SessionEndHowViewDelegate* delegate);
    SessionEndHowViewDelegate* delegate() const;

    static constexpr int cornerRadius() { return 19; }

    QFrame* m_viewContainer = nullptr;
    QLabel* m_lblTitle = nullptr;
    QPushButton* m_btnRed = nullptr;
    QPushButton* m_btnOrange = nullptr;
    QPushButton* m_btnGreen = nullptr;

private:
    void takeOutlets(Ui::SessionEndHowView& form);
    platform::ScreenForm<Ui::SessionEndHowView> m_form;
    platform::WeakDelegate<SessionEndHowViewDelegate> m_delegate;
};
