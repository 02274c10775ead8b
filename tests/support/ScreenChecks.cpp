/*
 * Checks an open screen by reading its accessibility tree and its widgets, and reports findings as
 * lists of text, empty when nothing was found. The largest check opens the same state repeatedly
 * from one copy of the saved data, works each control once as a user and once as a screen reader,
 * and compares what is shown and stored afterwards. Controls are matched between openings by their
 * place in the tree walk, so opening must give the same screen each time. The other checks look at
 * a window as it stands: missing accessible names, texts wider than their space and sibling
 * controls that overlap.
 */
#include "ScreenChecks.h"
#include "TestSupport.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QWidget>

#include <optional>

namespace testsupport {

namespace {

// The role decides first, then a value interface, then the offered actions. An element that offers
// only other actions, such as taking focus, does not count.
bool activatable(QAccessibleInterface* a) {
    switch (a->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ComboBox:
    case QAccessible::PageTab:
        return true;
    default:
        break;
    }
    if (a->valueInterface()) {
        return true;
    }
    if (QAccessibleActionInterface* actions = a->actionInterface()) {
        const QStringList names = actions->actionNames();
        return names.contains(QAccessibleActionInterface::pressAction()) ||
               names.contains(QAccessibleActionInterface::toggleAction());
    }
    return false;
}

// Depth first, with a parent reported before its children. A hidden or offscreen element ends its
// whole branch, and the depth limit stops a tree that leads back into itself.
void walk(QAccessibleInterface* a, QStringList& out, int depth) {
    if (!a || !a->isValid() || depth > 64) {
        return;
    }
    const QAccessible::State state = a->state();
    if (state.invisible || state.offscreen) {
        return;
    }
    // A scroll bar is named by what it scrolls. A picture is named, or hidden from screen readers as
    // decoration (which reports it invisible).
    if ((state.focusable || activatable(a) || a->role() == QAccessible::Graphic) &&
        a->role() != QAccessible::ScrollBar && a->text(QAccessible::Name).trimmed().isEmpty()) {
        // Parts that are no QObject of their own have none here, so their object name and class
        // stay blank in the report.
        QObject* object = a->object();
        out << QStringLiteral("%1 %2 (%3)")
                   .arg(qAccessibleRoleString(a->role()), object ? object->objectName() : QString(),
                        object ? QString::fromLatin1(object->metaObject()->className()) : QString());
    }
    for (int i = 0; i < a->childCount(); ++i) {
        walk(a->child(i), out, depth + 1);
    }
}

// Gives the text as shown, so that markup adds no width: "<b>Hi</b>" in a rich text label is
// measured as "Hi". For automatic format it asks Qt's own test whether the text is markup.
QString plainText(const QLabel* label) {
    if (label->textFormat() == Qt::PlainText ||
        (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()))) {
        return label->text();
    }
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Looks only at the widget's own content; a container counts as empty even when its children show
// something.
bool textOrPicture(const QWidget* w) {
    if (!w->isVisible() || w->width() <= 0 || w->height() <= 0) {
        return false;
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        return !button->text().isEmpty() || !button->icon().isNull();
    }
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        return !label->text().isEmpty() || !label->pixmap().isNull();
    }
    return false;
}

// One control a screen reader can act on, found again in a freshly opened state by its place in the walk.
struct ActionTarget {
    QString action; // an action name, or "text" for the editable text
    QString description;
};

// Stands beside the real action names in the target list, and marks the case that input() and
// perform() handle by writing text.
const QString kTextAction = QStringLiteral("text");
// Both routes enter this same text, so a difference between the results comes from how the field
// takes it.
const QString kProbeText = QStringLiteral("7x");

// A part without an object borrows its parent's, so a picker's column is reported under the name
// and class of its picker.
QString describe(QAccessibleInterface* a) {
    QObject* object = a->object();
    QString name = a->text(QAccessible::Name);
    if (!object && a->parent()) {
        object = a->parent()->object();
    }
    return QStringLiteral("%1 \"%2\" %3 (%4)")
        .arg(qAccessibleRoleString(a->role()), name, object ? object->objectName() : QString(),
             object ? QString::fromLatin1(object->metaObject()->className()) : QString());
}

// The actions a screen reader offers on `a` that a user has an input for.
QStringList actionsOf(QAccessibleInterface* a) {
    QStringList out;
    if (QAccessibleActionInterface* actions = a->actionInterface()) {
        for (const QString& name : actions->actionNames()) {
            if (name == QAccessibleActionInterface::pressAction() ||
                name == QAccessibleActionInterface::toggleAction() ||
                name == QAccessibleActionInterface::increaseAction() ||
                name == QAccessibleActionInterface::decreaseAction()) {
                out << name;
            }
        }
    }
    // A read-only field may still offer the editable interface, so its state is asked as well.
    if (a->editableTextInterface() && !a->state().readOnly) {
        out << kTextAction;
    }
    return out;
}

// The showing, enabled controls with an action, in walk order, each with each of its actions.
void collect(QAccessibleInterface* a, std::vector<std::pair<QAccessibleInterface*, QString>>& out,
             int depth) {
    if (!a || !a->isValid() || depth > 64) {
        return;
    }
    const QAccessible::State state = a->state();
    if (state.invisible || state.offscreen) {
        return;
    }
    // Scrolling is not the screen's own behaviour.
    if (a->role() == QAccessible::ScrollBar) {
        // Returning here leaves out the bar's own parts too, such as its arrow buttons.
        return;
    }
    // A disabled element adds no target, but its children are still visited below.
    if (!state.disabled) {
        for (const QString& action : actionsOf(a)) {
            out.emplace_back(a, action);
        }
    }
    for (int i = 0; i < a->childCount(); ++i) {
        collect(a->child(i), out, depth + 1);
    }
}

// A control with two actions takes two places in the list. The pointers belong to this opening of
// the window, so callers must collect again after reopening and carry over only the index.
std::vector<std::pair<QAccessibleInterface*, QString>> targetsIn(QWidget* window) {
    std::vector<std::pair<QAccessibleInterface*, QString>> out;
    collect(QAccessible::queryAccessibleInterface(window), out, 0);
    return out;
}

// What the user sees and what is stored.
QString snapshot(QWidget* window) {
    // One line for each visible descendant, in the order findChildren gives, so that two snapshots
    // of the same screen can be compared line by line.
    QStringList lines;
    QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // The keyboard's ring follows a click into a table but not a screen reader's press, whose focus
        // is the reader's own; where the keyboard is, is no result of the control.
        if (!w->isVisible() || w->objectName() == QLatin1String("tableFocusRing")) {
            continue;
        }
        QString line =
            QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
        if (!w->isEnabled()) {
            line += QStringLiteral(" disabled");
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            line += QStringLiteral(" \"%1\"").arg(button->text());
            if (button->isCheckable()) {
                line += button->isChecked() ? QStringLiteral(" checked") : QStringLiteral(" unchecked");
            }
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            line += QStringLiteral(" \"%1\"").arg(label->text());
        } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
            line += QStringLiteral(" \"%1\"").arg(field->text());
        }
        if (auto* control = qobject_cast<platform::Switch*>(w)) {
            // Recorded besides the checked state, so a switch whose knob stands elsewhere gives a
            // different line.
            line += QStringLiteral(" knob %1").arg(control->knobPosition());
        }
        if (auto* segments = qobject_cast<platform::SegmentedControl*>(w)) {
            line += QStringLiteral(" segment %1").arg(segments->selectedSegmentIndex());
        }
        if (auto* picker = qobject_cast<platform::PickerView*>(w)) {
            for (int c = 0; c < picker->numberOfComponents(); ++c) {
                line += QStringLiteral(" row %1").arg(picker->selectedRow(c));
            }
        }
        lines << line;
    }
    // Done before the file is read, because the comparison takes the stored settings from disk and
    // not from memory.
    platform::UserDefaults::standard().synchronize();
    QFile stored(platform::UserDefaults::standardFilePath());
    // When the file cannot be opened, nothing is added; a run that stores settings then differs
    // from one that leaves no file.
    if (stored.open(QIODevice::ReadOnly)) {
        lines << QStringLiteral("stored:") << QString::fromUtf8(stored.readAll());
    }
    return lines.join(QLatin1Char('\n'));
}

