/*
 * Supplies the shared answered page with the review texts, link and setting, and leads its link
 * button to followLink.
 */
#include "information/ImproveViewController.h"

#include "core/SettingKeys.h"

namespace {

constexpr AnsweredPage::Keys kImprove{
    "Lang_Improve_Title",        "Lang_Improve_Info1", "Lang_Improve_Info2",    "Lang_Improve_Info3",
    "Lang_Improve_Write_Review", "Lang_Improve_Url",   &keys::kImproveAppStatus};

} // namespace

ImproveViewController::ImproveViewController()
    : AnsweredPage(QStringLiteral("ImproveViewController"), kImprove) {}

QWidget* ImproveViewController::loadView() {
    QWidget* view = AnsweredPage::loadView();
    // linkButton returns null until the base class has loaded the form, hence the order.
    m_ctrlBtnReview = linkButton();
    return view;
}

void ImproveViewController::btnReviewClicked() {
    followLink();
}
