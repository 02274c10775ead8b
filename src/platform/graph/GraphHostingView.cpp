#include "platform/graph/GraphHostingView.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ScrollView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Below this a label counts as not turned.
constexpr double kStraight = 1e-6;
// How far a label may reach from its anchor; labels anchored farther outside the painted part are not
// measured at all, which keeps a long chart's paint to the labels in view.
constexpr double kLabelReach = 400.0;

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

GraphHostingView::GraphHostingView(QWidget* parent) : QWidget(parent) {}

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
        // Made now, before the first paint, so that the first frame already shows the plots.
        makeCanvas();
    }
    graphChanged();
}

bool GraphHostingView::makeCanvas() {
    if (m_canvas || m_canvasFailed) {
        return m_canvas != nullptr;
    }
    const ChartModule::CreateChartCanvas factory = ChartModule::canvasFactory();
    m_canvas = factory ? factory(this, this) : nullptr;
    if (!m_canvas) {
        // Without Qt Charts the axes still show, and a line tells why the plots do not (see paintEvent).
        m_canvasFailed = true;
        update();
        return false;
    }
    QWidget* canvas = m_canvas->widget();
    // The host view's owner names the chart for screen readers; its inner views tell them nothing.
    Accessibility::setDecorative(canvas);
    // It shows from the first layout on, at the size laid out: Qt Charts lays a chart out again at every
    // size it is given.
    canvas->hide();
    return true;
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

QChart* GraphHostingView::chart() const {
    return m_canvas ? m_canvas->chart() : nullptr;
}

QValueAxis* GraphHostingView::chartAxis(XYAxis::Coordinate coordinate) const {
    return m_canvas ? m_canvas->axis(coordinate == XYAxis::Coordinate::X) : nullptr;
}

QLineSeries* GraphHostingView::chartSeries(std::size_t plotIndex) const {
    return m_canvas && m_graph && plotIndex < m_graph->plots().size() ? m_canvas->series(plotIndex) : nullptr;
}

void GraphHostingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Laid out once before the paint, however many sizes a layout pass goes through: each lays out
    // every point again.
    graphChanged();
}

void GraphHostingView::paintEvent(QPaintEvent* event) {
    layoutIfNeeded();
    if (m_canvas) {
        // The canvas draws the axes beneath its plots.
        return;
    }
    QPainter painter(this);
    drawAxes(painter, event->rect());
    if (m_canvasFailed && m_graph) {
        const QRectF area = m_graph->plotAreaRect(size()) & QRectF(shownRect());
        painter.setPen(chartBlack());
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                         localized(QStringLiteral("Lang_Chart_Unavailable")));
    }
}

bool GraphHostingView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_watched && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        !m_dirty) {
        // Scrolled: the points in sight are given before the next paint, when they are not already.
        feedShownPart(false);
    }
    return QWidget::eventFilter(watched, event);
}

void GraphHostingView::layoutIfNeeded() {
    if (!m_dirty || m_laying) {
        return;
    }
    m_laying = true;
    m_dirty = false;
    makeCanvas();
    if (!m_graph) {
        if (m_canvas) {
            m_canvas->setSeriesCount(0);
            m_canvas->widget()->setGeometry(rect());
        }
        m_laying = false;
        update();
        return;
    }
    const XYGraph& graph = *m_graph;
    for (const auto& plot : graph.plots()) {
        if (plot->needsReload()) {
            plot->reloadData();
        }
    }
    if (m_canvas) {
        // Qt Charts needs a span and a plot area; an empty range shows no point anyway.
        const auto span = [](const PlotRange& range) {
            const double low = lowOf(range);
            const double high = highOf(range);
            return std::pair(low, high > low ? high : low + 1.0);
        };
        const auto [xLow, xHigh] = span(graph.xRange());
        const auto [yLow, yHigh] = span(graph.yRange());
        const QRectF area = graph.plotAreaRect(size());
        m_canvas->layOut(size(), area.isValid() ? area : QRectF(area.topLeft(), QSizeF(1.0, 1.0)), xLow,
                         xHigh, yLow, yHigh);
        m_canvas->setSeriesCount(graph.plots().size());
        for (std::size_t index = 0; index < graph.plots().size(); ++index) {
            configureSeries(index, *graph.plots()[index]);
        }
        watchScrollView();
        feedShownPart(true);
        QWidget* canvas = m_canvas->widget();
        if (canvas->isHidden()) {
            canvas->show();
        }
        canvas->update();
    }
    m_laying = false;
    update();
}