// A copy of the saved data (settings, databases) that each state is opened from.
class SavedData {
public:
    // Each root is kept under its last path component, so the two must end in different names. The
    // object has to be created before the screen is first opened, or the copy would include what
    // opening it stored.
    SavedData() {
        for (const QString& root : {dataHome(), configHome()}) {
            copyTree(root, m_copy.path() + QLatin1Char('/') + QFileInfo(root).fileName());
        }
    }
    // Deletes each root before copying, which removes files the last run created and makes room
    // for the old ones. The shared settings are reset last, once the restored files are in place.
    void restore() const {
        for (const QString& root : {dataHome(), configHome()}) {
            QDir(root).removeRecursively();
            copyTree(m_copy.path() + QLatin1Char('/') + QFileInfo(root).fileName(), root);
        }
        platform::UserDefaults::resetStandard();
    }

private:
    // Copies files only, so empty subdirectories are lost; a missing source gives just an empty
    // target directory.
    static void copyTree(const QString& from, const QString& to) {
        QDir().mkpath(to);
        QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // The rest of the path keeps its slash: copying "/a/data" to "/t/data" turns
            // "/a/data/x/y.db" into "/t/data/x/y.db".
            const QString target = to + file.mid(from.size());
            QDir().mkpath(QFileInfo(target).path());
            // QFile::copy neither overwrites an existing file nor creates directories, hence the
            // mkpath before it and the removal in restore().
            QFile::copy(file, target);
        }
    }
    QTemporaryDir m_copy;
};

