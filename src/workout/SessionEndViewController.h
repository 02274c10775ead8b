#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "workout/SessionEndHowView.h"

#include <QPointer>

#include <memory>

namespace Ui {
class SessionEndViewController;
class SessionEndViewController_iPad;
} // namespace Ui
class QLabel;
class QPushButton;

// Closes a session: its results, the calories burnt, the completion mark, and the ways back home. Once
// per installation it asks how the workouts are going, and a green answer earns a later review request.
class SessionEndViewController : public platform::ViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate,
                                 public SessionEndHowViewDelegate {
    Q_OBJECT
public:
    explicit SessionEndViewController(QString nibName);
    ~SessionEndViewController() override;

    void viewDidLoad() override;
    // Spreads the enjoy prompt, while it shows, over the whole screen.
    void viewDidLayoutSubviews() override;

    // Titles More with the session's calories.
    void setMoreResultsBtn();
    void MakeContinueVisible();

    int numberOfSectionsInTableView(platform::TableView* table) override;
    int numberOfRowsInSection(platform::TableView* table, int section) override;
    platform::TableViewCell* cellForRowAtIndexPath(platform::TableView* table,
                                                   const platform::IndexPath& indexPath) override;
    int heightForRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView* table, const platform::IndexPath& indexPath) override;

    void BtnClick_Continue();
    void BtnClick_More();
    void BtnClick_Support();

    // Once per installation, asks how the workouts are going; index is the session now current.
    void doEnjoyPromptStep(int index);
    // Asks the store for a review when the user has answered the prompt well.
    void doReviewRequestStep(int index);
    // Any answer fades the prompt out; green also marks the installation for a review request.
    void onSessionEndHowViewbtnTap(int answer) override;
    // The fade has stopped: the prompt goes.
    void rateDismissAnimationDidStop(bool finished);

    static constexpr platform::Seconds enjoyFadeDuration() { return platform::Seconds(2.3); }

    // The rate-app link for a system version: the older one below "11.0", compared number by number.

    QLabel* m_ctrlLblTitle = nullptr;
    QLabel* m_ctrlLblSubTitle = nullptr;
    QPushButton* m_ctrlBtnContinue = nullptr;
    QPushButton* m_ctrlBtnSupport = nullptr;
    QPushButton* m_ctrlBtnMore = nullptr;
    platform::TableView* m_ctrlTable = nullptr;
    int m_iPopupTag = 0;
    // The enjoy prompt while it shows; owned by the view it lies on.
    QPointer<SessionEndHowView> m_SessionEndHowView;

protected:
    QWidget* loadView() override;

private:
    template <typename Form> void takeOutlets(Form& form);

    platform::ScreenForm<Ui::SessionEndViewController, Ui::SessionEndViewController_iPad> m_form;
    bool m_bClosing = false;
};
