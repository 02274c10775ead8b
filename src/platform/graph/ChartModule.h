#pragma once

#include <QImage>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstddef>
#include <optional>

QT_BEGIN_NAMESPACE
class QChart;
class QLineSeries;
class QPainter;
class QValueAxis;
class QWidget;
QT_END_NAMESPACE

namespace platform {

// What a chart canvas asks of the view it draws in.
class ChartCanvasHost {
public:
    // Drawn beneath the plots; `exposed` is the part being painted, in the canvas's coordinates.
    virtual void drawChartBackground(QPainter& painter, const QRectF& exposed) = 0;

protected:
    ~ChartCanvasHost() = default;
};

// Qt Charts drawing a graph's plot lines and markers over its plot area. Everything here is inline or
// plain data, so that the module needs nothing of the program but Qt.
class ChartCanvas {
public:
    // The canvas's widget: a child of the host view it was made for, deleted with it (and this with it).
    virtual QWidget* widget() = 0;
    // Lays the chart out at `size`, its plot area at `area`, mapping plot space from xLow to xHigh and
    // yLow to yHigh (each low below its high).
    virtual void layOut(const QSize& size, const QRectF& area, double xLow, double xHigh, double yLow,
                        double yHigh) = 0;
    // Series from 0 up to count show; those beyond hide.
    virtual void setSeriesCount(std::size_t count) = 0;
    // A series' name and line (Qt::NoPen draws none).
    virtual void setSeriesLine(std::size_t index, const QString& name, const QPen& pen) = 0;
    // Its marker picture drawn `size` points across at every point; a null picture draws none.
    virtual void setSeriesMarker(std::size_t index, const QImage& marker, double size) = 0;
    virtual void setSeriesPoints(std::size_t index, const QList<QPointF>& points) = 0;

    // The Qt Charts objects, for reading what is drawn.
    virtual QChart* chart() = 0;
    virtual QValueAxis* axis(bool x) = 0;
    virtual QLineSeries* series(std::size_t index) = 0;

protected:
    ~ChartCanvas() = default;
};

// Qt Charts and its OpenGL libraries live in a module loaded the first time a chart is shown (or
// prepared), so that the trainer's start maps none of them.
namespace ChartModule {

using CreateChartCanvas = ChartCanvas* (*)(QWidget* parent, ChartCanvasHost* host);

// Starts loading the module on a worker thread, so that a chart opened soon after does not wait for it.
// Does nothing once it has started.
void prepare();
// The module's factory, loading the module now if prepare has not (or waiting for it); nullptr, with one
// log line, when the module cannot be loaded.
CreateChartCanvas canvasFactory();
// Tests: the factory canvasFactory answers instead of the module's (nullptr: as if no module loads);
// nullopt goes back to the module's.
void setCanvasFactoryOverride(std::optional<CreateChartCanvas> factory);

} // namespace ChartModule

} // namespace platform
