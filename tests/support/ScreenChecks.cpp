#include "ScreenChecks.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QWidget>

namespace testsupport {

namespace {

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
        QObject* object = a->object();
        out << QStringLiteral("%1 %2 (%3)")
                   .arg(qAccessibleRoleString(a->role()), object ? object->objectName() : QString(),
                        object ? QString::fromLatin1(object->metaObject()->className()) : QString());
    }
    for (int i = 0; i < a->childCount(); ++i) {
        walk(a->child(i), out, depth + 1);
    }
}

QString plainText(const QLabel* label) {
    if (label->textFormat() == Qt::PlainText ||
        (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()))) {
        return label->text();
    }
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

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

} // namespace

QStringList unnamedAccessibleControls(QWidget* root) {
    QStringList out;
    walk(QAccessible::queryAccessibleInterface(root), out, 0);
    return out;
}

QStringList clippedTexts(QWidget* root) {
    QStringList out;
    QList<QWidget*> all = root->findChildren<QWidget*>();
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
            const QRect contents =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
            if (text.width() > contents.width() || text.height() > contents.height() + 2) {
                out << QStringLiteral("%1: %2 (%3 wide in %4)")
                           .arg(button->objectName(), button->text())
                           .arg(text.width())
                           .arg(contents.width());
            }
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()) {
                continue;
            }
            const QString text = plainText(label);
            int widest = 0;
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
            }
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
                if (!a.intersects(b) || a.contains(b) || b.contains(a)) {
                    continue;
                }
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
        QCoreApplication::sendPostedEvents();
    }
}

QStringList clippedTextsAt(QWidget* window, QSize size) {
    resizeAndSettle(window, size);
    return clippedTexts(window);
}

} // namespace testsupport
