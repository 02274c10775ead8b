#include "core/ImproveDisplayChecker.h"

// The Improve page and its launch count come with the information screens; until then the button stays
// hidden and nothing is counted.
void ImproveDisplayChecker::doActionWhenAppOpened() {}

bool ImproveDisplayChecker::canDisplay() {
    return false;
}
