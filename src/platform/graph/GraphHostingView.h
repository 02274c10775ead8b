#pragma once

#include "platform/graph/ChartModule.h"
#include "platform/graph/XYAxis.h"
#include "platform/graph/XYGraph.h"

#include <QPointer>
#include <QPolygonF>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
class QFontMetricsF;
class QLineSeries;
class QPainter;
class QValueAxis;
QT_END_NAMESPACE

namespace platform {

class ChartCanvas;
class ScrollView;

// The view a chart shows in: it hosts one XYGraph and draws it, following every change of the graph
// before its next paint. Qt Charts, in the chart module loaded on the first layout (ChartModule.h), maps
// the plot space and draws the plots' lines and markers; this view draws the axis lines, ticks and labels,
// which Qt Charts cannot leave out, offset or turn one by one. The chart takes no input: it neither pans
// nor zooms, and a press passes on to the view beneath (a scroll view moves it sideways). When the module
// cannot be loaded the axes still show, with a line saying that the chart cannot be drawn.
class GraphHostingView : public QWidget, private ChartCanvasHost {
    Q_OBJECT
public:
    explicit GraphHostingView(QWidget* parent = nullptr);
    ~GraphHostingView() override;

    // Shared with its owner, so a view that outlives the screen that made it still draws.
    void setHostedGraph(std::shared_ptr<XYGraph> graph);
    XYGraph* hostedGraph() const { return m_graph.get(); }

    // Whether the graph's layers are flattened into one picture. Kept as set: Qt Charts draws the whole
    // graph into one scene and has no layers to flatten or keep apart.
    bool collapsesLayers() const { return m_collapsesLayers; }
    void setCollapsesLayers(bool collapses) { m_collapsesLayers = collapses; }

    // Brings the drawing up to the graph now, asking the plots' data sources where they have not been
    // asked yet; otherwise this happens on the next turn of the run loop, before the paint.
    void layoutIfNeeded();

    // The labels an axis shows: the caller's, or a number at every major interval in range.
    std::vector<AxisLabel> shownLabels(const XYAxis& axis) const;
    // Where an axis label is drawn: the outline of its (turned) text, in this view's coordinates.
    QPolygonF labelOutline(const XYAxis& axis, const AxisLabel& label) const;
    // The line an axis is drawn along, in this view's coordinates.
    QLineF axisLine(const XYAxis& axis) const;

    // The Qt Charts objects, for reading what is drawn; nullptr before the first layout or without the
    // chart module.
    QChart* chart() const;
    QValueAxis* chartAxis(XYAxis::Coordinate coordinate) const;
    // The series of the graph's plot at that index, or nullptr. A long plot in a scroll view gets the
    // points in and near the part in sight, again as it scrolls.
    QLineSeries* chartSeries(std::size_t plotIndex) const;
    // Whether the chart module could not be loaded, so that no plot is drawn.
    bool chartUnavailable() const { return m_canvasFailed; }

    // Draws the axes beneath the chart's plots; `exposed` is the part being painted.
    void drawAxes(QPainter& painter, const QRectF& exposed) const;

    // Draws `characters` in labels of `style` turned by `rotation` (radians) once, where no one sees, at
    // `devicePixelRatio`, so that a first graph's labels find their glyphs rasterised. Glyphs are kept per
    // thread: call it on the thread that paints.
    static void prepareLabelGlyphs(const TextStyle& style, double rotation, const QString& characters,
                                   double devicePixelRatio);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A graph changed since the last layout is laid out before the chart paints, so that no frame shows
    // it half set up.
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SeriesState {
        // What the series was last given, so a layout pass hands Qt Charts only what changed.
        std::vector<QPointF> points;
        bool hasPoints = false;
        // Whether the points run left to right, so that a part of them can be given.
        bool ordered = false;
        // The part of them the series has: from first up to last.
        bool fed = false;
        std::size_t first = 0;
        std::size_t last = 0;
        std::optional<PlotSymbol> symbol;
        bool hasSymbol = false;
    };

    void drawChartBackground(QPainter& painter, const QRectF& exposed) override;
    void graphChanged();
    bool makeCanvas();
    void configureSeries(std::size_t index, const LinePlot& plot);
    // Gives each series the points for the part in sight, where that part has moved past what they cover.
    void feedShownPart(bool always);
    // The part of this view that its scroll view shows, or all of it outside one.
    QRect shownRect() const;
    void watchScrollView();
    // The label's text box around its anchor, before it is turned.
    static QRectF labelBox(const XYAxis& axis, const AxisLabel& label, const QFontMetricsF& metrics);
    void drawAxis(QPainter& painter, const XYAxis& axis, const QRectF& exposed) const;
    QPointF labelAnchor(const XYAxis& axis, const AxisLabel& label) const;
    // The same, beside the axis drawn along `line`.
    QPointF labelAnchor(const XYAxis& axis, const AxisLabel& label, const QLineF& line) const;

    std::shared_ptr<XYGraph> m_graph;
    bool m_collapsesLayers = true;
    bool m_dirty = false;
    bool m_posted = false;
    bool m_laying = false;
    ChartCanvas* m_canvas = nullptr;
    bool m_canvasFailed = false;
    std::vector<SeriesState> m_series;
    // The stretch of this view's x that the points given cover; all of it when every point was given.
    double m_fedFrom = 0.0;
    double m_fedTo = 0.0;
    QPointer<QWidget> m_watched;
};

} // namespace platform
