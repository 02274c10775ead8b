#pragma once

#include "platform/ui/ScreenForm.h"
#include "platform/ui/ViewController.h"

#include <QString>

#include <array>
namespace Ui {
class InfoViewController;
}
namespace platform {
class HtmlView;
class ScrollIndicator;
class TextView;
} // namespace platform
class QLabel;
class QPushButton;
class QScrollArea;

// The tips page (an HTML document of six texts) or the information page (thirteen texts stacked in a
// scroll view), chosen before the view loads; both offer the rate link and the feedback mail.
class InfoViewController : public platform::ViewController {
    Q_OBJECT
public:
    InfoViewController();
    ~InfoViewController() override;

    static constexpr int infoTextCount() { return 13; }

    bool m_bIsTipsPage() const { return m_isTipsPage; }
    // Changes nothing once the view has loaded.
    void setM_bIsTipsPage(bool isTipsPage);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // The tips document of the six tips texts.
    static QString Get_Tips();
    void SetInformationText();
    void adjustLableView(QLabel* label, double* y);
    void adjustTextView(platform::TextView* textView, double* y);
    void btnRateClicked();
    void btnSuggestionsClicked();
    void return_a();

    QLabel* m_ctrlTitle = nullptr;
    QPushButton* returnButton = nullptr;
    QPushButton* feedbackButton = nullptr;
    QPushButton* m_ctrlBtnRate = nullptr;
    platform::HtmlView* infotext = nullptr;
    QScrollArea* scrollView = nullptr;
    QWidget* infoContentView = nullptr;
    // info1 to info13: labels at 1, 4, 6, 8, 10 and 12, text views at the others.
    std::array<QWidget*, 13> info{};

protected:
    QWidget* loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeOutlets(Ui::InfoViewController& form);
    // Places info1 to info13 from the top, one below the other; answers the stacked height.
    double stackInformation();

    bool m_isTipsPage = false;
    platform::ScrollIndicator* m_indicator = nullptr;
    platform::ScreenForm<Ui::InfoViewController> m_form;
};
