#pragma once

#include "platform/graph/ChartStyle.h"
#include "platform/graph/LinePlot.h"
#include "platform/graph/XYAxis.h"

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// An XY graph's settings: where its plot area lies in the host view, the part of plot space it shows,
// its two axes and its line plots. A GraphHostingView draws it on Qt Charts.
//
//   host view edge | graph margins | plot area frame | inner margins (labels) | plot area
class XYGraph {
public:
    // The frame is kept for the caller; the graph always fills its host view.
    explicit XYGraph(const QRectF& frame = {});
    XYGraph(const XYGraph&) = delete;
    XYGraph& operator=(const XYGraph&) = delete;

    QRectF frame() const { return m_frame; }

    // Between the host view's edges and the plot area frame.
    QMarginsF margins() const { return m_margins; }
    void setMargins(const QMarginsF& margins);
    void setPaddingLeft(double padding);
    void setPaddingTop(double padding);
    void setPaddingRight(double padding);
    void setPaddingBottom(double padding);

    // Between the plot area frame and the plot area; the axes' labels lie in it.
    QMarginsF plotAreaFramePadding() const { return m_framePadding; }
    void setPlotAreaFramePadding(const QMarginsF& padding);
    void setPlotAreaFramePaddingLeft(double padding);
    void setPlotAreaFramePaddingTop(double padding);
    void setPlotAreaFramePaddingRight(double padding);
    void setPlotAreaFramePaddingBottom(double padding);

    // The default plot space: the part of plot coordinates the plot area shows.
    PlotRange xRange() const { return m_xRange; }
    void setXRange(const PlotRange& range);
    PlotRange yRange() const { return m_yRange; }
    void setYRange(const PlotRange& range);

    // The axis set.
    XYAxis& xAxis() { return m_xAxis; }
    XYAxis& yAxis() { return m_yAxis; }
    const XYAxis& xAxis() const { return m_xAxis; }
    const XYAxis& yAxis() const { return m_yAxis; }

    // A new plot drawn on this graph, owned by it.
    LinePlot& addLinePlot();
    const std::vector<std::unique_ptr<LinePlot>>& plots() const { return m_plots; }
    // The plot with that identifier, or nullptr.
    LinePlot* plotWithIdentifier(const QString& identifier) const;

    // Geometry in a host view of `size`.
    QRectF plotAreaFrameRect(const QSizeF& size) const;
    QRectF plotAreaRect(const QSizeF& size) const;
    // Where a point of plot space falls in the host view; an empty range maps to the plot area's start.
    QPointF viewPoint(const QPointF& plotPoint, const QSizeF& size) const;

    // Runs after every change of the graph or of its parts; the host view redraws from it.
    void setChangeHandler(std::function<void()> handler) { m_changeHandler = std::move(handler); }

private:
    void changed();

    QRectF m_frame;
    QMarginsF m_margins{20.0, 20.0, 20.0, 20.0};
    QMarginsF m_framePadding;
    PlotRange m_xRange{0.0, 1.0};
    PlotRange m_yRange{0.0, 1.0};
    XYAxis m_xAxis;
    XYAxis m_yAxis;
    std::vector<std::unique_ptr<LinePlot>> m_plots;
    std::function<void()> m_changeHandler;
};

} // namespace platform
