/*
 * Shows one application from the entry in mAppDict: its name, background picture, three texts and
 * a link button. The caller fills mAppDict before the view loads, because viewDidLoad() reads it
 * once and later changes would not reach the widgets. Only the link is read later, at the click.
 * loadView() must run first, as it sets the outlet pointers that viewDidLoad() uses.
 */
#include "information/OtherAppViewController.h"

#include "ui_OtherAppViewController.h"

#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"

#include <QLabel>
#include <QPushButton>

using platform::localized;

OtherAppViewController::OtherAppViewController() : ViewController(QStringLiteral("OtherAppViewController")) {}

OtherAppViewController::~OtherAppViewController() = default;

void OtherAppViewController::takeOutlets(Ui::OtherAppViewController& form) {
    m_ctrlTitle = form.m_ctrlTitle;
    m_ctrlBgImage = form.m_ctrlBgImage;
    m_ctrlText1 = form.m_ctrlText1;
    home_o = form.home_o;
    moreinfo_o = form.moreinfo_o;
}

QWidget* OtherAppViewController::loadView() {
    auto* view = new QWidget;
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    // A backdrop; the title and texts say which application it is.
    platform::Accessibility::setDecorative(m_ctrlBgImage);
    // Uses home_o, so it has to follow the form's loading, which sets the pointer.
    Utility::styleBackButton(home_o);
    connect(home_o, &QPushButton::clicked, this, [this] { home_a(); });
    connect(moreinfo_o, &QPushButton::clicked, this, [this] { moreinfo_a(); });
    return view;
}

void OtherAppViewController::viewDidLoad() {
    setFirstFocus(moreinfo_o);
    home_o->setText(localized(QStringLiteral("RETURN")));
    setBackButton(home_o);
    moreinfo_o->setText(localized(QStringLiteral("Lang_OtherAppView_MoreInfo")));
    platform::Accessibility::setHeading(m_ctrlTitle);
    // Set before the text view below, which takes its spoken name from this label.
    m_ctrlTitle->setText(mAppDict.value(QStringLiteral("AppName")).toString());
    const QString background = mAppDict.value(QStringLiteral("Background")).toString();
    // An entry without a background gets an empty picture, and no image is looked up.
    m_ctrlBgImage->setImage(background.isEmpty() ? QPixmap()
                                                 : platform::Bundle::main().imageNamed(background));
    // Named after the application; the keyboard reaches it to scroll a long text.
    m_ctrlText1->setAccessibleName(m_ctrlTitle->text());
    // The texts are joined with a blank line between them. A missing one counts as empty but keeps
    // its line breaks, so "A", nothing and "C" stand three blank lines apart.
    m_ctrlText1->setText(platform::format(QStringLiteral("%@\n\n%@\n\n%@"),
                                          {mAppDict.value(QStringLiteral("Text1")).toString(),
                                           mAppDict.value(QStringLiteral("Text2")).toString(),
                                           mAppDict.value(QStringLiteral("Text3")).toString()}));
}

void OtherAppViewController::home_a() {
    // Does nothing when the page is not in a navigation controller.
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void OtherAppViewController::moreinfo_a() {
    const QString link = mAppDict.value(QStringLiteral("AppLink")).toString();
    // An entry without a link leaves the button visible, but a click opens nothing.
    if (link.isEmpty()) {
        return;
    }
    Utility::openUrl(QUrl(link), this);
}
