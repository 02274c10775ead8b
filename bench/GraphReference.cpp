// The graph benchmark's reference, a bare Qt Charts line, in a module of its own, so that the benchmark
// maps Qt Charts only as the trainer does: when a chart is first made.
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QValueAxis>
#include <QWidget>

#include <algorithm>

// A plain chart of `points` of the size the user sees, the window's, showing as many days as the graph
// screen shows in that width (35 points a day, the latest ones), shown in `window` (on screen at phone
// size, as the trainer's window is) and painted by `paintFrame`, which runs the event loop until the
// window's next frame is painted; the milliseconds it took, or a negative number when no frame came.
extern "C" Q_DECL_EXPORT double wt_reference_chart(const QList<QPointF>* points, double maxY, QWidget* window,
                                                   bool (*paintFrame)(QWidget&)) {
    QElapsedTimer timer;
    timer.start();
    auto* chart = new QChart;
    chart->legend()->hide();
    auto* series = new QLineSeries;
    series->replace(*points);
    series->setPointsVisible(true);
    chart->addSeries(series);
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    const double days = static_cast<double>(points->size());
    const double shown = std::min(days, std::max(1.0, window->width() / 35.0));
    x->setRange(days - shown, days);
    y->setRange(0, maxY);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    auto* view = new QChartView(chart, window);
    view->setGeometry(window->rect());
    view->show();
    const bool painted = paintFrame(*window);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    delete view;
    return painted ? ms : -1.0;
}