// Where a click reaches `widget` itself: a point of it in sight, on no other control inside it (a label or
// a picture lets the click through). None when it is not wholly in sight.
std::optional<QPoint> clickPoint(QWidget* widget) {
    // The visible region leaves out what parents clip and what other widgets cover.
    const QRegion inSight = widget->visibleRegion();
    // Half out of sight, a user scrolls it in first.
    if (inSight.boundingRect().height() < widget->height()) {
        return std::nullopt;
    }
    QWidget* window = widget->window();
    const int down = inSight.boundingRect().center().y();
    for (const double across : {0.5, 0.33, 0.15, 0.67, 0.85}) {
        // Tries the middle first, then points to either side: a widget 200 wide is tried at 100,
        // 66 and 30 before the right half.
        const QPoint at(static_cast<int>(widget->width() * across), down);
        if (!inSight.contains(at)) {
            continue;
        }
        // childAt expects window coordinates and returns the deepest child there, often a label
        // inside the widget.
        QWidget* hit = window->childAt(widget->mapTo(window, at));
        // Climbs from that child towards the widget, but stops at a button or anything that takes
        // focus, since that would get the click itself. The point is then given up and the next
        // one tried.
        while (hit && hit != widget && widget->isAncestorOf(hit) && hit->focusPolicy() == Qt::NoFocus &&
               !qobject_cast<QAbstractButton*>(hit)) {
            hit = hit->parentWidget();
        }
        if (hit == widget) {
            return at;
        }
    }
    return std::nullopt;
}