void GraphHostingView::configureSeries(std::size_t index, const LinePlot& plot) {
    while (m_series.size() <= index) {
        m_series.emplace_back();
    }
    SeriesState& state = m_series[index];
    m_canvas->setSeriesLine(index, plot.identifier(),
                            plot.dataLineStyle() ? plot.dataLineStyle()->pen() : QPen(Qt::NoPen));
    if (!state.hasSymbol || state.symbol != plot.plotSymbol()) {
        state.symbol = plot.plotSymbol();
        state.hasSymbol = true;
        // Drawn from a picture at twice the screen's pixels, so that scaling keeps it round.
        m_canvas->setSeriesMarker(
            index, state.symbol ? state.symbol->image(std::max(2.0, 2.0 * devicePixelRatioF())) : QImage(),
            state.symbol ? state.symbol->extent() : 0.0);
    }
    if (!state.hasPoints || state.points != plot.points()) {
        state.points = plot.points();
        state.hasPoints = true;
        state.ordered = std::is_sorted(state.points.begin(), state.points.end(),
                                       [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        // Given afresh below.
        state.fed = false;
    }
}

QRect GraphHostingView::shownRect() const {
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* scroll = qobject_cast<ScrollView*>(ancestor)) {
            return QRect(mapFrom(scroll, QPoint(0, 0)), scroll->size()) & rect();
        }
        if (ancestor->isWindow()) {
            break;
        }
    }
    return rect();
}

void GraphHostingView::watchScrollView() {
    QWidget* content = nullptr;
    for (QWidget* ancestor = parentWidget(); ancestor && !content; ancestor = ancestor->parentWidget()) {
        if (auto* scroll = qobject_cast<ScrollView*>(ancestor)) {
            content = scroll->contentView();
        }
    }
    if (content == m_watched) {
        return;
    }
    if (m_watched) {
        m_watched->removeEventFilter(this);
    }
    m_watched = content;
    if (content) {
        content->installEventFilter(this);
    }
}

void GraphHostingView::feedShownPart(bool always) {
    if (!m_canvas || !m_graph) {
        return;
    }
    const QRect shown = shownRect();
    if (!always && shown.left() >= m_fedFrom && shown.right() + 1 <= m_fedTo) {
        return;
    }
    // A screen's width on either side, so that scrolling refeeds about once a screen.
    const double reach = std::max(shown.width(), 1);
    const double from = shown.left() - reach;
    const double to = shown.right() + 1 + reach;
    const XYGraph& graph = *m_graph;
    const QRectF area = graph.plotAreaRect(size());
    const PlotRange range = graph.xRange();
    const bool partial = range.length != 0.0 && area.width() > 0.0 && (from > 0.0 || to < width());
    // The plot x at view x.
    const auto plotX = [&](double x) {
        return range.location + (x - area.left()) / area.width() * range.length;
    };
    const double low = partial ? std::min(plotX(from), plotX(to)) : 0.0;
    const double high = partial ? std::max(plotX(from), plotX(to)) : 0.0;
    bool everything = true;
    for (std::size_t index = 0; index < m_series.size() && index < graph.plots().size(); ++index) {
        SeriesState& state = m_series[index];
        std::size_t first = 0;
        std::size_t last = state.points.size();
        if (partial && state.ordered) {
            const auto byX = [](const QPointF& point, double x) { return point.x() < x; };
            const auto begin = std::lower_bound(state.points.begin(), state.points.end(), low, byX);
            const auto end = std::lower_bound(begin, state.points.end(), high, byX);
            // One point beyond each side, so that the line runs on out of sight.
            first = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, begin - state.points.begin() - 1));
            last = std::min(state.points.size(), static_cast<std::size_t>(end - state.points.begin()) + 1);
        }
        everything = everything && first == 0 && last == state.points.size();
        if (state.fed && first == state.first && last == state.last) {
            continue;
        }
        state.fed = true;
        state.first = first;
        state.last = last;
        m_canvas->setSeriesPoints(index,
                                  QList<QPointF>(state.points.begin() + static_cast<std::ptrdiff_t>(first),
                                                 state.points.begin() + static_cast<std::ptrdiff_t>(last)));
    }
    m_fedFrom = everything ? -std::numeric_limits<double>::infinity() : from;
    m_fedTo = everything ? std::numeric_limits<double>::infinity() : to;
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
    return labelAnchor(axis, label, axisLine(axis));
}

