#pragma once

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

// The keyboard focus ring of every screen (the style sheet's amber), drawn along `outline`.
void drawFocusRing(QPainter& painter, const QRectF& outline, double radius);

} // namespace platform