// Does `action` the way a user does it; false where a user cannot without scrolling first.
bool input(QAccessibleInterface* a, const QString& action) {
    QObject* object = a->object();
    int component = -1;
    if (!object && a->parent()) {
        // A part of a control that is no widget of its own (a picker's column).
        object = a->parent()->object();
        // Remembered so that the key press below can be aimed at this column of the picker.
        component = a->parent()->indexOfChild(a);
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) {
        return false;
    }
    if (action == kTextAction) {
        // Only line edits can be typed into here; other editable texts return false and are not
        // compared.
        if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            field->setFocus(Qt::OtherFocusReason);
            QApplication::clipboard()->setText(kProbeText);
            field->selectAll();
            // Pasting over the selection goes through the field's validator and length limit, as a
            // user's own input would. It overwrites the clipboard, which the caller puts back at
            // the end.
            field->paste();
            return true;
        }
        return false;
    }
    if (action == QAccessibleActionInterface::increaseAction() ||
        action == QAccessibleActionInterface::decreaseAction()) {
        widget->setFocus(Qt::OtherFocusReason);
        if (auto* picker = qobject_cast<platform::PickerView*>(widget); picker && component >= 0) {
            // The keys act on the whole picker widget, so the column has to be chosen before Up or
            // Down is sent.
            picker->setFocusedComponent(component);
        }
        // As a spin box: Up raises the value.
        QTest::keyClick(widget,
                        action == QAccessibleActionInterface::increaseAction() ? Qt::Key_Up : Qt::Key_Down);
        return true;
    }
    // What is left is press or toggle, and both are a plain click. Without a free point nothing is
    // clicked and the result is false.
    const std::optional<QPoint> at = clickPoint(widget);
    if (at) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, *at);
    }
    return at.has_value();
}

// Takes only actions that actionsOf() listed for this element, since it uses the matching
// interface without checking for null.
void perform(QAccessibleInterface* a, const QString& action) {
    if (action == kTextAction) {
        QAccessibleTextInterface* text = a->textInterface();
        // Replaces everything from the start to the end: a field holding "12" has its range 0 to 2
        // replaced.
        a->editableTextInterface()->replaceText(0, text ? text->characterCount() : 0, kProbeText);
        return;
    }
    a->actionInterface()->doAction(action);
}

} // namespace

QStringList accessibleActionsUnlikeInput(const std::function<QWidget*()>& open) {
    QStringList out;
    // Copied before the first opening, so that every run starts from the data as the caller left
    // it.
    const SavedData saved;
    const QString clipboard = QApplication::clipboard()->text();
    QWidget* window = open();
    // Only the number of targets is kept from this first opening; the pointers are collected
    // afresh each time.
    const std::size_t count = targetsIn(window).size();
    for (std::size_t i = 0; i < count; ++i) {
        // Index 0 holds the result of the user's input and index 1 that of the screen reader's
        // action.
        QString results[2];
        QString description;
        QString action;
        for (int byReader = 0; byReader < 2; ++byReader) {
            // Both runs start from the same data, so the first cannot influence the second. With 3
            // targets the screen is opened up to 7 times: once to count, then twice for each.
            saved.restore();
            window = open();
            const auto targets = targetsIn(window);
            // With another number of targets, the same index could mean another control, so the
            // comparison ends here with that finding.
            if (targets.size() != count) {
                out << QStringLiteral("the state shows %1 controls, then %2").arg(count).arg(targets.size());
                return out;
            }
            QAccessibleInterface* target = targets[i].first;
            action = targets[i].second;
            description = describe(target);
            if (byReader) {
                perform(target, action);
            } else if (!input(target, action)) {
                // Input comes first, so leaving the loop here keeps results[1] null and the test
                // after the loop passes over this target.
                break;
            }
            // Moves the virtual clock on by a second, so animations and delayed changes within
            // that time show in both snapshots.
            advance(1.0);
            results[byReader] = snapshot(window);
        }
        if (!results[1].isNull() && results[0] != results[1]) {
            // The first line that differs says where.
            const QStringList clicked = results[0].split(QLatin1Char('\n'));
            const QStringList read = results[1].split(QLatin1Char('\n'));
            QString where;
            for (qsizetype l = 0; l < std::max(clicked.size(), read.size()); ++l) {
                // A snapshot may have fewer lines than the other; its missing lines count as
                // empty.
                const QString a = l < clicked.size() ? clicked[l] : QString();
                const QString b = l < read.size() ? read[l] : QString();
                if (a != b) {
                    where = QStringLiteral("input: %1 / action: %2").arg(a, b);
                    break;
                }
            }
            out << QStringLiteral("%1 on %2 (%3)").arg(action, description, where);
        }
    }
    // Puts back the files and the clipboard text, which the runs have changed.
    saved.restore();
    QApplication::clipboard()->setText(clipboard);
    return out;
}

