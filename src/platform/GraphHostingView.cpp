#include "platform/GraphHostingView.h"

#include "platform/Accessibility.h"
#include "platform/Timer.h"

#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QPainter>
#include <QResizeEvent>
#include <QValueAxis>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Below this a label counts as not turned.
constexpr double kStraight = 1e-6;
// How far a label may reach from its anchor; labels anchored farther outside the painted part are not
// measured at all, which keeps a long chart's paint to the labels in view.
constexpr double kLabelReach = 400.0;

// The chart's view: draws the axes beneath what Qt Charts draws, so that the dots lie on the axis lines.
class ChartCanvas : public QChartView {
public:
    ChartCanvas(QChart* chart, GraphHostingView* host) : QChartView(chart, host), m_host(host) {}

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override {
        QChartView::drawBackground(painter, rect);
        m_host->drawAxes(*painter, rect);
    }

private:
    GraphHostingView* m_host;
};

// A thin straight line on the middle of a pixel row or column, so that it is not smeared over two.
QLineF crisp(const QLineF& line, double width) {
    const bool odd = std::fmod(std::round(width), 2.0) == 1.0;
    const auto snap = [odd](double at) { return odd ? std::floor(at) + 0.5 : std::round(at); };
    if (line.y1() == line.y2()) {
        return {line.x1(), snap(line.y1()), line.x2(), snap(line.y2())};
    }
    if (line.x1() == line.x2()) {
        return {snap(line.x1()), line.y1(), snap(line.x2()), line.y2()};
    }
    return line;
}

double lowOf(const PlotRange& range) {
    return std::min(range.location, range.end());
}

double highOf(const PlotRange& range) {
    return std::max(range.location, range.end());
}

} // namespace

GraphHostingView::GraphHostingView(QWidget* parent) : QWidget(parent) {
    m_chart = new QChart;
    m_chart->legend()->hide();
    m_chart->setBackgroundVisible(false);
    m_chart->setPlotAreaBackgroundVisible(false);
    m_chart->setBackgroundRoundness(0.0);
    m_chart->setMargins(QMargins());
    m_chart->layout()->setContentsMargins(0, 0, 0, 0);
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_xAxis = new QValueAxis;
    m_yAxis = new QValueAxis;
    m_chart->addAxis(m_xAxis, Qt::AlignBottom);
    m_chart->addAxis(m_yAxis, Qt::AlignLeft);

    m_view = new ChartCanvas(m_chart, this);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setRenderHint(QPainter::SmoothPixmapTransform);
    m_view->setRubberBand(QChartView::NoRubberBand);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->viewport()->setFocusPolicy(Qt::NoFocus);
    // The host view's owner names the chart for screen readers; its inner views tell them nothing.
    Accessibility::setDecorative(m_view);
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_view->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    m_view->setGeometry(rect());
    configureAxis(m_xAxis, PlotRange{0.0, 1.0});
    configureAxis(m_yAxis, PlotRange{0.0, 1.0});
}

GraphHostingView::~GraphHostingView() {
    cancelPreviousPerformRequests(this);
    if (m_graph) {
        m_graph->setChangeHandler({});
    }
}

void GraphHostingView::setHostedGraph(std::shared_ptr<XYGraph> graph) {
    if (m_graph) {
        m_graph->setChangeHandler({});
    }
    m_graph = std::move(graph);
    if (m_graph) {
        m_graph->setChangeHandler([this] { graphChanged(); });
    }
    graphChanged();
}

void GraphHostingView::graphChanged() {
    if (m_laying) {
        return;
    }
    m_dirty = true;
    if (!m_posted) {
        m_posted = true;
        performAfterDelay(this, Seconds(0.0), [this] {
            m_posted = false;
            layoutIfNeeded();
        });
    }
}

QValueAxis* GraphHostingView::chartAxis(XYAxis::Coordinate coordinate) const {
    return coordinate == XYAxis::Coordinate::X ? m_xAxis : m_yAxis;
}

QLineSeries* GraphHostingView::chartSeries(std::size_t plotIndex) const {
    return plotIndex < m_series.size() ? m_series[plotIndex].series : nullptr;
}

void GraphHostingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Laid out once before the paint, however many sizes a layout pass goes through: each lays out
    // every point again.
    graphChanged();
}

void GraphHostingView::paintEvent(QPaintEvent*) {
    layoutIfNeeded();
}

