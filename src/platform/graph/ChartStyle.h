#pragma once

#include <QColor>
#include <QFont>
#include <QPen>
#include <QString>

// The small value types a chart is styled with: line and text styles, fills, ranges and the number
// formatter of axis labels. Kept together because each is a few fields and they are always used together.
namespace platform {

// The two colours the charts name: orange (1.0, 0.5, 0.0) and black, both opaque.
QColor chartOrange();
QColor chartBlack();

// How a line is stroked. Joins are mitred, and bevelled where a mitre would reach beyond miterLimit
// times the width.
struct LineStyle {
    double lineWidth = 1.0;
    QColor lineColor = Qt::black;
    double miterLimit = 10.0;

    QPen pen() const;
    bool operator==(const LineStyle&) const = default;
};

// What a shape is filled with.
struct ChartFill {
    QColor color;

    static ChartFill fromColor(const QColor& color) { return ChartFill{color}; }
    bool operator==(const ChartFill&) const = default;
};

// How a label's text looks; an empty font name is the application's font.
struct TextStyle {
    QString fontName;
    double fontSize = 12.0;
    QColor color = Qt::black;

    QFont font() const;
    bool operator==(const TextStyle&) const = default;
};

// A stretch of plot coordinates from location over length (a negative length runs backwards).
struct PlotRange {
    double location = 0.0;
    double length = 0.0;

    double end() const { return location + length; }
    bool operator==(const PlotRange&) const = default;
};

// Turns a label's number into its text: at most maximumFractionDigits after the point, none by default
// (whole numbers), in the C locale as every other number the trainer shows.
struct NumberFormatter {
    int maximumFractionDigits = 0;

    QString stringFromNumber(double value) const;
    bool operator==(const NumberFormatter&) const = default;
};

} // namespace platform
