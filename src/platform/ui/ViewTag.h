#pragma once

class QWidget;

namespace platform {

// A number a screen gives a view so that it can find it again among another view's subviews; 0 (the
// default) is no tag.
void setTag(QWidget* view, int tag);
int tagOf(const QWidget* view);
// The view itself when it has the tag, else the first of its subviews (depth first) that has it;
// nullptr when none has.
QWidget* viewWithTag(QWidget* view, int tag);

} // namespace platform
