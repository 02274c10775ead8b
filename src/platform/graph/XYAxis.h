#pragma once

#include "platform/graph/ChartStyle.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

// A label an axis shows: its text at a tick location (plot coordinates along the axis), `offset` pixels
// away from the axis line on the outer side, turned by `rotation` radians counter-clockwise.
struct AxisLabel {
    QString text;
    TextStyle textStyle;
    double tickLocation = 0.0;
    double offset = 0.0;
    double rotation = 0.0;

    bool operator==(const AxisLabel&) const = default;
};

// One axis of an XY graph: its line, ticks, interval and labels. It only holds the settings; the host
// view draws them (GraphHostingView). The x axis crosses y at 0 and the y axis crosses x at 0.
class XYAxis {
public:
    enum class Coordinate { X, Y };
    // None: only the labels set with setAxisLabels; FixedInterval: a number at every major interval.
    enum class LabelingPolicy { None, FixedInterval };

    // `changed` runs after every setting.
    explicit XYAxis(Coordinate coordinate, std::function<void()> changed = {});

    Coordinate coordinate() const { return m_coordinate; }

    // An axis without a line style draws no line.
    const std::optional<LineStyle>& axisLineStyle() const { return m_axisLineStyle; }
    void setAxisLineStyle(std::optional<LineStyle> style);
    // Without a style (nullopt) there are no ticks of that kind.
    const std::optional<LineStyle>& majorTickLineStyle() const { return m_majorTickLineStyle; }
    void setMajorTickLineStyle(std::optional<LineStyle> style);
    const std::optional<LineStyle>& minorTickLineStyle() const { return m_minorTickLineStyle; }
    void setMinorTickLineStyle(std::optional<LineStyle> style);
    // Plot units between major ticks, counted from 0; a minor tick halves each interval.
    double majorIntervalLength() const { return m_majorIntervalLength; }
    void setMajorIntervalLength(double length);
    double majorTickLength() const { return m_majorTickLength; }
    void setMajorTickLength(double length);
    double minorTickLength() const { return m_minorTickLength; }
    void setMinorTickLength(double length);

    LabelingPolicy labelingPolicy() const { return m_labelingPolicy; }
    void setLabelingPolicy(LabelingPolicy policy);
    const NumberFormatter& labelFormatter() const { return m_labelFormatter; }
    void setLabelFormatter(const NumberFormatter& formatter);
    // Radians, counter-clockwise, for the labels the axis makes itself.
    double labelRotation() const { return m_labelRotation; }
    void setLabelRotation(double radians);
    const TextStyle& labelTextStyle() const { return m_labelTextStyle; }
    void setLabelTextStyle(const TextStyle& style);
    // Pixels between the axis line and its labels.
    double labelOffset() const { return m_labelOffset; }
    void setLabelOffset(double offset);

    // The caller's labels, shown under LabelingPolicy::None.
    const std::vector<AxisLabel>& axisLabels() const { return m_axisLabels; }
    void setAxisLabels(std::vector<AxisLabel> labels);

    // Where the major ticks fall within [from, to]: every interval (FixedInterval), or the caller's label
    // locations (None).
    std::vector<double> majorTickLocations(double from, double to) const;

private:
    void changed();

    Coordinate m_coordinate;
    std::function<void()> m_changed;
    std::optional<LineStyle> m_axisLineStyle = LineStyle{};
    std::optional<LineStyle> m_majorTickLineStyle = LineStyle{};
    std::optional<LineStyle> m_minorTickLineStyle = LineStyle{};
    double m_majorIntervalLength = 1.0;
    double m_majorTickLength = 5.0;
    double m_minorTickLength = 3.0;
    LabelingPolicy m_labelingPolicy = LabelingPolicy::FixedInterval;
    NumberFormatter m_labelFormatter;
    double m_labelRotation = 0.0;
    TextStyle m_labelTextStyle;
    double m_labelOffset = 2.0;
    std::vector<AxisLabel> m_axisLabels;
};

} // namespace platform
