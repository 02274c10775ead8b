/*
 * Shows the app's icon and version with two buttons that open localized links. loadView() builds
 * the form, fills the outlet pointers through takeOutlets() and connects the buttons;
 * viewDidLoad() then sets the texts and relies on those pointers. Each link is looked up when its
 * button is clicked, and the back button pops the page off its navigation controller.
 */
#include "information/MiscellaneousViewController.h"

#include "ui_MiscellaneousViewController.h"

#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPushButton>

using platform::localized;

MiscellaneousViewController::MiscellaneousViewController()
    : ViewController(QStringLiteral("MiscellaneousViewController")) {}

// Defined here, where the generated form header is included; the class header only
// forward-declares the form type.
MiscellaneousViewController::~MiscellaneousViewController() = default;

void MiscellaneousViewController::takeOutlets(Ui::MiscellaneousViewController& form) {
    m_ctrlLblTitle = form.m_ctrlLblTitle;
    m_ctrlLblInfo = form.m_ctrlLblInfo;
    Button1 = form.Button1;
    Button2 = form.Button2;
    backButton = form.backButton;
}

QWidget* MiscellaneousViewController::loadView() {
    auto* view = new QWidget;
    // The callback copies the outlets, which the styling and connections below already use.
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(backButton);
    m_form->appIcon->setImage(platform::Bundle::main().imageNamed(QStringLiteral("AppIcon.png")));
    // A picture has no text to read out, so its spoken name is a localized pattern filled with the
    // app's display name.
    m_form->appIcon->setAccessibleName(platform::format(
        localized(QStringLiteral("Lang_Access_Picture")),
        {platform::Bundle::main().infoValue(QStringLiteral("CFBundleDisplayName")).toString()}));
    connect(Button1, &QPushButton::clicked, this, [this] { BtnClicked1(); });
    connect(Button2, &QPushButton::clicked, this, [this] { BtnClicked2(); });
    connect(backButton, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    return view;
}

void MiscellaneousViewController::viewDidLoad() {
    setFirstFocus(Button1);
    platform::Accessibility::setHeading(m_ctrlLblTitle);
    m_ctrlLblTitle->setText(localized(QStringLiteral("Lang_InfoList_Misc")));
    backButton->setText(localized(QStringLiteral("RETURN")));
    setBackButton(backButton);
    // On an iPad the button stays registered as the back button but is not shown.
    if (platform::Device::isPad()) {
        backButton->hide();
    }
    Button1->setText(localized(QStringLiteral("Lang_Misc_Btn1_Text")));
    Button2->setText(localized(QStringLiteral("Lang_Misc_Btn2_Text")));
    setValues();
}

void MiscellaneousViewController::setValues() {
    // A short version of 2.5 gives "Version: 2.5".
    m_ctrlLblInfo->setText(
        platform::format(QStringLiteral("Version: %@"), {platform::Bundle::main().shortVersion()}));
}

void MiscellaneousViewController::BtnClicked1() {
    Utility::openUrl(QUrl(localized(QStringLiteral("Lang_Misc_Btn1_Url"))), this);
}

void MiscellaneousViewController::BtnClicked2() {
    Utility::openUrl(QUrl(localized(QStringLiteral("Lang_Misc_Btn2_Url"))), this);
}

void MiscellaneousViewController::BtnClickedBack() {
    // Without a navigation controller there is nothing to pop, and the click does nothing.
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
