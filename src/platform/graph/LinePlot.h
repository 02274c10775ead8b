#pragma once

#include "platform/foundation/WeakDelegate.h"
#include "platform/graph/ChartStyle.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

class LinePlot;

// The two coordinates of a plotted point.
enum class PlotField { X = 0, Y = 1 };

// Answers a line plot's questions for its points.
class PlotDataSource : public WeakDelegateTarget {
public:
    virtual ~PlotDataSource() = default;
    virtual int numberOfRecordsForPlot(LinePlot* plot) = 0;
    // The point's coordinate; nullopt leaves the point out.
    virtual std::optional<double> numberForPlot(LinePlot* plot, PlotField field, int index) = 0;
};

// A marker drawn at every point of a plot.
struct PlotSymbol {
    enum class Shape { Ellipse };

    Shape shape = Shape::Ellipse;
    QSizeF size{5.0, 5.0};
    std::optional<ChartFill> fill;
    // nullopt draws no outline.
    std::optional<LineStyle> lineStyle = LineStyle{};

    static PlotSymbol ellipsePlotSymbol() { return PlotSymbol{}; }
    // The marker painted at `scale` pixels per point, with room around it for the outline.
    QImage image(double scale) const;
    // Points the image spans: the size and the outline's width.
    double extent() const;
    bool operator==(const PlotSymbol&) const = default;
};

// A line through the points its data source gives, in their order, with an optional marker at each.
class LinePlot {
public:
    explicit LinePlot(std::function<void()> changed = {});

    const QString& identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier);
    // Without a style no line is drawn (markers still are).
    const std::optional<LineStyle>& dataLineStyle() const { return m_dataLineStyle; }
    void setDataLineStyle(std::optional<LineStyle> style);
    const std::optional<PlotSymbol>& plotSymbol() const { return m_plotSymbol; }
    void setPlotSymbol(std::optional<PlotSymbol> symbol);

    // Not owned; reads as none once it is gone. Setting one asks it again.
    void setDataSource(PlotDataSource* dataSource);
    PlotDataSource* dataSource() const { return m_dataSource.get(); }

    // Asks the data source for every point now; without a data source the points stay as they are.
    void reloadData();
    // Whether the points have been asked for since the data source was set.
    bool needsReload() const { return m_needsReload; }
    // The points last read, in plot coordinates.
    const std::vector<QPointF>& points() const { return m_points; }

private:
    void changed();

    std::function<void()> m_changed;
    QString m_identifier;
    std::optional<LineStyle> m_dataLineStyle = LineStyle{};
    std::optional<PlotSymbol> m_plotSymbol;
    WeakDelegate<PlotDataSource> m_dataSource;
    bool m_needsReload = true;
    std::vector<QPointF> m_points;
};

} // namespace platform
