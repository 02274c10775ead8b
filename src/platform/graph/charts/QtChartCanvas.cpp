// The chart module: Qt Charts drawing a host view's plot lines and markers (see ChartModule.h).
#include "platform/graph/ChartModule.h"

#include <QChart>
#include <QChartView>
#include <QFont>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QValueAxis>

#include <vector>

namespace platform {

namespace {

class QtChartCanvas final : public QChartView, public ChartCanvas {
public:
    QtChartCanvas(QWidget* parent, ChartCanvasHost* host) : QChartView(parent), m_host(host) {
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
        for (QValueAxis* axis : {m_xAxis, m_yAxis}) {
            // Hidden and untitled, yet their (empty) titles are laid out: in the program's font, loaded long
            // before, instead of the theme's bold one, whose first load took the first chart about a
            // millisecond.
            axis->setTitleFont(QFont());
        }
        m_chart->addAxis(m_xAxis, Qt::AlignBottom);
        m_chart->addAxis(m_yAxis, Qt::AlignLeft);
        for (QValueAxis* axis : {m_xAxis, m_yAxis}) {
            // The host view draws the line, ticks and labels. Qt Charts would draw its ticks in the line's
            // pen whatever was asked, and lay each label out as a rich-text document, which on a long axis
            // costs more than a frame.
            axis->setLineVisible(false);
            axis->setGridLineVisible(false);
            axis->setMinorGridLineVisible(false);
            axis->setShadesVisible(false);
            axis->setLabelsVisible(false);
            axis->setTickType(QValueAxis::TicksFixed);
            axis->setTickCount(2);
            // Hidden whole, so that Qt Charts does not lay out its (invisible) labels as rich text at each
            // layout; its range still maps the plot space.
            axis->setVisible(false);
        }
        setChart(m_chart);

        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setRenderHint(QPainter::Antialiasing);
        setRenderHint(QPainter::SmoothPixmapTransform);
        setRubberBand(QChartView::NoRubberBand);
        setFocusPolicy(Qt::NoFocus);
        viewport()->setFocusPolicy(Qt::NoFocus);
        // The chart takes no input: a press passes on to the view beneath (a scroll view moves it).
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Transparent over the host view, without a style sheet of its own, which would have Qt polish
        // the whole chart view again.
        setBackgroundBrush(Qt::NoBrush);
        viewport()->setAutoFillBackground(false);
    }

    QWidget* widget() override { return this; }

    void layOut(const QSize& size, const QRectF& area, double xLow, double xHigh, double yLow,
                double yHigh) override {
        // Ranges and places first, the points last: Qt Charts outlines the line again at each change.
        if (m_xAxis->min() != xLow || m_xAxis->max() != xHigh) {
            m_xAxis->setRange(xLow, xHigh);
        }
        if (m_yAxis->min() != yLow || m_yAxis->max() != yHigh) {
            m_yAxis->setRange(yLow, yHigh);
        }
        // Qt Charts would lay the plot area out around its own labels; the graph's margins decide it.
        m_chart->setPlotArea(area);
        if (this->size() != size) {
            // The view sizes its chart, which lays it out.
            setGeometry(QRect(QPoint(0, 0), size));
            return;
        }
        // The axes take their places from the layout, which a new plot area alone does not run.
        m_chart->layout()->invalidate();
        m_chart->layout()->activate();
    }

    void setSeriesCount(std::size_t count) override {
        while (m_series.size() < count) {
            auto* series = new QLineSeries;
            m_chart->addSeries(series);
            series->attachAxis(m_xAxis);
            series->attachAxis(m_yAxis);
            m_series.push_back(series);
        }
        for (std::size_t index = 0; index < m_series.size(); ++index) {
            m_series[index]->setVisible(index < count);
        }
    }

    void setSeriesLine(std::size_t index, const QString& name, const QPen& pen) override {
        QLineSeries* line = series(index);
        if (!line) {
            return;
        }
        if (line->name() != name) {
            line->setName(name);
        }
        if (line->pen() != pen) {
            line->setPen(pen);
        }
    }

    void setSeriesMarker(std::size_t index, const QImage& marker, double size) override {
        QLineSeries* line = series(index);
        if (!line) {
            return;
        }
        line->setMarkerSize(size);
        line->setLightMarker(marker);
        line->setPointsVisible(!marker.isNull());
    }

    void setSeriesPoints(std::size_t index, const QList<QPointF>& points) override {
        if (QLineSeries* line = series(index)) {
            line->replace(points);
        }
    }

    QChart* chart() override { return m_chart; }
    QValueAxis* axis(bool x) override { return x ? m_xAxis : m_yAxis; }
    QLineSeries* series(std::size_t index) override {
        return index < m_series.size() ? m_series[index] : nullptr;
    }

protected:
    // The axes lie beneath the plots, so that the dots sit on the axis lines.
    void drawBackground(QPainter* painter, const QRectF& rect) override {
        QChartView::drawBackground(painter, rect);
        m_host->drawChartBackground(*painter, rect);
    }

private:
    ChartCanvasHost* m_host;
    QChart* m_chart = nullptr;
    QValueAxis* m_xAxis = nullptr;
    QValueAxis* m_yAxis = nullptr;
    std::vector<QLineSeries*> m_series;
};

} // namespace

} // namespace platform

extern "C" Q_DECL_EXPORT platform::ChartCanvas* wt_create_chart_canvas(QWidget* parent,
                                                                       platform::ChartCanvasHost* host) {
    return new platform::QtChartCanvas(parent, host);
}