QPointF GraphHostingView::labelAnchor(const XYAxis& axis, const AxisLabel& label, const QLineF& line) const {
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

void GraphHostingView::drawChartBackground(QPainter& painter, const QRectF& exposed) {
    drawAxes(painter, exposed);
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

void GraphHostingView::prepareLabelGlyphs(const TextStyle& style, double rotation, const QString& characters,
                                          double devicePixelRatio) {
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    const double reach = metrics.horizontalAdvance(characters) + metrics.height();
    QImage scratch(QSize(1, 1) * static_cast<int>(std::ceil(2.0 * reach * devicePixelRatio)),
                   QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(devicePixelRatio);
    scratch.fill(Qt::transparent);
    QPainter painter(&scratch);
    // As drawAxis draws a label, at each quarter pixel across and down: glyphs are rasterised per position
    // within a pixel.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    painter.setPen(style.color);
    constexpr int kSteps = 4;
    for (int across = 0; across < kSteps; ++across) {
        for (int down = 0; down < kSteps; ++down) {
            painter.save();
            painter.translate(reach + across / (kSteps * devicePixelRatio),
                              reach + down / (kSteps * devicePixelRatio));
            painter.rotate(-qRadiansToDegrees(rotation));
            painter.drawText(QPointF(0.0, metrics.ascent()), characters);
            painter.restore();
        }
    }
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
    // The caller's labels are read where they are: a long history has thousands, few of them in sight.
    const bool own = axis.labelingPolicy() == XYAxis::LabelingPolicy::None;
    const std::vector<AxisLabel> made = own ? std::vector<AxisLabel>() : shownLabels(axis);
    for (const AxisLabel& label : own ? axis.axisLabels() : made) {
        const QPointF anchor = labelAnchor(axis, label, line);
        if (!reach.contains(anchor)) {
            continue;
        }
        if (!style || !(*style == label.textStyle)) {
            style = label.textStyle;
            font = label.textStyle.font();
            metrics.emplace(font);
        }
        const QRectF box = labelBox(axis, label, *metrics);
        QTransform turned;
        turned.translate(anchor.x(), anchor.y());
        turned.rotateRadians(-label.rotation);
        // A label whose text cannot reach the painted part is not laid out: turned dates reach far less
        // than kLabelReach. The margin holds glyphs that reach past their advance and the smoothed edge.
        const double margin = box.height();
        if (!turned.mapRect(box).adjusted(-margin, -margin, margin, margin).intersects(exposed)) {
            continue;
        }
        painter.save();
        painter.translate(anchor);
        painter.rotate(-qRadiansToDegrees(label.rotation));
        painter.setFont(font);
        painter.setPen(label.textStyle.color);
        // The box is the text's own advance and height, so centring it puts the baseline an ascent below
        // its top; drawn at that point, a one-line text skips the layout of a text box.
        painter.drawText(QPointF(box.left(), box.top() + metrics->ascent()), label.text);
        painter.restore();
    }
}

} // namespace platform
