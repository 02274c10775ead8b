#pragma once

#include "platform/Device.h"

#include <gtest/gtest.h>

#include <QSize>
#include <QStringList>

#include <string>

class QWidget;

namespace testsupport {

// Checks any built screen can run on itself (every screen's tests should call them).

// Walks the accessibility tree under `root` (Qt's accessibility interfaces, as a screen reader reads
// them) and returns one line, "Role objectName (class)", for every showing element that can take the
// focus or be activated (a button, a press or value action) but has no accessible name. Covered and
// hidden parts are not walked.
QStringList unnamedAccessibleControls(QWidget* root);

// Every visible button under `root` whose text does not fit its contents area (and so is cut off mid-
// word), and every visible single-line label whose text is wider than the label: one line each,
// "objectName: text".
QStringList clippedTexts(QWidget* root);

// Resizes `window` to `size` and lets the layouts settle.
void resizeAndSettle(QWidget* window, QSize size);

// resizeAndSettle(window, size), then clippedTexts(window).
QStringList clippedTextsAt(QWidget* window, QSize size);

// Every pair of visible sibling buttons and labels under `root` whose frames cross, so one covers part
// of the other: one line each, "first x second". A sibling wholly inside the other (a backdrop behind
// a control, a badge on it) is placed there on purpose and not reported.
QStringList overlappingControls(QWidget* root);

// The two forms a screen is checked in, for INSTANTIATE_TEST_SUITE_P(Forms, Suite, bothForms(), formName).
struct FormCase {
    platform::UserInterfaceIdiom idiom;
    const char* name;
};
inline auto bothForms() {
    return ::testing::Values(FormCase{platform::UserInterfaceIdiom::Phone, "Phone"},
                             FormCase{platform::UserInterfaceIdiom::Pad, "Tablet"});
}
inline std::string formName(const ::testing::TestParamInfo<FormCase>& instance) {
    return instance.param.name;
}

} // namespace testsupport
