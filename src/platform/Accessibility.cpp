#include "platform/Accessibility.h"

#include "platform/PickerView.h"
#include "platform/TableView.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QWidget>

namespace platform {

namespace {

const char* const kRole = "wtAccessibleRole";
const char* const kDecorative = "wtDecorative";

class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (widget()->property(kDecorative).toBool()) {
            state.invisible = true;
        }
        return state;
    }
};

// Reported as a button with a press action; focusable like any button.
class ActivatableAccessible : public QAccessibleWidget {
public:
    explicit ActivatableAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            if (auto* target = dynamic_cast<Activatable*>(widget())) {
                target->activate();
            }
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (QAccessibleInterface* picker = PickerView::accessibleInterface(object)) {
        return picker;
    }
    if (dynamic_cast<Activatable*>(object)) {
        return new ActivatableAccessible(widget);
    }
    if (QAccessibleInterface* cell = TableViewCell::accessibleInterface(object)) {
        return cell;
    }
    // Asked for every widget a screen shows: a look-up by name would first scan all of the class's declared
    // properties, twice, for the few widgets marked here.
    const QList<QByteArray> marks = object->dynamicPropertyNames();
    if (marks.contains(kRole)) {
        return new RoleAccessible(widget, static_cast<QAccessible::Role>(object->property(kRole).toInt()));
    }
    if (marks.contains(kDecorative) && object->property(kDecorative).toBool()) {
        return new RoleAccessible(widget, QAccessible::Graphic);
    }
    return nullptr;
}

} // namespace

void Accessibility::install() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    QAccessible::installFactory(factory);
}

void Accessibility::setRole(QWidget* widget, QAccessible::Role role) {
    if (widget) {
        install();
        widget->setProperty(kRole, static_cast<int>(role));
    }
}

void Accessibility::setDecorative(QWidget* widget) {
    if (widget) {
        install();
        widget->setProperty(kDecorative, true);
        widget->setAccessibleName(QString());
    }
}

} // namespace platform
