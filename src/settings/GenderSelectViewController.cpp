/*
 * Lets the user choose a gender with two picture buttons, where a tap takes effect at once. The
 * choice lives in two places: the stored setting, and the global g_iGender, where 0 means not set
 * in this run, 1 male and 2 female. Both taps go through choose(), which updates the two and then
 * has setValues() redraw the screen from them.
 */
#include "settings/GenderSelectViewController.h"

#include "ui_GenderSelectViewController.h"

#include "core/SettingKeys.h"
#include "core/Utility.h"
#include "core/WorkoutState.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/NavigationController.h"

#include <QLabel>
#include <QPushButton>

using platform::localized;

namespace {

// The button's background picture, drawn to fill it; the picture itself says whether it is chosen.
void setBackgroundPicture(QPushButton* button, const QString& name) {
    // The file is looked up in the main bundle by name plus ".png", so "Male_Selected" loads
    // "Male_Selected.png".
    const QString path = platform::Bundle::main().pathForResource(name + QStringLiteral(".png"));
    button->setStyleSheet(QStringLiteral("QPushButton { image: url(\"%1\"); }").arg(path));
}

} // namespace

GenderSelectViewController::GenderSelectViewController(QString nibName)
    : ViewController(std::move(nibName)) {}

GenderSelectViewController::~GenderSelectViewController() = default;

void GenderSelectViewController::takeOutlets(Ui::GenderSelectViewController& form) {
    m_ctrlBtnMale = form.m_ctrlBtnMale;
    m_ctrlBtnFemale = form.m_ctrlBtnFemale;
    m_ctrlLblMale = form.m_ctrlLblMale;
    m_ctrlLblFemale = form.m_ctrlLblFemale;
    m_ctrlBackBtn = form.m_ctrlBackBtn;
    m_ctrlLblTitle = form.m_ctrlLblTitle;
}

QWidget* GenderSelectViewController::loadView() {
    auto* view = new QWidget;
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(m_ctrlBackBtn);

    connect(m_ctrlBtnMale, &QPushButton::clicked, this, [this] { BtnClickedMale(); });
    connect(m_ctrlBtnFemale, &QPushButton::clicked, this, [this] { BtnClickedFemale(); });
    connect(m_ctrlBackBtn, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    return view;
}

void GenderSelectViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (platform::Device::isPad()) {
        m_ctrlBackBtn->hide();
    }
    platform::Accessibility::setHeading(m_ctrlLblTitle);
    m_ctrlLblTitle->setText(localized("Lang_Gender"));
    m_ctrlBackBtn->setText(localized("RETURN"));
    setBackButton(m_ctrlBackBtn);
    m_ctrlLblMale->setText(localized("Lang_Gender_Male"));
    m_ctrlLblFemale->setText(localized("Lang_Gender_Female"));
    // The pictures carry no text: a screen reader names them by their captions.
    m_ctrlBtnMale->setAccessibleName(m_ctrlLblMale->text());
    m_ctrlBtnFemale->setAccessibleName(m_ctrlLblFemale->text());
    // Comes last, as it marks the buttons and picks which one takes the first focus.
    setValues();
}

// The global must change before setValues() runs, because a non-zero global wins over the stored
// setting and the old choice would be drawn again.
void GenderSelectViewController::choose(bool male) {
    keys::kMale.save(male);
    g_iGender = male ? 1 : 2;
    setValues();
}

void GenderSelectViewController::BtnClickedMale() {
    choose(true);
}

void GenderSelectViewController::BtnClickedFemale() {
    choose(false);
}

// Only a global of 0 falls back to the stored setting, and with nothing stored the answer is
// female. The fallback is for display: g_iGender stays 0 until a button is tapped.
void GenderSelectViewController::setValues() {
    bool male = g_iGender == 1;
    if (g_iGender == 0) {
        male = keys::kMale.stored().value_or(false);
    }
    m_bShowsMale = male;
    setBackgroundPicture(m_ctrlBtnMale,
                         male ? QStringLiteral("Male_Selected") : QStringLiteral("Male_UnSelected"));
    setBackgroundPicture(m_ctrlBtnFemale,
                         male ? QStringLiteral("Female_UnSelected") : QStringLiteral("Female_Selected"));
    // Checked state tells a screen reader which one is chosen.
    m_ctrlBtnMale->setChecked(male);
    // A checkable button flips its own state on a click, so tapping the picture already chosen
    // would leave it unchecked if both states were not set again here.
    m_ctrlBtnFemale->setChecked(!male);
    setFirstFocus(male ? m_ctrlBtnMale : m_ctrlBtnFemale);
}

void GenderSelectViewController::BtnClickedBack() {
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
