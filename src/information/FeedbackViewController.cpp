/*
 * Shows the two ways to give feedback and passes the work on: one button starts the mail question,
 * the other opens the rate link. loadView fills the widget pointers and connects the buttons, and
 * viewDidLoad then sets the localised texts through those pointers. This screen is the presenter
 * for any alert that follows from either button.
 */
#include "information/FeedbackViewController.h"

#include "ui_FeedbackViewController.h"

#include "information/FeedbackMail.h"

#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPushButton>

using platform::localized;

FeedbackViewController::FeedbackViewController() : ViewController(QStringLiteral("FeedbackViewController")) {}

// Defined here, where the included form header makes the type inside m_form complete; the class
// header merely declares it.
FeedbackViewController::~FeedbackViewController() = default;

void FeedbackViewController::takeOutlets(Ui::FeedbackViewController& form) {
    m_ctrlLblTitle = form.m_ctrlLblTitle;
    m_ctrlLblFeedback = form.m_ctrlLblFeedback;
    m_ctrlLblReview = form.m_ctrlLblReview;
    btnFeedback = form.btnFeedback;
    btnReview = form.btnReview;
    backButton = form.backButton;
}

QWidget* FeedbackViewController::loadView() {
    auto* view = new QWidget;
    // The widget pointers are null before this call, so the styling and the connections have to
    // come after it.
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(backButton);
    connect(btnFeedback, &QPushButton::clicked, this, [this] { BtnClickedFeedback(); });
    connect(btnReview, &QPushButton::clicked, this, [this] { BtnClickedReview(); });
    connect(backButton, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    return view;
}

void FeedbackViewController::viewDidLoad() {
    setFirstFocus(btnFeedback);
    if (platform::Device::isPad()) {
        // The button is just hidden: it still gets its text and is still registered with
        // setBackButton below.
        backButton->hide();
    }
    platform::Accessibility::setHeading(m_ctrlLblTitle);
    m_ctrlLblTitle->setText(localized(QStringLiteral("Lang_InfoList_Feedback")));
    m_ctrlLblFeedback->setText(localized(QStringLiteral("Lang_FeedbackText_Email")));
    m_ctrlLblReview->setText(localized(QStringLiteral("Lang_FeedbackText_Review")));
    backButton->setText(localized(QStringLiteral("RETURN")));
    setBackButton(backButton);
    btnFeedback->setText(localized(QStringLiteral("Lang_FeedbackBtn_Email")));
    btnReview->setText(localized(QStringLiteral("Lang_FeedbackBtn_Review")));
}

void FeedbackViewController::BtnClickedFeedback() {
    FeedbackMail::start(this, FeedbackMail::Form::MessageYesFirst);
}

void FeedbackViewController::BtnClickedReview() {
    // Passing this screen lets openUrl tell the user when nothing opened the link.
    Utility::openUrl(Utility::getRateAppUrl(), this);
}

void FeedbackViewController::BtnClickedBack() {
    // Outside a navigation controller there is nothing to go back to, and the tap does nothing.
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