void GraphHostingView::layoutIfNeeded() {
    if (!m_dirty || m_laying) {
        return;
    }
    m_laying = true;
    m_dirty = false;
    if (!m_graph) {
        for (SeriesState& state : m_series) {
            state.series->setVisible(false);
        }
        m_view->setGeometry(rect());
        m_laying = false;
        m_view->viewport()->update();
        return;
    }
    const XYGraph& graph = *m_graph;
    for (const auto& plot : graph.plots()) {
        if (plot->needsReload()) {
            plot->reloadData();
        }
    }
    // Qt Charts would lay the plot area out around its own labels; the graph's margins decide it here.
    // Ranges and places first, the points last: Qt Charts outlines the whole line again at each change of
    // either, which for a long history is the most of a layout pass.
    configureAxis(m_xAxis, graph.xRange());
    configureAxis(m_yAxis, graph.yRange());
    const QRectF area = graph.plotAreaRect(size());
    m_chart->setPlotArea(area.isValid() ? area : QRectF(area.topLeft(), QSizeF(1.0, 1.0)));
    if (m_view->size() != size()) {
        // The chart view sizes its chart, which lays it out.
        m_view->setGeometry(rect());
    } else {
        // The axes take their places from the layout, which a new plot area alone does not run.
        m_chart->layout()->invalidate();
        m_chart->layout()->activate();
    }
    for (std::size_t index = 0; index < graph.plots().size(); ++index) {
        configureSeries(index, *graph.plots()[index]);
    }
    m_laying = false;
    m_view->viewport()->update();
}

void GraphHostingView::configureAxis(QValueAxis* chartAxis, const PlotRange& range) const {
    // Qt Charts maps the plot space; the host view draws the line, ticks and labels. Qt Charts would draw
    // its ticks in the line's pen whatever was asked, and lay each label out as a rich-text document,
    // which on a long axis costs more than a frame.
    chartAxis->setLineVisible(false);
    chartAxis->setGridLineVisible(false);
    chartAxis->setMinorGridLineVisible(false);
    chartAxis->setShadesVisible(false);
    chartAxis->setLabelsVisible(false);
    chartAxis->setTickType(QValueAxis::TicksFixed);
    chartAxis->setTickCount(2);
    double low = lowOf(range);
    double high = highOf(range);
    // Qt Charts needs a span; an empty range shows no point anyway.
    if (!(high > low)) {
        high = low + 1.0;
    }
    chartAxis->setRange(low, high);
}

void GraphHostingView::configureSeries(std::size_t index, const LinePlot& plot) {
    while (m_series.size() <= index) {
        auto* series = new QLineSeries;
        m_chart->addSeries(series);
        series->attachAxis(m_xAxis);
        series->attachAxis(m_yAxis);
        SeriesState state;
        state.series = series;
        m_series.push_back(std::move(state));
    }
    SeriesState& state = m_series[index];
    QLineSeries* series = state.series;
    series->setVisible(true);
    series->setName(plot.identifier());
    if (plot.dataLineStyle()) {
        series->setPen(plot.dataLineStyle()->pen());
    } else {
        series->setPen(Qt::NoPen);
    }
    if (!state.hasSymbol || state.symbol != plot.plotSymbol()) {
        state.symbol = plot.plotSymbol();
        state.hasSymbol = true;
        if (state.symbol) {
            // Drawn from a picture at twice the screen's pixels, so that scaling keeps it round.
            series->setMarkerSize(state.symbol->extent());
            series->setLightMarker(state.symbol->image(std::max(2.0, 2.0 * devicePixelRatioF())));
            series->setPointsVisible(true);
        } else {
            series->setLightMarker(QImage());
            series->setPointsVisible(false);
        }
    }
    if (!state.hasPoints || state.points != plot.points()) {
        state.points = plot.points();
        state.hasPoints = true;
        series->replace(QList<QPointF>(state.points.begin(), state.points.end()));
    }
}

QLineF GraphHostingView::axisLine(const XYAxis& axis) const {
    if (!m_graph) {
        return {};
    }
    const QSizeF area = size();
    const QRectF plotArea = m_graph->plotAreaRect(area);
    const QPointF origin = m_graph->viewPoint(QPointF(0.0, 0.0), area);
    if (axis.coordinate() == XYAxis::Coordinate::X) {
        const double y = std::clamp(origin.y(), plotArea.top(), std::max(plotArea.top(), plotArea.bottom()));
        return {plotArea.left(), y, plotArea.right(), y};
    }
    const double x = std::clamp(origin.x(), plotArea.left(), std::max(plotArea.left(), plotArea.right()));
    return {x, plotArea.bottom(), x, plotArea.top()};
}

QPointF GraphHostingView::labelAnchor(const XYAxis& axis, const AxisLabel& label) const {
    const QLineF line = axisLine(axis);
    if (axis.coordinate() == XYAxis::Coordinate::X) {
        const double x = m_graph->viewPoint(QPointF(label.tickLocation, 0.0), size()).x();
        return {x, line.y1() + label.offset};
    }
    const double y = m_graph->viewPoint(QPointF(0.0, label.tickLocation), size()).y();
    return {line.x1() - label.offset, y};
}

