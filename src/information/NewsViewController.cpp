/*
 * Hands the News text keys and a status key to AnsweredPage, which does the work; a tap on the
 * link arrives through linkTapped() and goes on to followLink().
 */
#include "information/NewsViewController.h"

#include "core/SettingKeys.h"

namespace {

constexpr AnsweredPage::Keys kNews{"Lang_News_Title",    "Lang_News_Info1", "Lang_News_Info2",
                                   "Lang_News_Info3",    "Lang_News_Open",  "Lang_News_Url",
                                   &keys::kNewsAppStatus};

} // namespace

NewsViewController::NewsViewController() : AnsweredPage(QStringLiteral("NewsViewController"), kNews) {}

QWidget* NewsViewController::loadView() {
    QWidget* view = AnsweredPage::loadView();
    // Asked for only after the base class has loaded its view.
    m_ctrlBtnLink = linkButton();
    return view;
}

void NewsViewController::btnLinkClicked() {
    followLink();
}
