#include "workout/EndSessionUtility.h"

#include "core/Utility.h"

namespace {

const QString kEnjoyShown = QStringLiteral("END_SESSION_END_ENJOY_SHOWN");
const QString kRatedHighGreen = QStringLiteral("END_SESSION_RATED_HIGH_GREEN");
const QString kReviewControllerShown = QStringLiteral("REVIEW_CONTROLLER_SHOWN");
const QString kYes = QStringLiteral("YES");

bool isSet(const QString& key) {
    return Utility::getFromDefault(key) == kYes;
}

void set(const QString& key) {
    Utility::saveInDefault(key, kYes);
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
