/*
 * Keeps one axis's line, tick and label settings and works out where its major ticks fall. Each
 * setter stores its value as given, without checking it or comparing it with the old one, then
 * runs the owner's callback before returning, so setting an unchanged value still notifies.
 * Unusable intervals are dealt with only when majorTickLocations computes positions. That method
 * changes no setting and notifies nobody.
 */
#include "platform/graph/XYAxis.h"

#include <cmath>

namespace platform {

namespace {
// More ticks than a screen could show means an interval too small to draw.
constexpr std::size_t kMostTicks = 100000;
} // namespace

XYAxis::XYAxis(Coordinate coordinate, std::function<void()> changed)
    : m_coordinate(coordinate), m_changed(std::move(changed)) {}

void XYAxis::changed() {
    // The callback is optional, and calling an empty std::function would throw.
    if (m_changed) {
        m_changed();
    }
}

void XYAxis::setAxisLineStyle(std::optional<LineStyle> style) {
    m_axisLineStyle = std::move(style);
    changed();
}

void XYAxis::setMajorTickLineStyle(std::optional<LineStyle> style) {
    m_majorTickLineStyle = std::move(style);
    changed();
}

void XYAxis::setMinorTickLineStyle(std::optional<LineStyle> style) {
    m_minorTickLineStyle = std::move(style);
    changed();
}

void XYAxis::setMajorIntervalLength(double length) {
    m_majorIntervalLength = length;
    changed();
}

void XYAxis::setMajorTickLength(double length) {
    m_majorTickLength = length;
    changed();
}

void XYAxis::setMinorTickLength(double length) {
    m_minorTickLength = length;
    changed();
}

void XYAxis::setLabelingPolicy(LabelingPolicy policy) {
    m_labelingPolicy = policy;
    changed();
}

void XYAxis::setLabelFormatter(const NumberFormatter& formatter) {
    m_labelFormatter = formatter;
    changed();
}

void XYAxis::setLabelRotation(double radians) {
    m_labelRotation = radians;
    changed();
}

void XYAxis::setLabelTextStyle(const TextStyle& style) {
    m_labelTextStyle = style;
    changed();
}

void XYAxis::setLabelOffset(double offset) {
    m_labelOffset = offset;
    changed();
}

void XYAxis::setAxisLabels(std::vector<AxisLabel> labels) {
    m_axisLabels = std::move(labels);
    changed();
}

std::vector<double> XYAxis::majorTickLocations(double from, double to) const {
    if (from > to) {
        std::swap(from, to);
    }
    std::vector<double> locations;
    if (m_labelingPolicy == LabelingPolicy::None) {
        // Locations keep the caller's order and duplicates; both ends of the range count, here
        // without slack.
        for (const AxisLabel& label : m_axisLabels) {
            if (label.tickLocation >= from && label.tickLocation <= to) {
                locations.push_back(label.tickLocation);
            }
        }
        return locations;
    }
    // Written as a negated comparison so that a NaN interval is refused along with zero and
    // negative ones. The result is then an empty list.
    if (!(m_majorIntervalLength > 0.0) || !std::isfinite(from) || !std::isfinite(to) ||
        (to - from) / m_majorIntervalLength > static_cast<double>(kMostTicks)) {
        return locations;
    }
    // Small slack, so that a range ending on a tick keeps it despite rounding.
    const double slack = m_majorIntervalLength * 1e-9;
    // Ticks are whole multiples of the interval, so they stay anchored at 0 wherever the range
    // starts: from 0.5 to 3 with interval 1, n starts at 1 and gives 1, 2 and 3. Multiplying n
    // each time keeps rounding errors from adding up.
    for (double n = std::ceil((from - slack) / m_majorIntervalLength);; n += 1.0) {
        const double location = n * m_majorIntervalLength;
        if (location > to + slack) {
            break;
        }
        locations.push_back(location);
    }
    return locations;
}

} // namespace platform
