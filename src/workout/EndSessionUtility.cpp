#include "workout/EndSessionUtility.h"

#include "core/SettingKeys.h"

namespace {

using keys::kEnjoyShown;
using keys::kRatedHighGreen;
using keys::kReviewControllerShown;

const QString kYes = QStringLiteral("YES");

bool isSet(const keys::SettingValue<QString>& key) {
    return key.get() == kYes;
}

void set(const keys::SettingValue<QString>& key) {
    key.save(kYes);
}

} // namespace

bool EndSessionUtility::isEnjoyShown() {
    return isSet(kEnjoyShown);
}

void EndSessionUtility::setEnjoyShown() {
    set(kEnjoyShown);
}

void EndSessionUtility::markForGreenReview() {
    set(kRatedHighGreen);
}

bool EndSessionUtility::isMarkedForGreenReview() {
    if (isReviewControllerShown()) {
        return false;
    }
    return isSet(kRatedHighGreen);
}

void EndSessionUtility::setReviewControllerShown() {
    set(kReviewControllerShown);
}

bool EndSessionUtility::isReviewControllerShown() {
    return isSet(kReviewControllerShown);
}

bool EndSessionUtility::canDisplayEnjoy(int index) {
    return index == 2 && !isReviewControllerShown() && !isMarkedForGreenReview() && !isEnjoyShown();
}

bool EndSessionUtility::canShowReviewController(int index) {
    return index == 3 && !isReviewControllerShown() && isMarkedForGreenReview();
}
