#include "platform/ui/Accessibility.h"

#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QToolButton>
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

QAccessible::Role buttonRole(const QAbstractButton* button) {
    if (qobject_cast<const QCheckBox*>(button)) {
        return QAccessible::CheckBox;
    }
    if (qobject_cast<const QRadioButton*>(button)) {
        return QAccessible::RadioButton;
    }
    return QAccessible::Button;
}

// Every button: a screen reader's press or toggle is a tap. Qt's own toggle only flips the checked state,
// which the button's owner never hears of (a switch, a segment, a choice among pictures), and its press
// waits on a timer of its own; here both are a tap, so the state, the drawing and what the owner stores
// change together. Whether a button is checkable is asked each time: a form may set it after the
// button was first reported.
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button, buttonRole(button)) {}

    // As Qt reports buttons: a checkable one as a check box.
    QAccessible::Role role() const override {
        const QAccessible::Role own = QAccessibleWidget::role();
        return own == QAccessible::Button && button()->isCheckable() ? QAccessible::CheckBox : own;
    }
    QString text(QAccessible::Text t) const override {
        QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty()) {
            own = button()->text();
            own.remove(QLatin1Char('&'));
        }
        return own;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        QAbstractButton* b = button();
        state.checkable = b->isCheckable();
        state.checked = b->isChecked();
        state.pressed = b->isDown();
        if (auto* push = qobject_cast<QPushButton*>(b)) {
            state.defaultButton = push->isDefault();
        }
        return state;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (button()->isEnabled()) {
            names.prepend(button()->isCheckable() ? toggleAction() : pressAction());
        }
        return names;
    }
    void doAction(const QString& name) override {
        if (name == toggleAction() || name == pressAction()) {
            if (button()->isEnabled()) {
                button()->click();
            }
            return;
        }
        QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        return name == toggleAction() || name == pressAction()
                   ? QStringList{QStringLiteral("Space")}
                   : QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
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
    // A tool button keeps Qt's, which knows its menu.
    if (auto* button = qobject_cast<QAbstractButton*>(object);
        button && !qobject_cast<QToolButton*>(object)) {
        return new ButtonAccessible(button);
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
