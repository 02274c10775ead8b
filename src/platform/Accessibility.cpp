#include "platform/Accessibility.h"

#include "platform/PickerView.h"
#include "platform/TableView.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace platform {

namespace {

const char* const kRole = "wtAccessibleRole";
const char* const kDecorative = "wtDecorative";
const char* const kSelected = "wtAccessibleSelected";

class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text t) const override {
        QString own = QAccessibleWidget::text(t);
        // A heading reads its label's text.
        if (t == QAccessible::Name && own.isEmpty()) {
            if (auto* label = qobject_cast<QLabel*>(widget())) {
                own = label->text();
                if (Qt::mightBeRichText(own)) {
                    QTextDocument document;
                    document.setHtml(own);
                    own = document.toPlainText();
                }
            }
        }
        return own;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (widget()->property(kDecorative).toBool()) {
            state.invisible = true;
        }
        Accessibility::addStates(widget(), state);
        return state;
    }
};

// Reported as a button with a press action; focusable like any button.
class ActivatableAccessible : public QAccessibleWidget {
public:
    explicit ActivatableAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        Accessibility::addStates(widget(), state);
        return state;
    }
    // Its name says all it shows: its own labels are not read again beside it, nor reported showing
    // when it is scrolled out of view.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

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
        // Qt may have made the widget's interface already (while a screen reader listens, as the widget
        // is made); one made before the role was set is made anew.
        QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
        if (made && made->role() != role) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        }
    }
}

void Accessibility::setHeading(QWidget* label) {
    setRole(label, QAccessible::Heading);
}

void Accessibility::setSelected(QWidget* widget, bool selected) {
    if (!widget) {
        return;
    }
    install();
    const std::optional<bool> was = selectedMark(widget);
    widget->setProperty(kSelected, selected);
    if (was == selected || !QAccessible::isActive()) {
        return;
    }
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

std::optional<bool> Accessibility::selectedMark(const QWidget* widget) {
    if (!widget || !widget->dynamicPropertyNames().contains(kSelected)) {
        return std::nullopt;
    }
    return widget->property(kSelected).toBool();
}

void Accessibility::addStates(const QWidget* widget, QAccessible::State& state) {
    if (!widget) {
        return;
    }
    if (const std::optional<bool> mark = selectedMark(widget)) {
        state.selectable = true;
        state.selected = state.selected || *mark;
    }
    // What its scrolling ancestors clip away entirely is out of view.
    if (!state.invisible && widget->isVisible() && widget->visibleRegion().isEmpty()) {
        state.offscreen = true;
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