QStringList unnamedAccessibleControls(QWidget* root) {
    QStringList out;
    // A null root has no interface, which the walk takes as nothing to report.
    walk(QAccessible::queryAccessibleInterface(root), out, 0);
    return out;
}

QStringList clippedTexts(QWidget* root) {
    QStringList out;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    // findChildren leaves out the root itself, which may be a label or button too.
    all.prepend(root);
    for (QWidget* w : all) {
        if (!w->isVisible() || w->width() <= 0) {
            continue;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty()) {
                continue;
            }
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            // Asks the button's style for the room left inside frame and padding, which is less
            // than the button's width.
            const QRect contents =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            // Measured as drawn, with the mnemonic mark taken out: "&Open" has the width of
            // "Open".
            const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
            // The height may exceed the room by two pixels, the width by none.
            if (text.width() > contents.width() || text.height() > contents.height() + 2) {
                out << QStringLiteral("%1: %2 (%3 wide in %4)")
                           .arg(button->objectName(), button->text())
                           .arg(text.width())
                           .arg(contents.width());
            }
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            // Wrapped text breaks onto further lines instead of running past the edge, so its full
            // width says nothing.
            if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()) {
                continue;
            }
            const QString text = plainText(label);
            int widest = 0;
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                // The longest line decides: "Hi\nWelcome" is as wide as "Welcome".
                widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
            }
            // The label's margin lies inside its contents rectangle and counts on both sides: 100
            // wide with a margin of 5 leaves 90 for the text.
            if (widest > label->contentsRect().width() - 2 * label->margin()) {
                out << QStringLiteral("%1: %2 (%3 wide in %4)")
                           .arg(label->objectName(), text)
                           .arg(widest)
                           .arg(label->contentsRect().width());
            }
        }
    }
    return out;
}

QStringList overlappingControls(QWidget* root) {
    QStringList out;
    QList<QWidget*> parents = root->findChildren<QWidget*>();
    parents.prepend(root);
    for (QWidget* parent : parents) {
        if (!parent->isVisible()) {
            continue;
        }
        QList<QWidget*> controls;
        // Only direct children of one parent are compared, because their geometries share its
        // coordinates. Child windows are left out, as theirs are relative to the screen.
        for (QObject* child : parent->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && !w->isWindow() && textOrPicture(w)) {
                controls << w;
            }
        }
        for (qsizetype i = 0; i < controls.size(); ++i) {
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                const QRect a = controls[i]->geometry();
                const QRect b = controls[j]->geometry();
                // A control lying wholly inside another is not reported, nor are two that merely
                // touch.
                if (!a.intersects(b) || a.contains(b) || b.contains(a)) {
                    continue;
                }
                // Two controls of 100x20 at the same height, starting at 0 and 90, are reported as
                // "10x20 shared".
                const QRect both = a.intersected(b);
                out << QStringLiteral("%1 x %2 (%3x%4 shared)")
                           .arg(controls[i]->objectName(), controls[j]->objectName())
                           .arg(both.width())
                           .arg(both.height());
            }
        }
    }
    return out;
}

void resizeAndSettle(QWidget* window, QSize size) {
    window->resize(size);
    // Layouts redone after a resize wait in the event queue; the virtual clock never turns it.
    for (int i = 0; i < 3; ++i) {
        // Delivers only events already posted. Timers do not fire here, so anything that waits for
        // one still needs the clock moved on.
        QCoreApplication::sendPostedEvents();
    }
}

QStringList clippedTextsAt(QWidget* window, QSize size) {
    // The window keeps the new size afterwards, so later checks see it too.
    resizeAndSettle(window, size);
    return clippedTexts(window);
}

} // namespace testsupport
