/*
 * Lets the user type a body weight in kilograms or pounds and stores it only through Save. The
 * field's text and the full-precision m_dbCurrentVal run side by side: an accepted edit updates
 * both, while a unit switch converts the number and rewrites the text from it. Save reads the
 * text, not the number, then flushes the settings to disk and leaves the screen only if that
 * worked. loadView() has to run before viewDidLoad(), which uses the outlets and segments made
 * there.
 */
#include "settings/BodyWeightViewController.h"

#include "ui_BodyWeightViewController.h"

#include "core/SettingKeys.h"
#include "core/Utility.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/BorderedView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SystemColors.h"

#include <QLabel>
#include <QPushButton>

using platform::localized;

namespace {

constexpr double kPoundsPerKilogram = Utility::kPoundsPerKilogram;
// Together with the pounds factor this makes a switch there and back return nearly the same
// weight, not an exact one.
constexpr double kKilogramsPerPound = 0.453592;
// These are segment positions as well as units, so they must match the order in which loadView()
// inserts the segments.
constexpr int kKilograms = 0;
constexpr int kPounds = 1;

// Exactly zero becomes an empty field rather than "0.0"; other weights are rounded to one decimal,
// so 68.0388 reads "68.0".
QString weightText(double weight) {
    return weight == 0.0 ? QString() : platform::format("%0.1lf", {weight});
}

} // namespace

BodyWeightViewController::BodyWeightViewController(QString nibName) : ViewController(std::move(nibName)) {}

// Defined here, where the generated form class is complete; the header only declares its name.
BodyWeightViewController::~BodyWeightViewController() = default;

void BodyWeightViewController::takeOutlets(Ui::BodyWeightViewController& form) {
    m_ctrlTxtValue = form.m_ctrlTxtValue;
    m_ctrlContainer = form.m_ctrlContainer;
    m_ctrlBtnSave = form.m_ctrlBtnSave;
    m_ctrlBackBtn = form.m_ctrlBackBtn;
    m_ctrlLblTitle = form.m_ctrlLblTitle;
    m_ctrlLblUnit = form.m_ctrlLblUnit;
    m_ctrlSegment = form.m_ctrlSegment;
}

QWidget* BodyWeightViewController::loadView() {
    auto* view = new QWidget;
    // The outlets are taken during the load, so each line after it can use them.
    m_form.load(view, [this](auto& form) { takeOutlets(form); });
    Utility::styleBackButton(m_ctrlBackBtn);

    m_ctrlTxtValue->setDelegate(this);
    // Digits and a decimal point suit the check.
    m_ctrlTxtValue->setKeyboardType(platform::KeyboardType::DecimalPad);
    // The segments start untitled and get their names in viewDidLoad(), but they must exist before
    // the tab order below asks for their buttons.
    m_ctrlSegment->insertSegment(QString(), 0);
    m_ctrlSegment->insertSegment(QString(), 1);
    // Tab goes from the value to the unit, then to Save.
    QWidget::setTabOrder(m_ctrlTxtValue, m_ctrlSegment->segmentButton(0));
    QWidget::setTabOrder(m_ctrlSegment->segmentButton(0), m_ctrlSegment->segmentButton(1));
    QWidget::setTabOrder(m_ctrlSegment->segmentButton(1), m_ctrlBtnSave);
    connect(m_ctrlSegment, &platform::SegmentedControl::valueChanged, this, [this] { segmentChanged(); });
    connect(m_ctrlTxtValue, &QLineEdit::textChanged, this, [this] { updateSaveButton(); });
    connect(m_ctrlBtnSave, &QPushButton::clicked, this, [this] { BtnClickedSave(); });
    connect(m_ctrlBackBtn, &QPushButton::clicked, this, [this] { BtnClickedBack(); });
    return view;
}

void BodyWeightViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    m_ctrlContainer->setBackgroundColor(QColor());
    m_ctrlContainer->setCornerRadius(5.0);
    m_ctrlContainer->setBorderColor(platform::systemBlue());
    m_ctrlContainer->setBorderWidth(2.0);
    if (platform::Device::isPad()) {
        m_ctrlBackBtn->hide();
    }
    m_ctrlSegment->setTintColor(platform::systemBlue());

    m_ctrlBtnSave->setText(localized("Lang_RestPage_Save"));
    platform::Accessibility::setHeading(m_ctrlLblTitle);
    m_ctrlLblTitle->setText(localized("Lang_Settings_BodyWeight"));
    m_ctrlBackBtn->setText(localized("RETURN"));
    setBackButton(m_ctrlBackBtn);
    m_ctrlSegment->setTitleForSegment(localized("Lang_Kilograms"), kKilograms);
    m_ctrlSegment->setTitleForSegment(localized("Lang_Pounds"), kPounds);
    m_ctrlTxtValue->setAccessibleName(m_ctrlLblTitle->text());

    // Runs once the segments and labels are ready, since it selects the unit and fills in the
    // field.
    setValues();
    setFirstFocus(m_ctrlTxtValue);
    m_ctrlTxtValue->becomeFirstResponder();
}