std::vector<AxisLabel> GraphHostingView::shownLabels(const XYAxis& axis) const {
    if (axis.labelingPolicy() == XYAxis::LabelingPolicy::None) {
        return axis.axisLabels();
    }
    std::vector<AxisLabel> labels;
    if (!m_graph) {
        return labels;
    }
    const PlotRange range =
        axis.coordinate() == XYAxis::Coordinate::X ? m_graph->xRange() : m_graph->yRange();
    for (double location : axis.majorTickLocations(lowOf(range), highOf(range))) {
        labels.push_back(AxisLabel{axis.labelFormatter().stringFromNumber(location), axis.labelTextStyle(),
                                   location, axis.labelOffset() + axis.majorTickLength(),
                                   axis.labelRotation()});
    }
    return labels;
}

QRectF GraphHostingView::labelBox(const XYAxis& axis, const AxisLabel& label, const QFontMetricsF& metrics) {
    const double width = metrics.horizontalAdvance(label.text);
    const double height = metrics.height();
    if (axis.coordinate() == XYAxis::Coordinate::X && std::abs(label.rotation) < kStraight) {
        // Straight x labels hang centred below their tick.
        return {-width / 2.0, 0.0, width, height};
    }
    // Others end at the anchor, so that a turned date reads up towards its tick.
    return {-width, -height / 2.0, width, height};
}

QPolygonF GraphHostingView::labelOutline(const XYAxis& axis, const AxisLabel& label) const {
    if (!m_graph) {
        return {};
    }
    QTransform transform;
    const QPointF anchor = labelAnchor(axis, label);
    transform.translate(anchor.x(), anchor.y());
    transform.rotateRadians(-label.rotation);
    return transform.map(QPolygonF(labelBox(axis, label, QFontMetricsF(label.textStyle.font()))));
}

void GraphHostingView::drawAxes(QPainter& painter, const QRectF& exposed) const {
    if (!m_graph) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawAxis(painter, m_graph->xAxis(), exposed);
    drawAxis(painter, m_graph->yAxis(), exposed);
    painter.restore();
}

void GraphHostingView::drawAxis(QPainter& painter, const XYAxis& axis, const QRectF& exposed) const {
    const XYGraph& graph = *m_graph;
    const bool isX = axis.coordinate() == XYAxis::Coordinate::X;
    const QLineF line = axisLine(axis);
    const PlotRange range = isX ? graph.xRange() : graph.yRange();
    const auto tickAt = [&](double location, double length) {
        const QPointF at = isX ? QPointF(graph.viewPoint(QPointF(location, 0.0), size()).x(), line.y1())
                               : QPointF(line.x1(), graph.viewPoint(QPointF(0.0, location), size()).y());
        const QPointF half = isX ? QPointF(0.0, length / 2.0) : QPointF(length / 2.0, 0.0);
        painter.drawLine(at - half, at + half);
    };
    const std::vector<double> majors = axis.majorTickLocations(lowOf(range), highOf(range));
    if (axis.minorTickLineStyle() && axis.majorIntervalLength() > 0.0 &&
        axis.labelingPolicy() == XYAxis::LabelingPolicy::FixedInterval) {
        painter.setPen(axis.minorTickLineStyle()->pen());
        const double half = axis.majorIntervalLength() / 2.0;
        for (double major : majors) {
            if (major + half <= highOf(range)) {
                tickAt(major + half, axis.minorTickLength());
            }
        }
    }
    if (axis.majorTickLineStyle()) {
        painter.setPen(axis.majorTickLineStyle()->pen());
        for (double major : majors) {
            tickAt(major, axis.majorTickLength());
        }
    }
    if (axis.axisLineStyle()) {
        painter.setPen(axis.axisLineStyle()->pen());
        painter.drawLine(crisp(line, axis.axisLineStyle()->lineWidth));
    }
    const QRectF reach = exposed.adjusted(-kLabelReach, -kLabelReach, kLabelReach, kLabelReach);
    // Labels mostly share one style: its font and metrics are made once.
    std::optional<TextStyle> style;
    QFont font;
    std::optional<QFontMetricsF> metrics;
    for (const AxisLabel& label : shownLabels(axis)) {
        const QPointF anchor = labelAnchor(axis, label);
        if (!reach.contains(anchor)) {
            continue;
        }
        if (!style || !(*style == label.textStyle)) {
            style = label.textStyle;
            font = label.textStyle.font();
            metrics.emplace(font);
        }
        const QRectF box = labelBox(axis, label, *metrics);
        painter.save();
        painter.translate(anchor);
        painter.rotate(-qRadiansToDegrees(label.rotation));
        painter.setFont(font);
        painter.setPen(label.textStyle.color);
        painter.drawText(box, Qt::AlignCenter, label.text);
        painter.restore();
    }
}

} // namespace platform
