#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace Ui {
class BodyWeightViewController;
}
class QLabel;
class QPushButton;
namespace platform {
class BorderedView;
class SegmentedControl;
} // namespace platform

// Edits the body weight in kilograms or pounds; only Save stores it.
class BodyWeightViewController : public platform::ViewController, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    explicit BodyWeightViewController(QString nibName = QStringLiteral("BodyWeightViewController"));
    ~BodyWeightViewController() override;

    void viewDidLoad() override;

    void setValues();
    void setUnitLabel();
    void segmentChanged();
    bool shouldChangeCharactersInRange(platform::TextField& field, int start, int length,
                                       const QString& replacement) override;
    void BtnClickedSave();
    void saveBodyWeight();
    void BtnClickedBack();

    platform::TextField* m_ctrlTxtValue = nullptr;
    platform::BorderedView* m_ctrlContainer = nullptr;
    QPushButton* m_ctrlBtnSave = nullptr;
    QPushButton* m_ctrlBackBtn = nullptr;
    QLabel* m_ctrlLblTitle = nullptr;
    QLabel* m_ctrlLblUnit = nullptr;
    platform::SegmentedControl* m_ctrlSegment = nullptr;
    // The weight being edited, in the selected unit, at full precision: switching units back and forth
    // must not compound the one-decimal text.
    double m_dbCurrentVal = 0.0;

protected:
    QWidget* loadView() override;

private:
    void takeOutlets(Ui::BodyWeightViewController& form);
    // A weight of nothing would make every later result's calories 0 for good: Save waits for one.
    void updateSaveButton();
    static double weightOf(const QString& text);

    platform::ScreenForm<Ui::BodyWeightViewController> m_form;
};
