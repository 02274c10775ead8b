#pragma once

#include "platform/foundation/Device.h"

#include <gtest/gtest.h>

#include <QSize>
#include <QStringList>

#include <functional>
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

// For a screen state that `open` builds (from a fresh fixture) and returns the window of: every showing,
// enabled control's accessible action (press, toggle, increase, decrease, a text set through the
// editable text) is performed on one such state, and the same input by a user (a click on it, Up or
// Down on it focused, the text pasted over the field's) on another, each from the same saved data. One
// line for each control whose action leaves another result than its input: what the window shows
// (texts, checked, enabled, where a switch's knob is drawn, which segment and rows are selected) or
// what is stored. The log and the saved data are put back as they were afterwards.
QStringList accessibleActionsUnlikeInput(const std::function<QWidget*()>& open);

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
