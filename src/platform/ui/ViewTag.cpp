/*
 * Stores an integer tag on a widget as a dynamic Qt property and finds the widget again by walking
 * its children.
 */
#include "platform/ui/ViewTag.h"

#include <QVariant>
#include <QWidget>

namespace platform {

namespace {
constexpr const char* kTagProperty = "platformViewTag";
} // namespace

void setTag(QWidget* view, int tag) {
    if (view) {
        view->setProperty(kTagProperty, tag);
    }
}

int tagOf(const QWidget* view) {
    // An unset property reads as an invalid QVariant, whose toInt() is 0, the same as no tag.
    return view ? view->property(kTagProperty).toInt() : 0;
}

QWidget* viewWithTag(QWidget* view, int tag) {
    if (!view) {
        return nullptr;
    }
    if (tagOf(view) == tag) {
        return view;
    }
    for (QObject* child : view->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            if (QWidget* found = viewWithTag(widget, tag)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace platform
