#pragma once

// The rules of the enjoy prompt and the store review request at a session's end. The three flags live
// in the user defaults as the text "YES" and are never cleared, so each step happens once per
// installation.
struct EndSessionUtility {
    static bool isEnjoyShown();
    static void setEnjoyShown();
    static void markForGreenReview();
    // A green answer waiting for its review request; no longer once the review has been requested.
    static bool isMarkedForGreenReview();
    static void setReviewControllerShown();
    static bool isReviewControllerShown();
    // index: the session now current, i.e. the one after the session just finished.
    static bool canDisplayEnjoy(int index);
    static bool canShowReviewController(int index);
};