double BodyWeightViewController::weightOf(const QString& text) {
    return platform::UserDefaults::realOf(text);
}

// Shows the stored weight and unit. A stored unit of "1" means pounds and anything else kilograms.
// The number is assigned after the segment and text are set, so it ends as the stored weight
// whatever those two calls trigger.
void BodyWeightViewController::setValues() {
    const QString weight = keys::kBodyWeight.get();
    m_ctrlSegment->setSelectedSegmentIndex(keys::kWeightUnit.get() == "1" ? kPounds : kKilograms);
    m_ctrlTxtValue->setText(weight);
    m_dbCurrentVal = weightOf(weight);
    // A stored weight that reads as zero shows as an empty field, which also keeps Save disabled.
    if (m_dbCurrentVal == 0.0) {
        m_ctrlTxtValue->setText(QString());
    }
    setUnitLabel();
    updateSaveButton();
}

void BodyWeightViewController::setUnitLabel() {
    m_ctrlLblUnit->setText(m_ctrlSegment->selectedSegmentIndex() != kKilograms ? localized("Lang_Lbs")
                                                                               : localized("Lang_Kg"));
}

// The segment has already moved, so its index names the unit to convert into: 150 pounds switched
// to kilograms gives 150 * 0.453592 = 68.0388, shown as "68.0" but kept whole for the next switch.
// Call it only for a real change of unit, as each call converts again.
void BodyWeightViewController::segmentChanged() {
    m_dbCurrentVal *=
        m_ctrlSegment->selectedSegmentIndex() != kKilograms ? kPoundsPerKilogram : kKilogramsPerPound;
    m_ctrlTxtValue->setText(weightText(m_dbCurrentVal));
    setUnitLabel();
    updateSaveButton();
}

// Judges the text as it would be after the edit: in "70", replacing one character at position 1
// with "5" gives "75". A refused edit leaves both the field and the number alone.
bool BodyWeightViewController::shouldChangeCharactersInRange(platform::TextField& field, int start,
                                                             int length, const QString& replacement) {
    const QString candidate = QString(field.text()).replace(start, length, replacement);
    if (!Utility::isValidDecimal(candidate)) {
        return false;
    }
    // Keeps the number in step with typing, or the next unit switch would convert the weight from
    // before the edit.
    m_dbCurrentVal = weightOf(candidate);
    return true;
}

void BodyWeightViewController::updateSaveButton() {
    m_ctrlBtnSave->setEnabled(weightOf(m_ctrlTxtValue->text()) > 0.0);
}

void BodyWeightViewController::BtnClickedSave() {
    platform::log(QStringLiteral("BtnClickedSave"));
    if (weightOf(m_ctrlTxtValue->text()) <= 0.0) {
        // Refused as the disabled button says: the stored weight stays.
        return;
    }
    // The batch inside has ended by the time this returns, so synchronize() runs after both values
    // are set.
    saveBodyWeight();
    if (!platform::UserDefaults::standard().synchronize()) {
        // Not on disk, so the next launch would bring the old weight back: say so and stay.
        platform::log(QStringLiteral("Body weight could not be saved"));
        Utility::displayAlertView(QString(), localized("Lang_BodyWeight_NotSaved_Alert"),
                                  localized("Lang_OK"), this);
        return;
    }
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}

void BodyWeightViewController::saveBodyWeight() {
    // One write for both: a weight stored under the other unit would give every later result the wrong
    // calories.
    const keys::Batch both;
    // Stores what the field shows, to one decimal, in the unit selected now.
    keys::kBodyWeight.set(platform::format("%0.1lf", {weightOf(m_ctrlTxtValue->text())}));
    keys::kWeightUnit.set(m_ctrlSegment->selectedSegmentIndex() == kPounds ? QStringLiteral("1")
                                                                           : QStringLiteral("0"));
}

void BodyWeightViewController::BtnClickedBack() {
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
    }
}
