/*
 * Runs a page that asks for one answer, with its texts, link and setting taken from the keys the
 * derived class hands over. Loading the form fills the label pointers, which viewDidLoad then
 * needs to write the texts. Closing stores the answer and dismisses at once. Following the link
 * stores it, waits for the platform's reply and dismisses after that, with m_following blocking
 * further taps in between.
 */
#include "information/AnsweredPage.h"

#include "ui_AnsweredPage.h"

#include "core/SettingKeys.h"
#include "core/Utility.h"

#include "platform/foundation/Application.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Accessibility.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

using platform::localized;

namespace {

QString key(const char* name) {
    return QString::fromLatin1(name);
}

} // namespace

// The struct is copied, but its strings and `answered` are plain pointers, so what they point to
// must outlive the page.
AnsweredPage::AnsweredPage(const QString& interfaceName, const Keys& keys)
    : ViewController(interfaceName), m_keys(keys) {}

AnsweredPage::~AnsweredPage() = default;

void AnsweredPage::takeOutlets(Ui::AnsweredPage& form) {
    m_ctrlLblTitle = form.m_ctrlLblTitle;
    m_ctrlLblInfo1 = form.m_ctrlLblInfo1;
    m_ctrlLblInfo2 = form.m_ctrlLblInfo2;
    m_ctrlLblInfo3 = form.m_ctrlLblInfo3;
}

QWidget* AnsweredPage::loadView() {
    auto* view = new QWidget;
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    // The page's own name, which the style sheet and the accessibility tree use.
    view->setObjectName(nibName());
    connect(m_form->linkButton, &QPushButton::clicked, this, [this] { linkTapped(); });
    connect(m_form->closeButton, &QPushButton::clicked, this, [this] { btnCloseClicked(); });
    return view;
}

// Null until loadView has loaded the form, so a derived class may ask for the button after the
// base loadView.
QPushButton* AnsweredPage::linkButton() const {
    return m_form.isLoaded() ? m_form->linkButton : nullptr;
}

void AnsweredPage::viewDidLoad() {
    setFirstFocus(m_form->linkButton);
    setValues();
}

void AnsweredPage::setValues() {
    platform::Accessibility::setHeading(m_ctrlLblTitle);
    m_ctrlLblTitle->setText(localized(key(m_keys.title)));
    m_ctrlLblInfo1->setText(localized(key(m_keys.info1)));
    m_ctrlLblInfo2->setText(localized(key(m_keys.info2)));
    m_ctrlLblInfo3->setText(localized(key(m_keys.info3)));
    m_form->linkButton->setText(localized(key(m_keys.linkTitle)));
}

void AnsweredPage::storeAnswer() {
    m_keys.answered->save(QStringLiteral("OVER"));
}

void AnsweredPage::btnCloseClicked() {
    // While a link is being opened the reply will dismiss the page; closing here as well would
    // dismiss it twice.
    if (m_following) {
        return;
    }
    storeAnswer();
    dismissViewController(true);
}

void AnsweredPage::followLink() {
    // One answer: a second tap while the platform opens the link would open it twice.
    if (m_following) {
        return;
    }
    // Not set back to false anywhere in this class: a page follows its link once and is then on
    // its way out.
    m_following = true;
    storeAnswer();
    auto* application = platform::Application::shared();
    // Without an application no reply would ever come, so the page is dismissed here.
    if (!application) {
        dismissViewController(true);
        return;
    }
    // The page stays alive until the platform has answered.
    auto self = std::static_pointer_cast<AnsweredPage>(shared_from_this());
    const QUrl link(localized(key(m_keys.linkUrl)));
    application->openURL(link, [self, link](bool opened) {
        if (opened) {
            platform::log(QStringLiteral("Opened url"));
            self->dismissViewController(true);
            return;
        }
        // Said on the screen the page goes back to, once it is gone.
        QPointer<platform::ViewController> presenter(self->presentingViewController());
        // The presenter was read before the dismissal starts, and the guarded pointer turns null
        // if that screen is destroyed before the completion runs.
        self->dismissViewController(true, [presenter, link] {
            if (presenter) {
                Utility::displayLinkNotOpenedAlert(link, presenter);
            }
        });
    });
}
