#pragma once

#include <QFont>
#include <QString>

class QColor;
class QPainter;
class QRectF;
class QWidget;

namespace platform {

// Applies the style sheet to the widget again, after a dynamic property that the sheet selects on has
// changed (Qt does not notice such a change by itself).
void repolish(QWidget* widget);

// Keeps the widget's place in its layout while it is hidden, so nothing around it jumps when it comes
// and goes.
void keepPlaceWhenHidden(QWidget* widget);

// The application's style sheet in two steps, so that the first screen paints sooner: at once only the
// rules that can reach the screen named `firstScreen` (those whose selector starts with its name, and
// those naming no object); the whole sheet as soon as another screen loads its view or
// `completeApplicationStyleSheet` is called (after the first paint), whichever comes first. The first
// screen looks the same under both, since the rules that reach it and their order are the same. With no
// `firstScreen`, the whole sheet at once.
void setApplicationStyleSheet(const QString& sheet, const QString& firstScreen = {});
void completeApplicationStyleSheet();
// The view controllers call this before a screen builds its view (`name`: its interface file).
void screenWillLoad(const QString& name);
// The rules of `sheet` that can reach widgets inside the screen named `screen`, in their order.
QString rulesReachingScreen(const QString& sheet, const QString& screen);

// The keyboard focus ring of every screen (the style sheet's amber), drawn along `outline`.
void drawFocusRing(QPainter& painter, const QRectF& outline, double radius);
// A hidden child of `parent` that draws the ring just inside its own frame, for a view whose own painting
// scrolls or covers its edges: the owner places and shows it. The mouse goes through it and screen readers
// pass it by.
QWidget* newFocusRing(QWidget* parent);

// The text of `widget` in `color`, `pixelSize` pixels and `weight`, as the style sheet properties "color",
// "font-size" and "font-weight" would give it, the rest of the font coming from its parent; without a
// style sheet of its own, which would be parsed, and its widgets polished again, for every new widget.
void setTextLook(QWidget* widget, const QColor& color, int pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace platform
