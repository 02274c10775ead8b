/*
 * Holds a graph's margins, ranges, axes and plots, and converts plot coordinates to host view
 * positions. The setters here, both axes and the plots share changed() as their one route to the
 * change handler. Geometry is worked out afresh from the size passed in: margins give the frame,
 * padding then gives the plot area, and viewPoint scales into that.
 */
#include "platform/graph/XYGraph.h"

namespace platform {

// The lambdas capture this, so the graph must stay at one address. The axes only store them during
// construction, before m_changeHandler exists.
XYGraph::XYGraph(const QRectF& frame)
    : m_frame(frame), m_xAxis(XYAxis::Coordinate::X, [this] { changed(); }),
      m_yAxis(XYAxis::Coordinate::Y, [this] { changed(); }) {}

void XYGraph::changed() {
    if (m_changeHandler) {
        m_changeHandler();
    }
}

void XYGraph::setMargins(const QMarginsF& margins) {
    m_margins = margins;
    changed();
}

void XYGraph::setPaddingLeft(double padding) {
    m_margins.setLeft(padding);
    changed();
}

void XYGraph::setPaddingTop(double padding) {
    m_margins.setTop(padding);
    changed();
}

void XYGraph::setPaddingRight(double padding) {
    m_margins.setRight(padding);
    changed();
}

void XYGraph::setPaddingBottom(double padding) {
    m_margins.setBottom(padding);
    changed();
}

void XYGraph::setPlotAreaFramePadding(const QMarginsF& padding) {
    m_framePadding = padding;
    changed();
}

void XYGraph::setPlotAreaFramePaddingLeft(double padding) {
    m_framePadding.setLeft(padding);
    changed();
}

void XYGraph::setPlotAreaFramePaddingTop(double padding) {
    m_framePadding.setTop(padding);
    changed();
}

void XYGraph::setPlotAreaFramePaddingRight(double padding) {
    m_framePadding.setRight(padding);
    changed();
}

void XYGraph::setPlotAreaFramePaddingBottom(double padding) {
    m_framePadding.setBottom(padding);
    changed();
}

void XYGraph::setXRange(const PlotRange& range) {
    m_xRange = range;
    changed();
}

void XYGraph::setYRange(const PlotRange& range) {
    m_yRange = range;
    changed();
}

LinePlot& XYGraph::addLinePlot() {
    // Held by pointer, so the returned reference stays valid when the vector grows.
    m_plots.push_back(std::make_unique<LinePlot>([this] { changed(); }));
    // Runs before the caller receives the plot, so the handler first sees it without the caller's
    // settings.
    changed();
    return *m_plots.back();
}

// Searches in the order added, so the first of several plots sharing an identifier wins.
LinePlot* XYGraph::plotWithIdentifier(const QString& identifier) const {
    for (const auto& plot : m_plots) {
        if (plot->identifier() == identifier) {
            return plot.get();
        }
    }
    return nullptr;
}

QRectF XYGraph::plotAreaFrameRect(const QSizeF& size) const {
    return QRectF(QPointF(0.0, 0.0), size).marginsRemoved(m_margins);
}

QRectF XYGraph::plotAreaRect(const QSizeF& size) const {
    return plotAreaFrameRect(size).marginsRemoved(m_framePadding);
}

// Plot y grows upwards and view y downwards, hence the subtraction from the bottom. With y range 0
// to 10 and an area from 20 to 180, y = 2.5 lands at 180 - 0.25 * 160 = 140. Points outside the
// range are not clamped and fall outside the area.
QPointF XYGraph::viewPoint(const QPointF& plotPoint, const QSizeF& size) const {
    const QRectF area = plotAreaRect(size);
    const double x = m_xRange.length != 0.0 ? (plotPoint.x() - m_xRange.location) / m_xRange.length : 0.0;
    const double y = m_yRange.length != 0.0 ? (plotPoint.y() - m_yRange.location) / m_yRange.length : 0.0;
    return {area.left() + x * area.width(), area.bottom() - y * area.height()};
}

} // namespace platform
